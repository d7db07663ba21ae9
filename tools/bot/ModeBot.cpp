#include "tools/bot/ModeBot.h"

#include <cstdio>

#include "engine/io/PreferenceFile.h"
#include "game/menus/MainSceneLayer.h"
#include "game/modes/ModeScreen.h"
#include "game/modes/RefillBoard.h"
#include "game/modes/RefillKind.h"
#include "game/modes/Resultlayer.h"
#include "game/progress/BoardSnapshot.h"
#include "game/progress/Md5.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/ScreenRoles.h"

ModeBot::ModeBot(const BotOptions& options, const std::string& dataDir) : BotBase(options, dataDir) {}

ModeBot::~ModeBot() = default;

std::vector<std::string> ModeBot::classicSave() const {
    std::vector<std::string> keys = {"continue", "isContinue", "curlevel", "curScore", "LevelStartScore"};
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) keys.push_back(snapshotKey(row, col));
    std::vector<std::string> stored;
    const eng::PreferenceFile& file = eng::PreferenceFile::instance();
    for (const std::string& key : keys)
        stored.push_back(key + "=" + (file.hasKey(md5Hex(key)) ? file.getString(md5Hex(key)) : "<none>"));
    return stored;
}

void ModeBot::started() { classicSave_ = classicSave(); }

void ModeBot::ended() {
    board_.reset();
    screen_.reset();
}

void ModeBot::locate(BrokenInvariant& where) const {
    where.level = 0;
    where.levelIndex = static_cast<int>(summary_.games.size()) + 1;
    where.levelFrame = boardFrame_;
}

bool ModeBot::done() {
    // The last game counts once its result screen is up.
    return static_cast<int>(summary_.games.size()) >= options_.levels;
}

// --- choosing what to do -------------------------------------------------------------------

void ModeBot::act() {
    eng::Node* screen = currentScreen();
    if (screen != lastScreen_) screenChanged(screen);
    if (auto* game = dynamic_cast<ModeScreen*>(screen)) actOnGame(game);
    else if (auto* result = dynamic_cast<Resultlayer*>(screen)) actOnResult(result);
    else if (dynamic_cast<MainSceneLayer*>(screen))
        actOnMenu(screen, options_.mode == BotMode::Time ? "btn_main_start_bg2" : "btn_main_start_bg3",
                  modeName(options_.mode));
}

void ModeBot::screenChanged(eng::Node* screen) {
    noticeScreenChange(screen);
    if (dynamic_cast<ModeScreen*>(screen)) {
        if (replayPressed_) ++summary_.replays;
        replayPressed_ = false;
        resultsThisGame_ = 0;
    }
    if (auto* result = dynamic_cast<Resultlayer*>(screen)) gameEnded(result);
}

void ModeBot::actOnGame(ModeScreen* screen) {
    RefillBoard* board = screen->getBoard();
    if (!board || board->stateKind() != RefillKind::Running || !screenTakesTouches(screen)) {
        // The bot opens no popup itself; whatever comes up is closed as a player would. A look
        // every half second is plenty (a popup under a tap shows as a tap that popped nothing).
        if (summary_.frames % 30 == 0 && !openPopups(screen).empty()) pressOnce("btn_back");
        return;
    }
    if (board->getStateSerial() == tappedSerial_) return;
    const unsigned serial = board->getStateSerial();
    if (!tapGroup(board->toGrid(), [board] { return board->stateKind() == RefillKind::Eliminate; })) return;
    tappedSerial_ = serial;
    ++groups_;
}

void ModeBot::actOnResult(Resultlayer* result) {
    // After the last game of a counted run its result screen is the end.
    if (!result->buttonsEnabled() || (options_.levels > 0 && done())) return;
    if (pressOnce("btn_back_2")) replayPressed_ = true;
}

// --- watching frames -----------------------------------------------------------------------

void ModeBot::stepFrame() {
    auto* screen = dynamic_cast<ModeScreen*>(currentScreen());
    noticeBoard(screen);
    if (board_) {
        checker_.beforeFrame(*board_);
        // What the result screen will be compared with: the balance before the game is
        // settled (in the frame its moves or seconds run out) and pays. The store is read (a
        // digest and a decryption) only from the last move or second on: no earlier frame
        // can end the game, and from then on every frame reads it, so an item bought in
        // that move still counts.
        if (!getViveRazeManager()->getModeResult() && checker_.counter() <= 1)
            balanceBefore_ = getViveRazeManager()->getNumBombs();
    }
    runFrame();
    ++boardFrame_;
    if (board_ && failOnBroken(checker_.afterFrame(*board_))) return;
    failIfStalled("no game ended and no screen changed");
}

void ModeBot::noticeBoard(ModeScreen* screen) {
    RefillBoard* board = screen ? screen->getBoard() : nullptr;
    if (board == board_.get() || !board) return;
    board_ = board;
    screen_ = screen;
    checker_.attach(*board);
    boardFrame_ = 0;
    boardStartTime_ = now();
    groups_ = 0;
    tappedSerial_ = ~0u;
    madeProgress();
    if (getViveRazeManager()->getGameclassscore() != 0) fail("a new game began with a score");
}

void ModeBot::gameEnded(Resultlayer* result) {
    madeProgress();
    if (++resultsThisGame_ > 1) {
        fail("a second result screen for one game");
        return;
    }
    if (!board_) {
        fail("a result screen without a game");
        return;
    }
    GameRecord record;
    record.score = result->getScore();
    record.pops = checker_.pops();
    record.groups = groups_;
    record.payout = getViveRazeManager()->getNumBombs() - balanceBefore_;
    record.seconds = now() - boardStartTime_;
    summary_.games.push_back(record);
    std::printf("%s game %zu: score %d in %d taps, %d pops, paid %d, %.1f s, frame %ld\n", modeName(options_.mode),
                summary_.games.size(), record.score, record.groups, record.pops, record.payout, record.seconds,
                summary_.frames);

    char text[160];
    const int due = record.score / Resultlayer::kPointsPerReward < Resultlayer::kMaxRewards
                        ? record.score / Resultlayer::kPointsPerReward
                        : Resultlayer::kMaxRewards;
    if (record.score != checker_.expectedScore()) {
        std::snprintf(text, sizeof text, "the result shows %d, the pops add up to %d", record.score,
                      checker_.expectedScore());
        fail(text);
    } else if (record.payout != due || result->getRewardCount() != due) {
        std::snprintf(text, sizeof text, "a score of %d stored %d units (the screen shows %d), not %d", record.score,
                      record.payout, result->getRewardCount(), due);
        fail(text);
    } else if (classicSave() != classicSave_) {
        fail("the classic saved game changed during a " + std::string(modeName(options_.mode)) + " game");
    }
    board_.reset();
    screen_.reset();
}
