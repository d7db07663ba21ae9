// What the boards cost on the main thread: for the classic board a tap that picks a group, a
// collapse, and one frame with every piece on the move; for the step board a tap on a group
// of 40 and a frame while 100 new pieces grow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ScratchFolder.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/board/BoardGrid.h"
#include "game/board/BoardScreen.h"
#include "game/board/ClassicBoardEvents.h"
#include "game/board/Star.h"
#include "game/board/Tessel.h"
#include "game/modes/ModeBoardEvents.h"
#include "game/modes/TesselStepState.h"
#include "game/modes/TesselStep.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"

namespace {

// A screen that takes every notification and does nothing with it.
class QuietScreen : public eng::Node,
                    public BoardTouch,
                    public BoardEffects,
                    public BoardMascots,
                    public BoardItems,
                    public ClassicBoardEvents,
                    public StepBoardEvents {
public:
    BoardScreen links() { return BoardScreen{this, this, this, this, this}; }
    void onGuiEvent(GUI_EVENT_TYPE, int, unsigned) override {}
    void playflash(float, float, StarColor) override {}
    void showFlyingScore(int, int, int) override {}
    void displayLevelPass() override {}
    void CongratsOnNumBlocks(int) override {}
    void displayLeftScore(int) override {}
    void hideleftscore() override {}
    void hitCandy1() override {}
    void hitCandy2() override {}
    void OnOpenTouch() override {}
    void OnCloseTouch() override {}
    bool getIsBombing() const override { return false; }
    void setIsBombing(bool) override {}
    bool getIsPainting() const override { return false; }
    void setIsPainting(bool) override {}
    bool getIsLightning() const override { return false; }
    void setIsLightning(bool) override {}
    void useBomb() override {}
    void useLightning() override {}
    void displayInfo(ItemHint) override {}
    void displayPainting(int, int, StarColor) override {}
    void onGuiEvent(GUI_EVENT_STEP_TYPE, int, unsigned) override {}
    void onShowSteps(int) override {}
    void outcomeKnown(int) override {}
    void gotoResultLayer() override {}
};

void setUpWorld() {
    static bool done = false;
    if (done) return;
    done = true;
    // Every tap and level end would log a line: millions of them in a run, all to stderr.
    eng::setLogToStderr(false);
    static eng::ScratchFolder folder("gr-bench-board");
    eng::FileUtils::instance().setWritablePath(folder.path());
    eng::Director::instance().setFrameSize(720.f, 1280.f);
    eng::Director::instance().setDesignResolutionSize(758.5185f, 1137.7778f);
    eng::Texture* texture = eng::TextureCache::instance().addTexture("bench-stars", 320, 64);
    for (int colour = 1; colour <= 5; ++colour)
        eng::SpriteFrameCache::instance().addSpriteFrame(
            eng::SpriteFrame::create(texture, eng::Rect(64.f * static_cast<float>(colour - 1), 0.f, 64.f, 64.f)),
            Star::framePathOf(colourFromCode(colour)));
    getViveRazeManager();
}

// Saves the colours (row 0 first) as the snapshot and builds a board restoring it.
struct BoardOnScreen {
    eng::RefPtr<QuietScreen> screen;
    eng::RefPtr<Tessel> board;
};

BoardOnScreen restoreBoard(int (*colourAt)(int row, int col)) {
    ClassicSave game = getViveRazeManager()->getSavedGame();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) game.board[r][c] = colourAt(r, c);
    game.inProgress = true;
    getViveRazeManager()->saveClassicGame(game);
    BoardOnScreen b;
    b.screen = eng::createAutoreleased<QuietScreen>();
    b.board = Tessel::create(b.screen->links(), b.screen.get());
    eng::AutoreleasePool::instance().drain();
    return b;
}

// Columns 0..3 are one 40-piece red group; the rest is a settled pattern.
int groupBoard(int r, int c) { return c < 4 ? 1 : 2 + (r + c) % 4; }

// Holes everywhere: every other cell of rows 0..4 gone, columns 3 and 6 empty. Column 0
// is all red, so a move is left afterwards and the level goes on.
int holeyBoard(int r, int c) {
    if (c == 3 || c == 6) return 0;
    if (r < 5 && (r + c) % 2 == 0) return 0;
    return c == 0 ? 1 : 1 + (r * 3 + c) % 5;
}

int fullBoard(int r, int c) { return 1 + (r * 2 + c) % 5; }

using Clock = std::chrono::steady_clock;

// A board takes about 200 times as long to build as a tap to run, and manual time counts only
// the taps: left to itself the library would run iterations until the taps add up to its
// minimum time, and build boards for minutes. A fixed count keeps the program short.
constexpr int kTaps = 2000;

// Times only the tap on (0, 0) of a board `make` builds afresh for every iteration.
template <typename Make>
void timeTapOnAGroup(benchmark::State& state, Make make) {
    setUpWorld();
    for (auto _ : state) {
        auto b = make();
        const eng::Vec2 point = b.board->cellCentre(0, 0);
        const auto start = Clock::now();
        b.board->onClick(point);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(b.board->getSelectStars().size());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        b.board.reset();
        b.screen.reset();
        eng::AutoreleasePool::instance().drain();
    }
    state.SetLabel("group of 40");
}

void BM_TapSelectsAGroup(benchmark::State& state) {
    timeTapOnAGroup(state, [] { return restoreBoard(&groupBoard); });
}
BENCHMARK(BM_TapSelectsAGroup)->UseManualTime()->Iterations(kTaps);

void BM_Collapse(benchmark::State& state) {
    setUpWorld();
    for (auto _ : state) {
        BoardOnScreen b = restoreBoard(&holeyBoard);
        const auto start = Clock::now();
        b.board->onReduce();
        const auto end = Clock::now();
        benchmark::DoNotOptimize(b.board->getStar(0, 0));
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        b.board.reset();
        b.screen.reset();
        eng::AutoreleasePool::instance().drain();
    }
    state.SetLabel("gravity, two empty columns, end test, new state");
}
BENCHMARK(BM_Collapse)->UseManualTime()->Iterations(kTaps);

// Sends every piece far off, so it keeps moving for many frames.
void scatter(Tessel& board) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (Star* s = board.getStar(r, c)) {
                const eng::Vec2 home = board.cellCentre(r, c);
                s->setPos(eng::Vec2(home.x + 5000.f, home.y + 9000.f));
                s->setDestPos(home);
            }
}

void BM_BoardFrame(benchmark::State& state) {
    setUpWorld();
    BoardOnScreen b = restoreBoard(&fullBoard);
    b.board->onUpdate(1.f / 60.f);  // into the running state
    scatter(*b.board);
    int frames = 0;
    for (auto _ : state) {
        b.board->onUpdate(1.f / 60.f);
        if (++frames == 400) {
            state.PauseTiming();
            frames = 0;
            scatter(*b.board);
            eng::AutoreleasePool::instance().drain();
            state.ResumeTiming();
        }
    }
    state.SetLabel("100 pieces moving, running state");
}
BENCHMARK(BM_BoardFrame);

// A step board whose deal has landed, repainted by a pattern.
struct StepOnScreen {
    eng::RefPtr<QuietScreen> screen;
    eng::RefPtr<TesselStep> board;
};

StepOnScreen landedStepBoard(int (*colourAt)(int row, int col)) {
    StepOnScreen b;
    b.screen = eng::createAutoreleased<QuietScreen>();
    b.board = TesselStep::create(b.screen->links(), b.screen.get());
    for (int i = 0; i < 600 && b.board->stateKind() != RefillKind::Running; ++i)
        b.board->onUpdate(1.f / 60.f);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) b.board->OnItemPaint(r, c, colourFromCode(colourAt(r, c)));
    eng::AutoreleasePool::instance().drain();
    return b;
}

void BM_StepTapSelectsAGroup(benchmark::State& state) {
    timeTapOnAGroup(state, [] { return landedStepBoard(&groupBoard); });
}
BENCHMARK(BM_StepTapSelectsAGroup)->UseManualTime()->Iterations(kTaps);

// Every piece a speck again, growing back to full size in its cell as a refill does.
void shrinkAll(TesselStep& board) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (Star* s = board.getStar(r, c)) {
                s->setCurScale(RefillBoard::kSpawnScale);
                s->setDestScale(1.f);
            }
}

void BM_StepBoardFrameWhileRefilling(benchmark::State& state) {
    setUpWorld();
    StepOnScreen b = landedStepBoard(&fullBoard);
    b.board->changeState(GameSpawnStepState::create(b.board.get()));
    shrinkAll(*b.board);
    int frames = 0;
    for (auto _ : state) {
        b.board->onUpdate(1.f / 60.f);
        // The growth takes 20 frames; keep the board growing.
        if (++frames == 15) {
            state.PauseTiming();
            frames = 0;
            shrinkAll(*b.board);
            eng::AutoreleasePool::instance().drain();
            state.ResumeTiming();
        }
    }
    state.SetLabel("100 pieces growing, spawn state");
}
BENCHMARK(BM_StepBoardFrameWhileRefilling);

void BM_GridFloodFill(benchmark::State& state) {
    BoardGrid grid;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) grid.place(r, c, colourFromCode(groupBoard(r, c)), r * 10 + c);
    for (auto _ : state) benchmark::DoNotOptimize(grid.floodFill(0, 0).size());
}
BENCHMARK(BM_GridFloodFill);

void BM_GridCollapse(benchmark::State& state) {
    BoardGrid holey;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (const int k = holeyBoard(r, c)) holey.place(r, c, colourFromCode(k), r * 10 + c);
    for (auto _ : state) {
        BoardGrid g = holey;
        benchmark::DoNotOptimize(g.collapse().moveCount);
        benchmark::DoNotOptimize(g.isLevelEnd());
    }
}
BENCHMARK(BM_GridCollapse);

}  // namespace

BENCHMARK_MAIN();
