// gumdroprush-solver: the best play found for a classic board (see SolverCli.h for the
// command line). Exit status: 0 a line was printed, 2 a usage error or a malformed board.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/cli/CommandLine.h"
#include "game/classic/FirstDeal.h"
#include "game/solver/BestPlaySearch.h"
#include "tools/solver/SolverCli.h"

namespace {
int usageError(const std::string& what) { return cli::usageError("gumdroprush-solver", what, solver_cli::usage()); }
}  // namespace

int main(int argc, char** argv) {
    const int answered = cli::answer(cli::asked(argc, argv), "gumdroprush-solver", solver_cli::usage());
    if (answered >= 0) return answered;
    SolverOptions options;
    const std::string problem = solver_cli::parse(argc, argv, options);
    if (!problem.empty()) return usageError(problem);

    BoardGrid board;
    if (options.fromClock) {
        board = firstClassicDeal(options.clock);
    } else {
        if (options.rowCount == 0) {
            const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
            const std::string bad = solver_cli::readRows(text, options.rows);
            if (!bad.empty()) return usageError(bad);
        }
        const std::string bad = solver_cli::boardFromRows(options.rows, board);
        if (!bad.empty()) return usageError("malformed board: " + bad);
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto elapsedMs = [&] {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    };
    BestPlaySearch search(board, options.nodes);
    // Slices of a few milliseconds, so the time bound is checked often.
    constexpr long kSlice = 2000;
    while (!search.advance(kSlice))
        if (options.ms > 0 && elapsedMs() >= options.ms) search.finish();
    std::printf("%s\n", solver_cli::resultLine(board, search.best(), search.nodes(), elapsedMs()).c_str());
    return 0;
}
