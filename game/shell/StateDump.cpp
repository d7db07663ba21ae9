#include "game/shell/StateDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/app/Director.h"
#include "engine/app/Session.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/host/HostCalls.h"
#include "engine/io/PreferenceFile.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/analytics/QueueStorage.h"
#include "game/analytics/lmAnalysis.h"
#include "game/analytics/lmDataVector.h"
#include "game/progress/BoardSnapshot.h"
#include "game/progress/JsonText.h"
#include "game/progress/Md5.h"
#include "game/progress/PreferenceKeys.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/ScreenRoles.h"

StateDump::StateDump() = default;
StateDump::~StateDump() { stopRecording(); }

StateDump& StateDump::instance() {
    return eng::Session::current().keep<StateDump>([] { return std::unique_ptr<StateDump>(new StateDump); });
}

void StateDump::addSection(const std::string& key, std::function<Json::Value()> builder, const std::string& source) {
    addBuilder(key, source, [builder = std::move(builder)](bool) { return builder(); });
}

void StateDump::addConsumingSection(const std::string& key, std::function<Json::Value(bool consume)> builder) {
    addBuilder(key, "", std::move(builder));
}

void StateDump::addBuilder(const std::string& key, const std::string& source,
                           std::function<Json::Value(bool consume)> builder) {
    for (auto& section : sections_) {
        if (section.key == key && section.source == source) {
            section.builder = std::move(builder);
            return;
        }
    }
    sections_.push_back(Section{key, source, std::move(builder)});
}

void StateDump::startRecording(std::vector<std::string> earlier) {
    if (log_) return;
    log_ = std::make_unique<eng::LogCollector>();
    earlierLog_ = std::move(earlier);
    eng::HostCalls::instance().setCallObserver(
        [this](const eng::HostMethod& method) { hostCalls_.push_back(method.name); });
}

void StateDump::stopRecording() {
    log_.reset();
    earlierLog_.clear();
    eng::HostCalls::instance().setCallObserver(nullptr);
}

std::string StateDump::className(const eng::Node* node) {
    if (!node) return {};
    int status = 0;
    const char* mangled = typeid(*node).name();
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

namespace {

Json::Value progressSection() {
    ViveRazeManager* m = getViveRazeManager();
    Json::Value p(Json::objectValue);
    p["level"] = m->getLevel();
    p["score"] = m->getScore();
    p["historyScore"] = m->getHistoryScore();
    p["historyTimeScore"] = m->getHistoryTimeScore();
    p["historyStepScore"] = m->getHistoryStepScore();
    p["levelStartScore"] = m->getLevelStartScore();
    p["numBombs"] = m->getNumBombs();
    p["numBombLeft"] = m->getNumBombLeft();
    p["numPaintLeft"] = m->getNumPaintLeft();
    p["numRefreshLeft"] = m->getNumRefreshLeft();
    p["numLightningLeft"] = m->getNumLightningLeft();
    p["isFirstDraw"] = m->getIsFirstDraw();
    p["gameclass"] = gameClassCode(m->getGameclass());
    p["gameclassscore"] = m->getGameclassscore();
    p["awardWatched"] = m->getAwardWatched();
    p["isAdFinished"] = m->getisAdFinished();
    p["isDrawOrNot"] = m->getisDrawOrNot();
    p["itemDrawed"] = m->getItemDrawed();
    p["gameoverlayerEnabled"] = m->getGameoverlayerEnabled();
    p["soundEnable"] = m->getSoundEnable();
    p["intiating"] = m->getIntiating();
    p["isFirstTime"] = m->getIsFirstTime();
    p["isPlaying"] = m->getIsPlaying();
    p["giftClicked"] = m->getGiftClicked();
    // Not a field: the days since the last menu visit, as the menu would compute them
    // (it reads the calendar first, which lastTime's default needs).
    p["timeInterval"] = m->getTimeInterval();
    p["lastTime"] = m->getLastTime();
    Json::Value blocks(Json::arrayValue);
    for (int row = 0; row < 10; ++row) {
        Json::Value line(Json::arrayValue);
        for (int col = 0; col < 10; ++col) line.append(m->getBlockIndex(row, col));
        blocks.append(line);
    }
    p["blockIndex"] = blocks;
    return p;
}

// Keys present in the store, decoded. Presence is read from the plain file, so a key that
// was never written is left out rather than shown with its default.
Json::Value prefsSection() {
    Json::Value prefs(Json::objectValue);
    auto& plain = eng::PreferenceFile::instance();
    auto* store = UserDefaultEncrypt::sharedUserDefault();
    auto add = [&](const std::string& key) {
        if (plain.hasKey(md5Hex(key))) prefs[key] = store->getStringForKey(key.c_str());
    };
    for (const char* key : kMasterPreferenceKeys) add(key);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) add(snapshotKey(row, col));
    // The plain (not encrypted) flag beside the analytics queues.
    if (plain.hasKey("icon@2x")) prefs["icon@2x"] = plain.getString("icon@2x");
    return prefs;
}

// On the screen: a label that slid out of the visible area (the level banner's lines stay
// behind as children) is not one the player can read. An empty label counts where it stands.
bool onScreen(const eng::Node& node, const eng::Rect& visible) {
    const eng::Rect box =
        node.getParent() ? node.getParent()->nodeToWorldTransform().applyToRect(node.boundingBox()) : node.boundingBox();
    if (box.size.width <= 0.f || box.size.height <= 0.f) return visible.containsPoint(box.origin);
    return box.intersects(visible);
}

// Every visible label a screen named after its role, top-most last (a later one of the same
// name wins, as the player would read the one drawn on top).
void collectNamedLabels(const eng::Node* node, const eng::Rect& visible, Json::Value& out) {
    if (!node->isVisible()) return;
    if (auto* label = dynamic_cast<const eng::Label*>(node);
        label && !label->getName().empty() && onScreen(*label, visible))
        out[label->getName()] = label->getString();
    for (const eng::Node* child : node->getChildren()) collectNamedLabels(child, visible, out);
}

Json::Value labelsSection() {
    Json::Value labels(Json::objectValue);
    auto& director = eng::Director::instance();
    if (eng::Scene* scene = director.getRunningScene()) collectNamedLabels(scene, director.getVisibleRect(), labels);
    return labels;
}

// Each analytics queue as stored, parsed; null when nothing (or "") is stored.
Json::Value analyticsSection() {
    Json::Value queues(Json::objectValue);
    bool encoded = lmAnalysis::sharedlmAnalysis()->getLmFlag();
    for (int i = 0; i < lmDataVector::kQueueCount; ++i) {
        const char* key = lmDataVector::queueKey(static_cast<lmDataVector::Queue>(i));
        std::string text = loadQueueText(key, encoded);
        ParsedJson parsed = parseJson(text);
        if (text.empty()) queues[key] = Json::Value::null;
        else queues[key] = parsed ? parsed.value : Json::Value(text);
    }
    return queues;
}

Json::Value stringList(std::vector<std::string>& items, bool consume) {
    Json::Value list(Json::arrayValue);
    for (const auto& item : items) list.append(item);
    if (consume) items.clear();
    return list;
}

}  // namespace

Json::Value StateDump::build(bool consume) {
    auto& director = eng::Director::instance();
    Json::Value root(Json::objectValue);
    root["frame"] = Json::Value::UInt64(director.getTotalFrames());
    // Whether the last frame reached the screen, and how many of its pixels changed: a
    // still screen presents nothing.
    Json::Value present(Json::objectValue);
    present["presented"] = director.lastFrameStats().presented;
    present["damagedPixels"] = Json::Value::Int64(director.lastFrameStats().damagedPixels);
    root["present"] = present;
    root["clock"] = Json::Value::Int64(eng::Clock::instance().seconds());

    eng::Node* screen = currentScreen();
    root["scene"] = screen ? Json::Value(className(screen)) : Json::Value::null;
    Json::Value popups(Json::arrayValue);
    for (eng::Node* popup : openPopups(screen)) popups.append(className(popup));
    root["popups"] = popups;
    auto* layer = dynamic_cast<eng::Layer*>(screen);
    root["touch"] = layer ? Json::Value(screenTakesTouches(layer)) : Json::Value(false);

    root["progress"] = progressSection();
    root["prefs"] = prefsSection();
    root["board"] = Json::Value::null;
    root["labels"] = labelsSection();

    if (auto* rec = dynamic_cast<eng::RecordingAudioBackend*>(eng::Audio::instance().backend()))
        for (auto& effect : rec->takeEffects()) sounds_.push_back(std::move(effect));
    root["sounds"] = stringList(sounds_, consume);
    const auto& audio = eng::Audio::instance();
    root["music"] = audio.currentMusic().empty() || audio.musicPaused() ? Json::Value::null
                                                                          : Json::Value(audio.currentMusic());
    root["host"] = stringList(hostCalls_, consume);
    std::vector<std::string> lines = earlierLog_;
    if (consume) earlierLog_.clear();
    if (log_) {
        std::vector<std::string> since = consume ? log_->take() : log_->peek();
        lines.insert(lines.end(), since.begin(), since.end());
    }
    root["log"] = stringList(lines, false);
    root["analytics"] = analyticsSection();

    // A section under a key the dump already fills adds to it member by member; one with
    // nothing to say leaves the key as it is (null when nobody filled it).
    for (auto& section : sections_) {
        Json::Value value = section.builder(consume);
        if (value.isNull()) {
            if (!root.isMember(section.key)) root[section.key] = Json::Value::null;
            continue;
        }
        Json::Value& slot = root[section.key];
        if (slot.isObject() && value.isObject()) {
            for (const auto& name : value.getMemberNames()) slot[name] = value[name];
        } else {
            slot = value;
        }
    }
    return root;
}

std::string compactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}
