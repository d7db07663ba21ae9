#pragma once
// A classic board on a recording screen, driven one frame at a time. Every test gets a
// private store folder, a fresh progress manager and piece frames defined in code, so
// no art file is needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/Session.h"
#include "engine/core/Ref.h"
#include "engine/host/HostCalls.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/analytics/lmAnalysis.h"
#include "game/analytics/lmDataVector.h"
#include "game/board/BoardScreen.h"
#include "game/board/ClassicBoardEvents.h"
#include "game/board/Star.h"
#include "game/board/Tessel.h"
#include "game/board/TesselState.h"
#include "game/modes/ModeBoardEvents.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/ChangeLayer.h"
#include "game/shell/Navigator.h"
#include "game/shell/PlatformInfo.h"
#include "tests/board/GridPictures.h"

inline constexpr float kFrame = 1.f / 60.f;

struct ScreenCall {
    std::string what;
    int a = 0;
    int b = 0;
    int c = 0;
    float x = 0.f;
    float y = 0.f;
};

// Stands in for every part of a screen a board talks to: remembers every call in order,
// keeps the item flags and the touch switch, and owns its board as the real screen does.
class RecordingScreen : public eng::Node,
                        public BoardTouch,
                        public BoardEffects,
                        public BoardMascots,
                        public BoardItems,
                        public ClassicBoardEvents,
                        public StepBoardEvents,
                        public TimeBoardEvents {
public:
    static RecordingScreen* create() { return eng::createAutoreleased<RecordingScreen>(); }
    ~RecordingScreen() override { board.reset(); }

    BoardScreen links() { return BoardScreen{this, this, this, this, this}; }
    Tessel* build() {
        board = Tessel::create(links(), this);
        return board.get();
    }
    // As the real screen does once it is on stage: the board runs from the scheduler.
    void driveFromScheduler() { scheduleUpdate(); }
    void update(float dt) override {
        if (board) board->onUpdate(dt);
    }

    void onGuiEvent(GUI_EVENT_TYPE event, int value, unsigned extra) override {
        log("gui", static_cast<int>(event), value, static_cast<int>(extra));
    }
    void playflash(float x, float y, StarColor colour) override {
        calls.push_back({"flash", colourCode(colour), 0, 0, x, y});
    }
    void showFlyingScore(int row, int col, int points) override { log("flying", row, col, points); }
    void displayLevelPass() override { log("levelPass"); }
    void CongratsOnNumBlocks(int count) override { log("congrats", count); }
    void displayLeftScore(int step) override { log("leftScore", step); }
    void hideleftscore() override { log("hideLeft"); }
    void hitCandy1() override { log("hit1"); }
    void hitCandy2() override { log("hit2"); }
    void OnOpenTouch() override {
        touchOpen = true;
        log("open");
    }
    void OnCloseTouch() override {
        touchOpen = false;
        ++closeCount;
    }
    bool getIsBombing() const override { return bombing; }
    void setIsBombing(bool armed) override { bombing = armed; }
    bool getIsPainting() const override { return painting; }
    void setIsPainting(bool armed) override { painting = armed; }
    bool getIsLightning() const override { return lightning; }
    void setIsLightning(bool armed) override { lightning = armed; }
    void useBomb() override { log("useBomb"); }
    void useLightning() override { log("useLightning"); }
    void displayInfo(ItemHint which) override { log("info", static_cast<int>(which)); }
    void displayPainting(int row, int col, StarColor colour) override {
        log("painting", row, col, colourCode(colour));
    }
    // The step and time boards' own events.
    void onGuiEvent(GUI_EVENT_STEP_TYPE event, int value, unsigned extra) override {
        log("modeGui", static_cast<int>(event), value, static_cast<int>(extra));
    }
    void onGuiEvent(GUI_EVENT_TIME_TYPE event, int value, unsigned extra) override {
        log("modeGui", static_cast<int>(event), value, static_cast<int>(extra));
    }
    void onShowSteps(int movesLeft) override { log("steps", movesLeft); }
    void onShowSeconds(int secondsLeft) override { log("seconds", secondsLeft); }
    void playBeep() override { log("beep"); }
    void outcomeKnown(int pointsToPop) override { log("outcome", pointsToPop); }
    void gotoResultLayer() override { log("result"); }

    std::vector<ScreenCall> named(const std::string& what) const {
        std::vector<ScreenCall> out;
        for (const ScreenCall& call : calls)
            if (call.what == what) out.push_back(call);
        return out;
    }
    int count(const std::string& what) const { return static_cast<int>(named(what).size()); }
    // The step and time codes share their numbers: 0 score, 1 group line, 2 best.
    std::vector<ScreenCall> modeEvents(int code) const {
        std::vector<ScreenCall> out;
        for (const ScreenCall& call : named("modeGui"))
            if (call.a == code) out.push_back(call);
        return out;
    }
    std::vector<ScreenCall> guiEvents(GUI_EVENT_TYPE event) const {
        std::vector<ScreenCall> out;
        for (const ScreenCall& call : named("gui"))
            if (call.a == static_cast<int>(event)) out.push_back(call);
        return out;
    }
    void forget() {
        calls.clear();
        closeCount = 0;
    }

    eng::RefPtr<Tessel> board;
    std::vector<ScreenCall> calls;
    bool touchOpen = false;
    int closeCount = 0;
    bool bombing = false;
    bool painting = false;
    bool lightning = false;

private:
    void log(const char* what, int a = 0, int b = 0, int c = 0) { calls.push_back({what, a, b, c}); }
};

// Registers the five piece frames on a texture made in code.
inline void registerPieceFrames() {
    eng::Texture* texture = eng::TextureCache::instance().addTexture("test-stars", 320, 64);
    for (int colour = 1; colour <= 5; ++colour) {
        eng::SpriteFrame* frame =
            eng::SpriteFrame::create(texture, eng::Rect(64.f * static_cast<float>(colour - 1), 0.f, 64.f, 64.f));
        eng::SpriteFrameCache::instance().addSpriteFrame(frame, Star::framePathOf(colourFromCode(colour)));
    }
}

// Stands in for the screens the board leads to: a test says what the next level's screen and
// the continue offer are, and may watch the swap instead of having it done.
struct BoardNavigator : Navigator {
    std::function<eng::Node*()> makeNextLevelScreen;
    std::function<eng::Node*()> makeContinuePopup;
    // Empty: the screens change places in the running scene, as in the game.
    std::function<void(eng::Node* oldScreen, eng::Node* newScreen)> swapScreens;

    bool nextLevel(eng::Node* finishedScreen) override {
        eng::Node* next = makeNextLevelScreen ? makeNextLevelScreen() : nullptr;
        if (!next) return false;
        if (swapScreens) swapScreens(finishedScreen, next);
        else changeLayer(finishedScreen, next);
        return true;
    }
    eng::Node* continueOffer(eng::Node* boardScreen) override {
        eng::Node* popup = makeContinuePopup ? makeContinuePopup() : nullptr;
        if (popup) boardScreen->addChild(popup, 4);
        return popup;
    }
};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/board-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder_ = made;
        // A game session of the test's own: the store, the progress, the caches and the
        // navigator below end with it, saved into this test's folder.
        session_.emplace();
        eng::FileUtils::instance().setWritablePath(folder_);
        auto navigator = std::make_unique<BoardNavigator>();
        screens = navigator.get();
        useNavigator(std::move(navigator));
        // A tall phone: the visible area does not start at the design origin, so any
        // formula that forgets the visible origin shows up.
        eng::Director& director = eng::Director::instance();
        director.setFrameSize(720.f, 1280.f);
        const float r = (1280.f / 960.f) / (720.f / 640.f);
        director.setDesignResolutionSize(640.f * r, 960.f * r);
        registerPieceFrames();
        progress()->setLevel(1);
        progress()->setScore(0);
        screen = RecordingScreen::create();
    }

    void TearDown() override {
        screen.reset();
        screens = nullptr;
        session_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    static ViveRazeManager* progress() { return getViveRazeManager(); }
    static UserDefaultEncrypt* store() { return UserDefaultEncrypt::sharedUserDefault(); }

    // Saves a picture as the board snapshot and builds a board that restores it.
    Tessel* restore(const std::vector<std::string>& picture) {
        saveSnapshot(picture);
        return build();
    }
    // Saves a picture as the classic game in progress, at the level and score now held.
    void saveSnapshot(const std::vector<std::string>& picture) {
        const BoardGrid grid = gridFromPicture(picture);
        ClassicSave game = progress()->getSavedGame();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) game.board[r][c] = colourCode(grid.colour(r, c));
        game.level = progress()->getLevel();
        game.score = progress()->getScore();
        game.inProgress = true;
        progress()->saveClassicGame(game);
    }

    Tessel* build() {
        Tessel* b = screen->build();
        eng::AutoreleasePool::instance().drain();
        return b;
    }

    Tessel* board() const { return screen->board.get(); }

    // One frame: the board moves and runs its state, then the frame's pool is drained.
    void frame(float dt = kFrame) {
        screen->board->onUpdate(dt);
        eng::AutoreleasePool::instance().drain();
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // Runs frames until the predicate holds; false when it did not within the limit.
    template <typename Pred>
    bool runUntil(Pred done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    std::optional<TesselState::Kind> stateKind() const { return board()->stateKind(); }

    void tapCell(int row, int col) {
        board()->onClick(board()->cellCentre(row, col));
        eng::AutoreleasePool::instance().drain();
    }

    std::optional<eng::Session> session_;
    std::string folder_;
    eng::RefPtr<RecordingScreen> screen;
    BoardNavigator* screens = nullptr;  // where the board leads; owned by the navigator slot
};
