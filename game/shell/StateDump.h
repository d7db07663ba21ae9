#pragma once
// The game's state as one JSON object: what the headless runner's `dump` prints and what
// `expect` and the bots check. Subsystems add their own sections; none renames another's.
#include <json/json.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class LogCollector;
class Node;
}  // namespace eng

class StateDump {
public:
    // The game session's dump (engine/app/Session.h).
    static StateDump& instance();
    ~StateDump();

    // A section is rebuilt at every dump under its key ("board", "labels", "analytics", ...).
    // Several sources may fill one key (each mode its own board): a source that has nothing
    // to say returns null and leaves the key to the others. Adding again with the same key
    // and source replaces the builder.
    void addSection(const std::string& key, std::function<Json::Value()> builder, const std::string& source = "");
    // A section with a list of its own "since the previous dump": the builder is told whether
    // this dump empties it.
    void addConsumingSection(const std::string& key, std::function<Json::Value(bool consume)> builder);

    // Starts collecting what happens between dumps (log lines, host calls). `earlier` are
    // lines logged before (while the host was prepared): the first dump lists them first.
    void startRecording(std::vector<std::string> earlier = {});
    void stopRecording();

    // The whole state. The lists of what happened "since the previous dump" (sounds, host
    // calls, log lines) are emptied when consume is true; a peek (for `expect`) keeps them.
    Json::Value build(bool consume = true);

    // Class name of a node, without namespace ("GameSceneLayer").
    static std::string className(const eng::Node* node);

private:
    StateDump();
    void addBuilder(const std::string& key, const std::string& source,
                    std::function<Json::Value(bool consume)> builder);
    struct Section {
        std::string key;
        std::string source;
        std::function<Json::Value(bool consume)> builder;
    };
    std::vector<Section> sections_;
    std::vector<std::string> sounds_;
    // Lines come from any thread (the store's writer logs too); the collector locks.
    std::unique_ptr<eng::LogCollector> log_;
    std::vector<std::string> earlierLog_;
    std::vector<std::string> hostCalls_;
};

// One line of JSON, UTF-8 as it is: how the runner prints a dump and the browser hands it over.
std::string compactJson(const Json::Value& value);
