#include "hosts/web/WebMirror.h"

#include <json/json.h>

#include "game/app/GameRuntime.h"
#include "game/board/BoardGrid.h"
#include "game/shell/KeyTarget.h"

extern "C" void gr_mirror_update(const char* json);

namespace {

bool sameButtons(const std::vector<AccessibilitySnapshot::Button>& a,
                 const std::vector<AccessibilitySnapshot::Button>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].button != b[i].button || a[i].name != b[i].name) return false;
    return true;
}

Json::Value list(const std::vector<std::string>& lines) {
    Json::Value out(Json::arrayValue);
    for (const std::string& line : lines) out.append(line);
    return out;
}

// Where the keys' focus stands, as the page finds it: {"cell": i} (the cells' order, top row
// first), {"button": press name}, or null while the focus is hidden. By place, not by name: a
// board has many cells named "empty".
Json::Value focusForPage() {
    const Json::Value focus = focusSection();
    Json::Value out(Json::nullValue);
    if (focus.isMember("row")) {
        out["cell"] = (BoardGrid::kRows - 1 - focus["row"].asInt()) * BoardGrid::kCols + focus["col"].asInt();
    } else if (focus.isMember("button")) {
        out["button"] = focus["button"];
    }
    return out;
}

}  // namespace

void WebMirror::poll(GameRuntime& game) {
    if (!game.application()) return;
    AccessibilitySnapshot now = game.accessibility(sentOnce_ ? boardVersion_ : Accessibility::kNoVersion);
    // Only what changed goes to the page (web_mirror.js reads each part when it is there).
    Json::Value update(Json::objectValue);
    if (!sentOnce_ || now.boardVersion != boardVersion_) {
        update["cells"] = list(now.cells);
        boardVersion_ = now.boardVersion;
    }
    if (!sentOnce_ || !sameButtons(now.buttons, buttons_)) {
        update["buttons"] = accessibilityButtons(now.buttons);
        buttons_ = std::move(now.buttons);
    }
    // The focus is sent again with a new board or new buttons: the element it stands on may
    // be a new one.
    Json::Value focus = focusForPage();
    if (!sentOnce_ || focus != focus_ || !update.empty()) {
        update["focus"] = focus;
        focus_ = std::move(focus);
    }
    if (!now.announcements.empty()) update["said"] = list(now.announcements);
    sentOnce_ = true;
    if (update.empty()) return;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    gr_mirror_update(Json::writeString(writer, update).c_str());
}
