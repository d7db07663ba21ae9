// Long seeded random games, level after level, with the board invariants checked after
// every frame. A failure names its seed and frame so the game can be replayed.
#include <random>

#include "game/board/BoardInvariants.h"
#include "tests/board/BoardHarness.h"

namespace {

class RandomGames : public BoardTest {
protected:
    struct Outcome {
        int levelsPassed = 0;
        bool lost = false;
        long frames = 0;
    };

    // Plays one game from a fresh deal until it is lost or maxLevels are passed.
    Outcome play(unsigned seed, int maxLevels, bool useItems, bool longFrames = false) {
        Outcome outcome;
        std::mt19937 rng(seed);
        srand48(static_cast<long>(seed));
        progress()->setLevel(1);
        progress()->setScore(0);
        progress()->saveClassicGame(ClassicSave());  // no game to resume: a fresh deal

        eng::RefPtr<RecordingScreen> nextScreen;
        bool swapped = false;
        BoardNavigator& hooks = *screens;
        hooks.makeNextLevelScreen = [&]() -> eng::Node* {
            nextScreen = RecordingScreen::create();
            return nextScreen.get();
        };
        hooks.swapScreens = [&](eng::Node*, eng::Node*) { swapped = true; };
        hooks.makeContinuePopup = [&]() -> eng::Node* {
            outcome.lost = true;
            return nullptr;
        };

        build();
        BoardInvariants checker;
        checker.attach(*board());
        const long frameLimit = 200000;
        while (!outcome.lost && outcome.levelsPassed < maxLevels && outcome.frames < frameLimit) {
            if (screen->touchOpen && rng() % 4 == 0) act(rng, useItems);
            checker.beforeFrame(*board());
            // Now and then a stalled frame, as on a busy phone.
            frame(longFrames && rng() % 40 == 0 ? 0.05f + static_cast<float>(rng() % 30) / 100.f : kFrame);
            ++outcome.frames;
            const std::vector<std::string> broken = checker.afterFrame(*board());
            if (!broken.empty()) {
                ADD_FAILURE() << "seed " << seed << ", frame " << outcome.frames << ", level "
                              << progress()->getLevel() << ": " << broken.front() << " (" << broken.size()
                              << " broken)";
                return outcome;
            }
            if (swapped) {
                // What the next level's screen does: it builds its own board a moment later.
                swapped = false;
                ++outcome.levelsPassed;
                // Saved since the settlement: the next level, dealt, with the score earned.
                const ClassicSave& next = progress()->getSavedGame();
                EXPECT_TRUE(next.inProgress && progress()->isDealWaiting());
                EXPECT_EQ(next.level, progress()->getLevel());
                EXPECT_EQ(next.score, progress()->getScore());
                screen = nextScreen;
                nextScreen.reset();
                eng::AutoreleasePool::instance().drain();
                build();
                checker.attach(*board());
            }
        }
        EXPECT_LT(outcome.frames, frameLimit) << "seed " << seed << " never ended";
        return outcome;
    }

    // A player who mostly taps groups, sometimes taps anything, and now and then uses an item.
    void act(std::mt19937& rng, bool useItems) {
        Tessel* b = board();
        const BoardGrid grid = b->toGrid();
        if (useItems && rng() % 12 == 0) {
            switch (rng() % 4) {
                case 0: screen->bombing = true; break;
                case 1: screen->lightning = true; break;
                case 2: b->OnItemRefresh(); return;
                default: {
                    const int r = static_cast<int>(rng() % 10), c = static_cast<int>(rng() % 10);
                    b->OnItemPaint(r, c, static_cast<StarColor>(1 + rng() % 6));  // 6: no colour, refused
                    return;
                }
            }
        }
        std::vector<GridCell> inGroups;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (grid.has(r, c) && ((r < 9 && grid.colour(r + 1, c) == grid.colour(r, c)) ||
                                       (c < 9 && grid.colour(r, c + 1) == grid.colour(r, c))))
                    inGroups.push_back({r, c});
        eng::Vec2 point;
        if (!inGroups.empty() && rng() % 5 != 0) {
            const GridCell cell = inGroups[rng() % inGroups.size()];
            point = b->cellCentre(cell.row, cell.col);
        } else {
            // Anywhere around the board, a little beyond its edges too.
            const eng::Vec2 low = b->cellCentre(0, 0);
            point = eng::Vec2(low.x - 80.f + static_cast<float>(rng() % 800),
                              low.y - 100.f + static_cast<float>(rng() % 800));
        }
        b->onClick(point);
        eng::AutoreleasePool::instance().drain();
    }
};

TEST_F(RandomGames, TappingOnlyKeepsEveryInvariant) {
    int levels = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const Outcome o = play(seed, 4, false);
        if (HasFailure()) return;
        levels += o.levelsPassed;
        ASSERT_TRUE(o.lost || o.levelsPassed == 4) << "seed " << seed;
    }
    // The random player is no champion, but it does clear some first levels.
    EXPECT_GT(levels, 0);
}

TEST_F(RandomGames, ItemsKeepEveryInvariantToo) {
    for (unsigned seed = 101; seed <= 130; ++seed) {
        play(seed, 3, true);
        if (HasFailure()) return;
    }
}

TEST_F(RandomGames, StalledFramesKeepEveryInvariant) {
    for (unsigned seed = 201; seed <= 220; ++seed) {
        play(seed, 3, true, true);
        if (HasFailure()) return;
    }
}

// The checker itself: a tap that lands after beforeFrame, inside a long frame that also
// pops the first piece, still counts that pop; a score nudged from outside is caught.
TEST_F(RandomGames, CheckerCountsAPopInTheFrameOfItsTapAndCatchesAWrongScore) {
    restore({"GG", "RRR"});
    frame();
    BoardInvariants checker;
    checker.attach(*board());
    checker.beforeFrame(*board());
    tapCell(0, 0);
    frame(0.35f);
    EXPECT_TRUE(checker.afterFrame(*board()).empty());
    for (int i = 0; i < 30; ++i) {
        checker.beforeFrame(*board());
        frame();
        ASSERT_TRUE(checker.afterFrame(*board()).empty()) << "frame " << i;
    }
    EXPECT_EQ(checker.expectedScore(), 45);
    progress()->setScore(progress()->getScore() + 1);
    checker.beforeFrame(*board());
    frame();
    EXPECT_FALSE(checker.afterFrame(*board()).empty());
}

}  // namespace
