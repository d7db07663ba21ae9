/*
 * Plays one bot run as a chain of child processes over the same data folder. Each turn of the loop
 * draws a frame budget and a way to end, forks a launch, and reads its summary and last moment at
 * rest back as JSON through a pipe. That moment becomes what the next launch must resume, and the
 * summaries are added into one total. The chain stops on a broken rule, a launch that died, an
 * interrupt or a reached limit.
 */
#include "tools/bot/Relaunches.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <random>

#include "engine/io/PreferenceFile.h"
#include "game/progress/JsonText.h"
#include "tools/bot/ClassicBot.h"

namespace {

// `ok` and `died` are set independently: a launch can send its whole report and then crash in its
// exit handlers, so the caller checks both.
struct LaunchReport {
    bool ok = false;  // the launch sent its report
    BotSummary summary;
    RestMoment lastRest;
    std::string died;  // how the launch's process ended, when it did not end as planned
};

// One write may take only part of the text, so it loops over the rest. Any error but an
// interrupted call gives up silently; the parent then finds a report it cannot parse.
void writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

std::string readAll(int fd) {
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(chunk, static_cast<size_t>(n));
    }
}

// The launch itself, in the child: play, report, then end the way the plan says.
[[noreturn]] void playLaunch(const BotOptions& options, const std::string& dataDir, const LaunchPlan& plan,
                             const RestMoment& saved, bool killAtTheEnd, int reportFd) {
    ClassicBot bot(options, dataDir, plan, saved);
    const BotSummary summary = bot.run();
    Json::Value report(Json::objectValue);
    report["summary"] = summary.toJson();
    report["last_rest"] = bot.lastRest().toJson();
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writeAll(reportFd, Json::writeString(writer, report) + "\n");
    close(reportFd);
    // _exit does not flush stdio, so without this a killed launch would lose its buffered output.
    std::fflush(stdout);
    if (killAtTheEnd) {
        // As the runner's `kill`: what the frames handed to the store's writer lands,
        // nothing else runs.
        eng::PreferenceFile::instance().waitForWriter();
        _exit(0);
    }
    std::exit(0);  // a quit: the game's exit handlers (the exit save) run
}

LaunchReport launch(const BotOptions& options, const std::string& dataDir, const LaunchPlan& plan,
                    const RestMoment& saved, bool killAtTheEnd) {
    LaunchReport out;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        out.died = "cannot make a pipe for a launch";
        return out;
    }
    // The child inherits the stdio buffers; text still in them at the fork would be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        out.died = "cannot start a launch";
        return out;
    }
    if (pid == 0) {
        close(pipeFds[0]);
        playLaunch(options, dataDir, plan, saved, killAtTheEnd, pipeFds[1]);
    }
    // The read ends only when every write end is closed, so the parent's own copy must go first or
    // it would wait forever.
    close(pipeFds[1]);
    // Read before waiting: a report larger than the pipe's buffer would block the child in its
    // write while the parent waited for it to exit.
    const std::string text = readAll(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) out.died = "the game died of signal " + std::to_string(WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0) out.died = "the game exited with status " + std::to_string(WEXITSTATUS(status));
    const ParsedJson report = parseJson(text);
    if (!report || !BotSummary::fromJson(report.value["summary"], out.summary)) {
        if (out.died.empty()) out.died = "the launch sent no report";
        return out;
    }
    out.lastRest = RestMoment::fromJson(report.value["last_rest"]);
    out.ok = true;
    return out;
}

// Minutes no launch reaches: the relaunch count ends the run.
constexpr double kNoEnd = 1e9;

double wallSecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

BotSummary runWithRelaunches(const BotOptions& options, const std::string& dataDir) {
    BotSummary total;
    total.options = options;
    const auto wallStart = std::chrono::steady_clock::now();
    // A stream of its own, so the schedule of quits and kills never changes the games.
    std::mt19937_64 schedule(options.seed ^ 0x6b696c6c73ULL);
    LaunchPlan plan;
    RestMoment saved;
    for (int index = 0;; ++index) {
        plan.index = index;
        // With killEvery 300 the remainder is 0 to 599, so the budget is 1 to 600 frames.
        // killEvery must be above zero.
        plan.frameBudget = 1 + static_cast<long>(schedule() % static_cast<unsigned long>(2 * options.killEvery));
        const bool kill = schedule() % 2 == 0;
        plan.framesBefore = total.frames;
        plan.levelsBefore = static_cast<int>(total.levels.size());
        // The launch ends at its budget, or earlier when the run's own end comes first.
        BotOptions launchOptions = options;
        // A level limit takes precedence over minutes. With 10 levels wanted and 4 finished, this
        // launch gets 6. The floor on the minutes keeps a used-up remainder above zero, which the
        // tests here would take for no limit.
        if (options.levels > 0)
            launchOptions.levels = options.levels - plan.levelsBefore;
        else if (options.minutes > 0)
            launchOptions.minutes = std::max(options.minutes - wallSecondsSince(wallStart) / 60.0, 1e-6);
        else
            launchOptions.minutes = kNoEnd;

        const LaunchReport report = launch(launchOptions, dataDir, plan, saved, kill);
        if (index > 0) ++total.relaunches;
        if (!report.ok) {
            total.broken = true;
            total.brokenInvariant.what = "launch " + std::to_string(index) + ": " + report.died;
            total.brokenInvariant.levelIndex = plan.levelsBefore + 1;
            // Without a report the launch's own frames are unknown, so the break is placed at the
            // frame count reached before it.
            total.brokenInvariant.frame = total.frames;
            total.brokenInvariant.launch = index;
            break;
        }
        total.add(report.summary);
        if (report.summary.broken || !report.died.empty()) {
            // A rule the bot found broken keeps its own description; the death is described only
            // when the summary itself was unbroken.
            if (!report.summary.broken) {
                total.broken = true;
                total.brokenInvariant.what = "launch " + std::to_string(index) + ": " + report.died;
                total.brokenInvariant.frame = total.frames;
            }
            total.brokenInvariant.launch = index;
            break;
        }
        (kill ? total.kills : total.quits) += 1;
        saved = report.lastRest;
        if (report.summary.interrupted || BotBase::stopWasRequested()) {
            total.interrupted = true;
            break;
        }
        // The first launch is not a relaunch, so a limit of 2 plays three launches. Zero sets no
        // limit.
        if (options.relaunches > 0 && total.relaunches >= options.relaunches) break;
        if (options.levels > 0 && static_cast<int>(total.levels.size()) >= options.levels) break;
        if (options.minutes > 0 && wallSecondsSince(wallStart) >= options.minutes * 60.0) break;
    }
    total.wallSeconds = wallSecondsSince(wallStart);
    total.simulatedSeconds = static_cast<double>(total.frames) * HeadlessGame::kFrameSeconds;
    return total;
}
