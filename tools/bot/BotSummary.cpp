/*
 * Turns the counters gathered during a bot run into a JSON object, and reads such an object back
 * so that several launches can be summed into one run. The key names in toJson() and fromJson()
 * are a shared format: a key renamed in one but not the other reads back as zero, with no error.
 * The reader takes only a part of what is written, and add() merges that same part. The options
 * decide which blocks are written.
 */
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

// Starts from the seed and adds an option only where it differs from its default, so seed 7 with a
// think time of 5 that broke in its third level gives "--seed 7 --levels 3 --think 5". The stop
// condition comes from where the run broke, not from the options it was started with.
std::string BotSummary::reproduceCommand() const {
    std::string command = "gumdroprush-bot --seed " + std::to_string(options.seed);
    if (options.killEvery > 0)
        command += " --kill-every " + std::to_string(options.killEvery) + " --relaunches " +
                   std::to_string(brokenInvariant.launch > 1 ? brokenInvariant.launch : 1);
    else
        command += " --levels " + std::to_string(brokenInvariant.levelIndex > 0 ? brokenInvariant.levelIndex : 1);
    if (options.mode != BotMode::Classic) command += std::string(" --mode ") + modeName(options.mode);
    if (options.policy != BotPolicyKind::Largest) command += std::string(" --policy ") + policyName(options.policy);
    if (options.thinkFrames > 0) command += " --think " + std::to_string(options.thinkFrames);
    if (options.items) command += " --items";
    // Zero differs from the default too, so a run with solving turned off says so here.
    if (options.mode == BotMode::Classic && options.solverNodes != BotOptions::kDefaultSolverNodes)
        command += " --solver-nodes " + std::to_string(options.solverNodes);
    if (options.lang != "en") command += " --lang " + options.lang;
    return command;
}

namespace {
// Two decimals are plenty for timings and keep the line short.
double rounded(double value) { return std::round(value * 100.0) / 100.0; }
}  // namespace

Json::Value BotSummary::toJson() const {
    Json::Value out(Json::objectValue);
    // The casts on long values pick one Json::Value constructor; a plain long can be ambiguous
    // between them on some platforms.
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
        // Left out for an unsolved level, since 0 is a valid result; fromJson() turns the missing
        // key back into -1.
        if (r.solver >= 0) l["solver"] = r.solver;
        perLevel.append(l);
    }
    out["levels"] = perLevel;
    if (options.mode == BotMode::Classic) {
        // The bot's points as a share of the best found, over the levels that were solved.
        long points = 0, best = 0;
        // Unsolved levels are skipped on both sides, or their points would raise the share with
        // nothing to compare them to.
        for (const LevelRecord& r : levels)
            if (r.solver >= 0) {
                points += r.points;
                best += r.solver;
            }
        out["solver_nodes"] = Json::Int64(options.solverNodes);
        out["solver_points"] = Json::Int64(best);
        // Three decimals: 2 points of 3 give 0.667. Null when nothing was solved or the best is 0,
        // which also avoids a division by zero.
        out["fraction_of_solver"] =
            best > 0 ? Json::Value(std::round(1000.0 * static_cast<double>(points) / best) / 1000.0) : Json::Value();
    }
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
    // The array order is fixed by these four lines, and kItems in fromJson() must list the names
    // in the same order.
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
    if (options.killEvery > 0) {
        out["kill_every"] = Json::Int64(options.killEvery);
        out["relaunches"] = relaunches;
        out["kills"] = kills;
        out["quits"] = quits;
        out["restores_checked"] = restoresChecked;
    }
    if (broken) {
        Json::Value b(Json::objectValue);
        b["what"] = brokenInvariant.what;
        b["level"] = brokenInvariant.level;
        b["level_index"] = brokenInvariant.levelIndex;
        b["frame"] = Json::Int64(brokenInvariant.frame);
        b["level_frame"] = Json::Int64(brokenInvariant.levelFrame);
        if (brokenInvariant.launch >= 0) b["launch"] = brokenInvariant.launch;
        b["reproduce"] = reproduceCommand();
        out["broken_invariant"] = b;
    } else {
        // The key is written either way; fromJson() takes an object as broken and null as not.
        out["broken_invariant"] = Json::Value::null;
    }
    return out;
}

// On false, out is left untouched. On success, fields not read here, such as the options, games
// and times, keep the values out already had. A missing key reads as null, which converts to 0,
// false or an empty string.
bool BotSummary::fromJson(const Json::Value& value, BotSummary& out) {
    if (!value.isObject() || !value["levels"].isArray()) return false;
    out.levels.clear();
    for (const Json::Value& l : value["levels"]) {
        LevelRecord r;
        r.level = l["level"].asInt();
        r.passed = l["result"].asString() == "passed";
        r.score = l["score"].asInt();
        r.points = l["points"].asInt();
        r.groups = l["groups"].asInt();
        r.seconds = l["seconds"].asDouble();
        r.solver = l.isMember("solver") ? l["solver"].asInt() : -1;
        out.levels.push_back(r);
    }
    out.continues = value["continues"].asInt();
    out.giveUps = value["give_ups"].asInt();
    out.menuStarts = value["menu_starts"].asInt();
    out.menuFallbacks = value["menu_fallbacks"].asInt();
    const Json::Value& items = value["items_used"];
    const char* const kItems[4] = {"bomb", "paint", "refresh", "lightning"};
    for (int i = 0; i < 4; ++i) out.itemsUsed[i] = items[kItems[i]].asInt();
    out.currencySpent = items["currency_spent"].asInt();
    out.frames = value["frames"].asInt64();
    out.interrupted = value["interrupted"].asBool();
    out.restoresChecked = value["restores_checked"].asInt();
    const Json::Value& b = value["broken_invariant"];
    out.broken = b.isObject();
    if (out.broken) {
        out.brokenInvariant.what = b["what"].asString();
        out.brokenInvariant.level = b["level"].asInt();
        out.brokenInvariant.levelIndex = b["level_index"].asInt();
        out.brokenInvariant.frame = b["frame"].asInt64();
        out.brokenInvariant.levelFrame = b["level_frame"].asInt64();
        // Launch 0 is the first one, so a missing key must become -1 and not 0.
        out.brokenInvariant.launch = b.isMember("launch") ? b["launch"].asInt() : -1;
    }
    return true;
}

// Times, games and the relaunch, kill and quit counts are not summed; they stay as this summary
// holds them.
void BotSummary::add(const BotSummary& launch) {
    levels.insert(levels.end(), launch.levels.begin(), launch.levels.end());
    continues += launch.continues;
    giveUps += launch.giveUps;
    menuStarts += launch.menuStarts;
    menuFallbacks += launch.menuFallbacks;
    currencySpent += launch.currencySpent;
    for (int i = 0; i < 4; ++i) itemsUsed[i] += launch.itemsUsed[i];
    frames += launch.frames;
    interrupted = interrupted || launch.interrupted;
    restoresChecked += launch.restoresChecked;
    // The first broken invariant is kept and later ones are dropped. Its level index is copied
    // unshifted, because ClassicBot::locate() already counts the levels before the launch.
    if (launch.broken && !broken) {
        broken = true;
        brokenInvariant = launch.brokenInvariant;
    }
}

std::string BotSummary::line() const {
    Json::StreamWriterBuilder builder;
    // With an empty indentation the writer puts no line breaks between values, and those inside
    // strings are escaped, so the result stays on one line.
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    // These are significant digits, not decimals: 12345.67 seconds is written as 12345.7.
    builder["precision"] = 6;
    std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    std::ostringstream out;
    writer->write(toJson(), &out);
    return out.str();
}
