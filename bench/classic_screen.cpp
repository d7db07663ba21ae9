// Cost of one frame of a game screen at its busiest: a full board of 100 pieces, the
// mascots, the HUD, and every effect at once (bursts in all five colours, flying numbers, a
// praise picture, on the classic screen the stage-clear badge, the bonus lines and the level
// banner), through the null renderer; the classic, step and time screens alike. The counters
// give the draw calls and quads of the measured frames.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Director.h"
#include "engine/core/Log.h"
#include "engine/io/ScratchFolder.h"
#include "engine/scene/Scene.h"
#include "game/board/Tessel.h"
#include "game/classic/GameSceneLayer.h"
#include "game/modes/GameSceneTime.h"
#include "game/modes/ModeScreen.h"
#include "game/modes/RefillBoard.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenRoles.h"
#include "hosts/headless/HeadlessGame.h"

namespace {

// What a board sends while a big group pops, every 0.1 s: a burst, a flying number and a
// flinch; plus a praise picture that stays for seconds now and then.
template <typename Screen>
void playPopEffects(Screen* screen, int step) {
    const StarColor colour = colourFromCode(step % kStarColorCount + 1);
    const int row = step % 10;
    const int col = (step * 3) % 10;
    const eng::Vec2 at = screen->getBoard()->cellCentre(row, col);
    screen->playflash(at.x, at.y, colour);
    screen->showFlyingScore(row, col, 10 * step + 5);
    if (step % 2 == 0) screen->hitCandy1();
    else screen->hitCandy2();
    if (step % 20 == 0) screen->CongratsOnNumBlocks(8 + step % 3);
}

// The classic screen also counts the leftover bonus and shows the score and the group line.
void playClassicEffects(GameSceneLayer* screen, int step) {
    playPopEffects(screen, step);
    if (step % 30 == 0) screen->displayLeftScore(step % 10);
    screen->onGuiEvent(GUI_EVENT_SCORE, 1000 + step * 15, 0);
    screen->onGuiEvent(GUI_EVENT_SELECT_INFO, 12, 720);
}

// The step and time screens pay the numbers as they land; the time screen also beeps.
void playModeEffects(ModeScreen* screen, int step) {
    playPopEffects(screen, step);
    if (auto* time = dynamic_cast<GameSceneTime*>(screen); time && step % 10 == 0) time->playBeep();
}

// Boots the game headless on a private folder, opens the mode's screen, waits for the deal,
// fills the screen with effects, then measures frames with `drive` sending more.
template <typename Screen, typename Drive>
void measureScreenFrames(benchmark::State& state, const char* mode, Drive drive) {
    eng::setLogToStderr(false);
    eng::ScratchFolder folder("gr-bench-screen");
    HostConfig config;
    config.dataDir = folder.path();
    config.resourceDir = std::string(GR_BINARY_DIR) + "/resources";
    config.clockEpoch = 1798027200.0;
    HeadlessGame game;
    game.boot(config, true);
    RunnerHooks::startMode(mode);
    // Intro, banner and the deal.
    game.frames(60 * 5);
    auto* screen = dynamic_cast<Screen*>(currentScreen());
    if (!screen || !screen->getBoard() || screen->getBoard()->getLeftStarNum() != 100) {
        state.SkipWithError("the screen did not come up with a full board");
        return;
    }
    // Fill the screen with effects before measuring, so the measured frames are the steady
    // state of a long combo, not its first sparks.
    int step = 0;
    for (int i = 0; i < 60 * 2; ++i) {
        if (i % 6 == 0) drive(screen, step++);
        game.frame();
    }
    auto& director = eng::Director::instance();
    int frame = 0;
    int maxDrawCalls = 0;
    int maxQuads = 0;
    for (auto _ : state) {
        if (frame++ % 6 == 0) drive(screen, step++);
        game.frame();
        const auto& stats = director.lastFrameStats();
        if (stats.drawCalls > maxDrawCalls) maxDrawCalls = stats.drawCalls;
        if (stats.quads > maxQuads) maxQuads = stats.quads;
    }
    state.counters["drawCallsMax"] = maxDrawCalls;
    state.counters["quadsMax"] = maxQuads;
    state.counters["pieces"] = screen->getBoard()->getLeftStarNum();
    eng::Director::reset();
}

void BM_ClassicScreenFrame(benchmark::State& state) {
    bool first = true;
    measureScreenFrames<GameSceneLayer>(state, "classic", [&first](GameSceneLayer* screen, int step) {
        if (first) {
            first = false;
            screen->displayLevelPass();
            screen->displayLevel();
        }
        playClassicEffects(screen, step);
    });
}

void BM_StepScreenFrame(benchmark::State& state) { measureScreenFrames<ModeScreen>(state, "step", playModeEffects); }

void BM_TimeScreenFrame(benchmark::State& state) { measureScreenFrames<ModeScreen>(state, "time", playModeEffects); }

}  // namespace

BENCHMARK(BM_ClassicScreenFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_StepScreenFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_TimeScreenFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

BENCHMARK_MAIN();
