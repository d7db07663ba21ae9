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
    static StateDump& instance();

    // A section is rebuilt at every dump under its key ("board", "labels", "analytics", ...).
    void addSection(const std::string& key, std::function<Json::Value()> builder);

    // Starts collecting what happens between dumps (log lines, host calls).
    void startRecording();
    void stopRecording();

    // The whole state. The lists of what happened "since the previous dump" (sounds, host
    // calls, log lines) are emptied when consume is true; a peek (for `expect`) keeps them.
    Json::Value build(bool consume = true);

    // Class name of a node, without namespace ("GameSceneLayer").
    static std::string className(const eng::Node* node);

private:
    StateDump();
    ~StateDump();
    std::vector<std::pair<std::string, std::function<Json::Value()>>> sections_;
    std::vector<std::string> sounds_;
    // Lines come from any thread (the store's writer logs too); the collector locks.
    std::unique_ptr<eng::LogCollector> log_;
    std::vector<std::string> hostCalls_;
};

// One line of JSON, UTF-8 as it is: how the runner prints a dump and the browser hands it over.
std::string compactJson(const Json::Value& value);
