/*
 * Keeps the spoken picture of the game that a screen reader's host polls. Announcements pile up
 * until a taking snapshot empties them, and a settled board is turned into cell names once and
 * held under a version number. snapshot() joins both with the buttons and focus of whatever has
 * the keys, and accessibilitySection() writes the result as JSON for the dump. The dump tracks its
 * own last seen board version, apart from the one a polling host passes in, though both readers
 * take from the one list of announcements.
 */
#include "game/access/Accessibility.h"

#include <memory>

#include "engine/app/Director.h"
#include "engine/app/Session.h"
#include "engine/scene/Node.h"
#include "game/access/Spoken.h"
#include "game/board/BoardGrid.h"
#include "game/progress/Prices.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/KeyTarget.h"
#include "game/shell/StateDump.h"

Accessibility& Accessibility::instance() { return eng::Session::current().keep<Accessibility>(); }

Accessibility* Accessibility::ifKept() { return eng::Session::current().find<Accessibility>(); }

void Accessibility::announce(std::string line) {
    if (!line.empty()) said_.push_back(std::move(line));
}

bool Accessibility::boardSettled(const void* owner, const BoardGrid& grid) {
    // Asked every frame while the board rests: compared in place, rebuilt only on a change.
    constexpr int kCells = BoardGrid::kRows * BoardGrid::kCols;
    // A changed owner counts as a new board even when the pieces match, and the size test comes
    // first so that the loop never indexes the empty list left by boardGone().
    bool same = owner == owner_ && colours_.size() == kCells;
    for (int i = 0; same && i < kCells; ++i)
        same = colours_[static_cast<size_t>(i)] == grid.colour(i / BoardGrid::kCols, i % BoardGrid::kCols);
    if (same) return false;
    owner_ = owner;
    colours_.clear();
    for (int i = 0; i < kCells; ++i) colours_.push_back(grid.colour(i / BoardGrid::kCols, i % BoardGrid::kCols));
    const Spoken& words = Spoken::words();
    cells_.clear();
    // Names go top row first while colours_ stays row 0 first, so one cell has a different index
    // in each list; cellName() relies on this order.
    for (int row = BoardGrid::kRows - 1; row >= 0; --row)
        for (int col = 0; col < BoardGrid::kCols; ++col)
            cells_.push_back(words.cell(row, col, colours_[row * BoardGrid::kCols + col]));
    ++version_;
    return true;
}

void Accessibility::boardGone(const void* owner) {
    // The null test makes a call before a board has settled, or after it has gone, leave the
    // version alone.
    if (owner != owner_ || !owner_) return;
    owner_ = nullptr;
    colours_.clear();
    cells_.clear();
    ++version_;
}

bool Accessibility::boardNewToDump(bool consume) {
    const bool changed = version_ != dumpedVersion_;
    if (consume) dumpedVersion_ = version_;
    return changed;
}

std::string Accessibility::cellName(int row, int col) const {
    if (cells_.empty() || !BoardGrid::inside(row, col)) return {};
    // Undoes the top-first order: row kRows - 1 maps to index col, and row 0 starts at (kRows - 1)
    // * kCols, the last row of names.
    return cells_[static_cast<size_t>((BoardGrid::kRows - 1 - row) * BoardGrid::kCols + col)];
}

void speak(const std::string& key, std::initializer_list<std::string> values) {
    Accessibility::instance().announce(Spoken::words().line(key, values));
}

namespace {

// A button's words, with what it says filled in where that changes (the sound's state, the
// continue's price).
std::string buttonWords(const std::string& owner, const std::string& button) {
    const Spoken& words = Spoken::words();
    if (button == "box_effect")
        return words.line(getViveRazeManager()->getSoundEnable() ? "btn_box_effect_on" : "btn_box_effect_off");
    // Only the continue's words have a value to fill in.
    return Spoken::fill(words.button(owner, button), {std::to_string(kContinuePrice)});
}

}  // namespace

AccessibilitySnapshot Accessibility::snapshot(bool takeAnnouncements, unsigned knownBoardVersion) {
    AccessibilitySnapshot out;
    out.announcements = said_;
    if (takeAnnouncements) said_.clear();
    out.boardVersion = version_;
    // A caller that passes no version gets the cells, since version_ counts up from 0 and
    // kNoVersion is the largest unsigned value.
    if (knownBoardVersion != version_) out.cells = cells_;
    const KeyTarget* target = currentKeyTarget();
    if (!target) return out;
    const std::string owner = StateDump::className(dynamic_cast<const eng::Node*>(target));
    for (const std::string& button : target->buttonNames()) out.buttons.push_back({button, buttonWords(owner, button)});
    // The buttons are listed even while the focus is hidden; just focusName stays empty then.
    if (!eng::Director::instance().keysInUse()) return out;
    const Json::Value focus = target->focusState();
    if (focus.isMember("button")) out.focusName = buttonWords(owner, focus["button"].asString());
    else if (focus.isMember("row")) out.focusName = cellName(focus["row"].asInt(), focus["col"].asInt());
    return out;
}

Json::Value accessibilityButtons(const std::vector<AccessibilitySnapshot::Button>& buttons) {
    Json::Value out(Json::arrayValue);
    for (const auto& button : buttons) {
        Json::Value entry(Json::objectValue);
        entry["button"] = button.button;
        entry["name"] = button.name;
        out.append(entry);
    }
    return out;
}

Json::Value accessibilitySection(bool consume) {
    const AccessibilitySnapshot now = Accessibility::instance().snapshot(consume);
    Json::Value section(Json::objectValue);
    Json::Value said(Json::arrayValue);
    for (const std::string& line : now.announcements) said.append(line);
    section["announcements"] = said;
    section["focusName"] = now.focusName.empty() ? Json::Value::null : Json::Value(now.focusName);
    section["buttons"] = accessibilityButtons(now.buttons);
    section["boardVersion"] = now.boardVersion;
    // The cells only when they changed since the previous dump: a mirror reads them again
    // then, and a hundred names in every dump would be most of it.
    if (now.cells.empty() || !Accessibility::instance().boardNewToDump(consume)) {
        // With no cells this is reached without asking boardNewToDump(), so a dump taken without a
        // board leaves dumpedVersion_ as it was.
        section["cells"] = Json::Value::null;
    } else {
        Json::Value cells(Json::arrayValue);
        for (const std::string& cell : now.cells) cells.append(cell);
        section["cells"] = cells;
    }
    return section;
}
