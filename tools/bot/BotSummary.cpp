#include "tools/bot/BotSummary.h"

#include <cmath>
#include <memory>
#include <sstream>

int BotSummary::passed() const {
    int n = 0;
    for (const LevelRecord& r : levels) n += r.passed ? 1 : 0;
    return n;
}

int BotSummary::lost() const { return static_cast<int>(levels.size()) - passed(); }

std::string BotSummary::reproduceCommand() const {
    std::string command = "gumdroprush-bot --seed " + std::to_string(options.seed) + " --levels " +
                          std::to_string(brokenInvariant.levelIndex > 0 ? brokenInvariant.levelIndex : 1);
    if (options.mode != BotMode::Classic) command += std::string(" --mode ") + modeName(options.mode);
    if (options.policy != BotPolicyKind::Largest) command += std::string(" --policy ") + policyName(options.policy);
    if (options.thinkFrames > 0) command += " --think " + std::to_string(options.thinkFrames);
    if (options.items) command += " --items";
    if (options.lang != "en") command += " --lang " + options.lang;
    return command;
}

namespace {
// Two decimals are plenty for timings and keep the line short.
double rounded(double value) { return std::round(value * 100.0) / 100.0; }
}  // namespace

Json::Value BotSummary::toJson() const {
    Json::Value out(Json::objectValue);
    out["seed"] = Json::UInt64(options.seed);
    out["policy"] = policyName(options.policy);
    out["lang"] = options.lang;
    out["think_frames"] = Json::Int64(options.thinkFrames);
    out["items"] = options.items;
    out["levels_played"] = static_cast<int>(levels.size());
    out["levels_passed"] = passed();
    out["levels_lost"] = lost();
    Json::Value perLevel(Json::arrayValue);
    for (const LevelRecord& r : levels) {
        Json::Value l(Json::objectValue);
        l["level"] = r.level;
        l["result"] = r.passed ? "passed" : "lost";
        l["score"] = r.score;
        l["points"] = r.points;
        l["groups"] = r.groups;
        l["seconds"] = rounded(r.seconds);
        perLevel.append(l);
    }
    out["levels"] = perLevel;
    out["mode"] = modeName(options.mode);
    if (options.mode != BotMode::Classic) {
        Json::Value perGame(Json::arrayValue);
        for (const GameRecord& r : games) {
            Json::Value g(Json::objectValue);
            g["score"] = r.score;
            g["pops"] = r.pops;
            g["groups"] = r.groups;
            g["payout"] = r.payout;
            g["seconds"] = rounded(r.seconds);
            perGame.append(g);
        }
        out["games"] = perGame;
        out["games_played"] = static_cast<int>(games.size());
        out["replays"] = replays;
    }
    out["continues"] = continues;
    out["give_ups"] = giveUps;
    out["menu_starts"] = menuStarts;
    out["menu_fallbacks"] = menuFallbacks;
    Json::Value items(Json::objectValue);
    items["bomb"] = itemsUsed[0];
    items["paint"] = itemsUsed[1];
    items["refresh"] = itemsUsed[2];
    items["lightning"] = itemsUsed[3];
    items["currency_spent"] = currencySpent;
    out["items_used"] = items;
    out["frames"] = Json::Int64(frames);
    out["simulated_seconds"] = rounded(simulatedSeconds);
    out["wall_seconds"] = rounded(wallSeconds);
    out["frames_per_second"] = std::round(framesPerSecond());
    out["interrupted"] = interrupted;
    if (broken) {
        Json::Value b(Json::objectValue);
        b["what"] = brokenInvariant.what;
        b["level"] = brokenInvariant.level;
        b["level_index"] = brokenInvariant.levelIndex;
        b["frame"] = Json::Int64(brokenInvariant.frame);
        b["level_frame"] = Json::Int64(brokenInvariant.levelFrame);
        b["reproduce"] = reproduceCommand();
        out["broken_invariant"] = b;
    } else {
        out["broken_invariant"] = Json::Value::null;
    }
    return out;
}

std::string BotSummary::line() const {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    builder["precision"] = 6;
    std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    std::ostringstream out;
    writer->write(toJson(), &out);
    return out.str();
}
