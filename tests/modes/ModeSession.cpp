/*
 * Drives a real game in the test's own process: it launches to the menu, opens a mode through the
 * start hook, then paints boards and taps them. The screen, the board and the result are looked up
 * from the current screen at each call, so they turn null once another screen takes over. A boot
 * must come first, and playGroup builds on waitUntilPlayable and paint.
 */
#include "tests/modes/ModeSession.h"

#include "engine/io/PreferenceFile.h"
#include "engine/scene/Label.h"
#include "game/modes/ModeScreen.h"
#include "game/modes/RefillBoard.h"
#include "game/modes/RefillStates.h"
#include "game/modes/Resultlayer.h"
#include "game/progress/BoardSnapshot.h"
#include "game/progress/Md5.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenRoles.h"
#include "tests/board/GridPictures.h"

void ModeSession::bootMenu(const std::string& language) {
    recordHostCalls({"showBannerAd", "hideBannerAd", "showAd", "loadAwardAd", "askAd"});
    launch(language);
    frames(1);
    takeSounds();
}

void ModeSession::boot(const std::string& mode, const std::string& language) {
    bootMenu(language);
    // A failed assertion leaves only this function, and the calling test runs on.
    ASSERT_TRUE(RunnerHooks::startMode(mode));
    frames(1);
    takeSounds();
}

ModeScreen* ModeSession::screen() const { return dynamic_cast<ModeScreen*>(currentScreen()); }

RefillBoard* ModeSession::board() const { return screen() ? screen()->getBoard() : nullptr; }

Resultlayer* ModeSession::result() const { return dynamic_cast<Resultlayer*>(currentScreen()); }

std::string ModeSession::label(const std::string& role) const {
    eng::Label* l = screen() ? screen()->labelFor(role) : nullptr;
    return l ? l->getString() : std::string("<none>");
}

bool ModeSession::waitUntilPlayable(float seconds) {
    return waitFor(
        [this] {
            RefillBoard* b = board();
            // The running state is not enough by itself; the screen must accept touches too.
            return b && b->stateKind() == RefillKind::Running &&
                   screen()->isTouchEnabled();
        },
        seconds);
}

void ModeSession::paint(const std::vector<std::string>& topFirst) {
    ASSERT_NE(board(), nullptr);
    const BoardGrid grid = gridFromPicture(topFirst);
    // Cells the picture leaves empty keep the piece they have.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (grid.has(r, c)) board()->OnItemPaint(r, c, grid.colour(r, c));
}

void ModeSession::playGroup(const std::vector<std::string>& topFirst) {
    ASSERT_TRUE(waitUntilPlayable());
    paint(topFirst);
    tapCell(0, 0);
}

bool ModeSession::waitForResult(float seconds) {
    return waitFor([this] { return result() != nullptr; }, seconds);
}

// Reads 5 + 100 entries straight from the preference file under their hashed names, so the values
// are compared as stored, not decoded.
std::vector<std::string> ModeSession::classicSave() {
    std::vector<std::string> keys = {"continue", "isContinue", "curlevel", "curScore", "LevelStartScore"};
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) keys.push_back(snapshotKey(row, col));
    std::vector<std::string> stored;
    for (const std::string& key : keys) stored.push_back(key + "=" + eng::PreferenceFile::instance().getString(md5Hex(key)));
    return stored;
}
