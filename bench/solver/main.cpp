// How good the best play found is, and what it costs: on deals the game dealt (the first
// level of a new game, as the bot's seeds start it), the solver's score against the bot's
// largest-group and random play, nodes per second, CPU time and memory per deal, the scores
// at time budgets of 0.1, 0.5 and 2 s, and how hard the classic levels really are: for each
// level up to 30, the share of deals whose best found reaches what the level asks of a
// player who just met the target before it.
//
//   bench_solver [--deals N] [--timed N] [--nodes N] [--full]
//
// Defaults (20 deals, 5 of them timed) end within a minute on one core; --full is 100 deals,
// 20 timed (about two minutes). CPU time is the process's own, so a busy machine changes
// the times but not the scores (except those of the time budgets).
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "game/board/ClassicScoring.h"
#include "game/classic/FirstDeal.h"
#include "game/solver/BestPlaySearch.h"
#include "game/solver/PlayLine.h"
#include "tools/bot/BotOptions.h"
#include "tools/bot/GroupPolicy.h"

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The level played by the bot's policy on the board itself, as the bot plays it in the game.
int policyPlay(const BoardGrid& deal, BotPolicyKind kind, unsigned long seed) {
    GroupPolicy policy(kind, seed);
    BoardGrid grid = deal;
    int points = 0;
    GroupChoice choice;
    while (policy.pick(grid, choice)) points += play_line::tap(grid, choice.cell);
    return play_line::settle(grid, points);
}

struct Solved {
    int score = 0;
    long nodes = 0;
    double seconds = 0;
    int widest = 0;
};

// With a time budget the node budget is out of reach and the clock ends the search.
Solved solve(const BoardGrid& deal, long nodes, double timeBudget = 0) {
    Solved out;
    const double start = cpuSeconds();
    BestPlaySearch search(deal, timeBudget > 0 ? 1L << 40 : nodes);
    while (!search.advance(2000))
        if (timeBudget > 0 && cpuSeconds() - start >= timeBudget) search.finish();
    out.seconds = cpuSeconds() - start;
    out.score = search.best().score;
    out.nodes = search.nodes();
    out.widest = search.widestBeam();
    int replayed = -1;
    if (!play_line::replay(deal, search.best().moves, replayed) || replayed != out.score) {
        std::fprintf(stderr, "the line found does not replay to its score (%d against %d)\n", replayed, out.score);
        std::exit(1);
    }
    return out;
}

// What a level asks of a player who begins it having just met the target before it.
int levelAsks(int level) {
    return classic_scoring::levelTarget(level) - (level > 1 ? classic_scoring::levelTarget(level - 1) : 0);
}

}  // namespace

int main(int argc, char** argv) {
    int deals = 20;
    int timed = 5;
    long nodes = BestPlaySearch::kDefaultNodes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--full") {
            deals = 100;
            timed = 20;
        } else if (arg == "--deals" && i + 1 < argc) {
            deals = std::atoi(argv[++i]);
        } else if (arg == "--timed" && i + 1 < argc) {
            timed = std::atoi(argv[++i]);
        } else if (arg == "--nodes" && i + 1 < argc) {
            nodes = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_solver [--deals N] [--timed N] [--nodes N] [--full]\n");
            return 2;
        }
    }
    if (deals < 1 || timed < 0 || timed > deals || nodes < 1) {
        std::fprintf(stderr, "bench_solver: --deals from 1, --timed 0..deals, --nodes from 1\n");
        return 2;
    }
    double load[3] = {};
    if (getloadavg(load, 3) < 0) load[0] = -1;
    std::printf("solver bench: %d deals (first levels of bot seeds 1..%d), budget %ld nodes, load %.2f\n\n", deals,
                deals, nodes, load[0]);

    std::vector<int> best(deals);
    long sumLargest = 0, sumRandom = 0, sumBest = 0, totalNodes = 0;
    double totalSeconds = 0, slowest = 0;
    int widest = 0;
    constexpr int kRandomPlays = 10;
    std::printf("%5s %8s %8s %8s %9s %7s %6s\n", "deal", "largest", "random", "solver", "nodes", "cpu s", "beam");
    for (int d = 0; d < deals; ++d) {
        const BoardGrid deal = firstClassicDeal(static_cast<int64_t>(clockEpochForSeed(static_cast<unsigned long>(d + 1))));
        const int largest = policyPlay(deal, BotPolicyKind::Largest, 0);
        long random = 0;
        for (int k = 0; k < kRandomPlays; ++k) random += policyPlay(deal, BotPolicyKind::Random, static_cast<unsigned long>(k + 1));
        random /= kRandomPlays;
        const Solved s = solve(deal, nodes);
        best[d] = s.score;
        sumLargest += largest;
        sumRandom += random;
        sumBest += s.score;
        totalNodes += s.nodes;
        totalSeconds += s.seconds;
        slowest = s.seconds > slowest ? s.seconds : slowest;
        widest = s.widest > widest ? s.widest : widest;
        std::printf("%5d %8d %8ld %8d %9ld %7.2f %6d\n", d + 1, largest, random, s.score, s.nodes, s.seconds, s.widest);
        if (s.score < largest) {
            std::fprintf(stderr, "deal %d: the solver found less than the largest-group play\n", d + 1);
            return 1;
        }
    }
    std::printf("\nsums: largest %ld, random %ld (mean of %d plays), solver %ld\n", sumLargest, sumRandom,
                kRandomPlays, sumBest);
    std::printf("solver / largest = %.2f, solver / random = %.2f, largest / random = %.2f\n",
                static_cast<double>(sumBest) / sumLargest, static_cast<double>(sumBest) / sumRandom,
                static_cast<double>(sumLargest) / sumRandom);
    std::printf("nodes per second %.0f; cpu per deal %.2f s mean, %.2f s slowest; widest beam %d; peak memory %ld KB\n",
                totalNodes / totalSeconds, totalSeconds / deals, slowest, widest, peakKilobytes());

    if (timed > 0) {
        std::printf("\nscores at time budgets (first %d deals, cpu seconds; the node budget out of reach):\n", timed);
        long atDefault = 0;
        for (int d = 0; d < timed; ++d) atDefault += best[d];
        std::printf("%8s %10s %10s\n", "budget", "sum", "mean");
        for (double budget : {0.1, 0.5, 2.0}) {
            long sum = 0;
            for (int d = 0; d < timed; ++d)
                sum += solve(firstClassicDeal(static_cast<int64_t>(clockEpochForSeed(static_cast<unsigned long>(d + 1)))),
                             0, budget)
                           .score;
            std::printf("%7.1fs %10ld %10.0f\n", budget, sum, static_cast<double>(sum) / timed);
        }
        std::printf("%8s %10ld %10.0f\n", "default", atDefault, static_cast<double>(atDefault) / timed);
    }

    std::printf("\nlevels: what a level asks of a player who just met the target before it, and the share of\n"
                "deals whose best found reaches it (largest-group play beside it)\n");
    std::printf("%5s %6s %8s %8s\n", "level", "asks", "solver", "largest");
    for (int level = 1; level <= 30; ++level) {
        const int asks = levelAsks(level);
        int reach = 0, reachLargest = 0;
        for (int d = 0; d < deals; ++d) {
            reach += best[d] >= asks ? 1 : 0;
            const BoardGrid deal = firstClassicDeal(static_cast<int64_t>(clockEpochForSeed(static_cast<unsigned long>(d + 1))));
            reachLargest += policyPlay(deal, BotPolicyKind::Largest, 0) >= asks ? 1 : 0;
        }
        std::printf("%5d %6d %7.0f%% %7.0f%%\n", level, asks, 100.0 * reach / deals, 100.0 * reachLargest / deals);
    }
    return 0;
}
