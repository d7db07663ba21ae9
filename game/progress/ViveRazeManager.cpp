#include "game/progress/ViveRazeManager.h"

#include <climits>
#include <cstdio>
#include <ctime>

#include "engine/app/Session.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/PreferenceFile.h"
#include "game/board/ClassicScoring.h"
#include "game/progress/SaneNumbers.h"
#include "game/progress/UserDefaultEncrypt.h"

namespace {

UserDefaultEncrypt& store() { return *UserDefaultEncrypt::sharedUserDefault(); }

bool onBoard(int row, int col) { return row >= 0 && row < 10 && col >= 0 && col < 10; }

// The store-backed values all hold counts (balances, counters, scores), which are never
// negative.
int readStored(const char* key, int fallback) { return sane::count(store().getIntegerForKey(key, fallback)); }

struct StoredCount {
    const char* key;
    int fallback;
};

StoredCount freeItemKey(ItemKind item) {
    switch (item) {
        case ItemKind::Bomb: return {"NumBombLeft", 2};
        case ItemKind::Paint: return {"NumPaintLeft", 2};
        case ItemKind::Refresh: return {"NumRefreshLeft", 2};
        case ItemKind::Lightning: return {"NumLightningLeft", 1};
    }
    return {"NumBombLeft", 2};
}

int readFreeItem(ItemKind item) {
    const StoredCount stored = freeItemKey(item);
    return readStored(stored.key, stored.fallback);
}

}  // namespace

ViveRazeManager* getViveRazeManager() {
    // One per game session, made at its first use; the session's end runs the exit save.
    return &eng::Session::current().keep<ViveRazeManager>(
        [] { return std::make_unique<ViveRazeManager>(ViveRazeManager::Key()); });
}

void ViveRazeManager::destroyViveRazeManager() { eng::Session::current().end<ViveRazeManager>(); }

ViveRazeManager::ViveRazeManager(Key) {
    UserDefaultEncrypt& prefs = store();
    isFirstTime_ = prefs.getBoolForKey("isFirstTime", false);
    if (!isFirstTime_) {
        // Very first launch: seed the store. isFirstTime stays false in memory for this run,
        // which is how the menus know to show the first-launch help.
        prefs.setBoolForKey("isNewGiftHave", false);
        prefs.setIntegerForKey("NumBombLeft", 2);
        prefs.setIntegerForKey("NumPaintLeft", 2);
        prefs.setIntegerForKey("NumRefreshLeft", 2);
        prefs.setIntegerForKey("NumLightningLeft", 1);
        prefs.setIntegerForKey("isEveryPopup", 0);
        prefs.setIntegerForKey("numBombs", 20);
        prefs.setBoolForKey("isContinue", false);
        prefs.setBoolForKey("popuphelp", true);
        prefs.setBoolForKey("isFirstTime", true);
        prefs.setBoolForKey("isNewGiftHave", false);
        prefs.setBoolForKey("isNewGiftPopup", false);
    } else {
        loadSavedGame();
    }
    historyScore_ = readStored("historyTotalScore", 0);
    fillScoreTables();
}

ViveRazeManager::~ViveRazeManager() {
    keepSavedGame();
    store().flush();
    // The process is ending: the exit save must be on the disk before whatever exit work
    // comes after this (a host removing a private folder) runs.
    eng::PreferenceFile::instance().waitForWriter();
}

void ViveRazeManager::fillScoreTables() {
    reduceScoreTable_[0] = 0;
    for (int n = 2; n <= 31; ++n) reduceScoreTable_[n] = 5 * n * n;
    reduceScoreTable_[32] = 5000;
    for (int n = 33; n <= 51; ++n) reduceScoreTable_[n] = 5200 + 100 * (n - 33);
    for (int n = 52; n <= 100; ++n) reduceScoreTable_[n] = 7000;
    for (int n = 0; n <= 9; ++n) leftScoreTable_[n] = classic_scoring::leftoverBonus(n);
}

void ViveRazeManager::loadSavedGame() {
    UserDefaultEncrypt& prefs = store();
    // Read as one unit, the level-start score too: a launch that never plays must leave the
    // game as it found it.
    std::string why;
    if (std::optional<ClassicSave> game = loadClassicSave(prefs, &why)) {
        saved_ = *game;
        // No level yet: level 1, and the store says so from now on.
        if (prefs.getIntegerForKey("curlevel", 0) == 0) prefs.setIntegerForKey("curlevel", 1);
    } else {
        // A level 1 showing a score far past its target, or a board of colours that do not
        // exist, is no game to resume.
        eng::logLine("progress: the saved classic game does not hold together (%s); a new game starts", why.c_str());
        saved_ = ClassicSave{};
        storeClassicSave(prefs, saved_);
    }
    dealWaiting_ = false;
    resumeSavedGame();
}

void ViveRazeManager::keepSavedGame() {
    // Only what differs from the store is written: a launch that never played classic (a
    // step or a time game on a new install) leaves its keys as it found them, absent ones
    // absent.
    const std::optional<ClassicSave> stored = loadClassicSave(store());
    if (!stored || *stored != saved_) storeClassicSave(store(), saved_);
}

int ViveRazeManager::getBlockIndex(int row, int col) const { return onBoard(row, col) ? saved_.board[row][col] : 0; }

void ViveRazeManager::saveClassicGame(const ClassicSave& game) {
    // The idle board re-settles ten times a second; an unchanged game costs nothing then.
    if (game == saved_ && !dealWaiting_) return;
    saved_ = game;
    dealWaiting_ = false;
    storeClassicSave(store(), saved_);
}

void ViveRazeManager::saveDealToCome(const ClassicSave& game) {
    saveClassicGame(game);
    dealWaiting_ = true;
}

void ViveRazeManager::resumeSavedGame() {
    level_ = saved_.level;
    score_ = saved_.score;
}

int ViveRazeManager::FreeItems::of(ItemKind item) const {
    switch (item) {
        case ItemKind::Bomb: return bomb;
        case ItemKind::Paint: return paint;
        case ItemKind::Refresh: return refresh;
        case ItemKind::Lightning: return lightning;
    }
    return 0;
}

int ViveRazeManager::BestScores::of(GameClass mode) const {
    switch (mode) {
        case GameClass::Classic: return classic;
        case GameClass::Time: return time;
        case GameClass::Step: return step;
    }
    return 0;
}

int ViveRazeManager::getNumBombs() const { return readStored("numBombs", 0); }
void ViveRazeManager::setNumBombs(int value) { store().setIntegerForKey("numBombs", value); }

ViveRazeManager::FreeItems ViveRazeManager::getFreeItems() const {
    FreeItems counts;
    counts.bomb = readFreeItem(ItemKind::Bomb);
    counts.paint = readFreeItem(ItemKind::Paint);
    counts.refresh = readFreeItem(ItemKind::Refresh);
    counts.lightning = readFreeItem(ItemKind::Lightning);
    return counts;
}

void ViveRazeManager::setFreeItem(ItemKind item, int count) { store().setIntegerForKey(freeItemKey(item).key, count); }

int ViveRazeManager::getLevelStartScore() const { return readStored("LevelStartScore", 0); }
void ViveRazeManager::setLevelStartScore(int value) {
    // Part of the saved game: the unit keeps what its key says.
    store().setIntegerForKey("LevelStartScore", value);
    saved_.levelStartScore = value;
}

int ViveRazeManager::getIsFirstDraw() const { return readStored("isFirstDraw", 1); }
void ViveRazeManager::setIsFirstDraw(int value) { store().setIntegerForKey("isFirstDraw", value); }

ViveRazeManager::BestScores ViveRazeManager::getBestScores() const {
    BestScores best;
    best.classic = historyScore_;
    best.time = readStored("historyTimeScore", 0);
    best.step = readStored("historyStepScore", 0);
    return best;
}

void ViveRazeManager::setHistoryTimeScore(int value) {
    if (value > getHistoryTimeScore()) store().setIntegerForKey("historyTimeScore", value);
}

void ViveRazeManager::setHistoryStepScore(int value) {
    if (value > getHistoryStepScore()) store().setIntegerForKey("historyStepScore", value);
}

void ViveRazeManager::setHistoryScore(int value) {
    if (value <= historyScore_) return;
    // No flush: this runs for every popped piece above the best, on the main thread, and the
    // store's end-of-frame write already takes the new best to the disk.
    historyScore_ = value;
    store().setIntegerForKey("historyTotalScore", value);
}

void ViveRazeManager::SaveDataToLocal() {
    keepSavedGame();
    store().setIntegerForKey("historyTotalScore", historyScore_);
    store().flush();
}

void ViveRazeManager::LoadDataFromLocal() {
    loadSavedGame();
    historyScore_ = readStored("historyTotalScore", 0);
}

int ViveRazeManager::getScoreByReduceNum(int n) const {
    auto it = reduceScoreTable_.find(n);
    return it == reduceScoreTable_.end() ? 0 : it->second;
}

int ViveRazeManager::getScoreByLeftNum(int n) const {
    auto it = leftScoreTable_.find(n);
    return it == leftScoreTable_.end() ? 0 : it->second;
}

int ViveRazeManager::getTargetScoreByLevel(int lvl) const { return classic_scoring::levelTarget(lvl); }

int ViveRazeManager::dayNumber(int year, int month, int dayOfMonth) {
    // Non-leap month offsets: consecutive days always differ by one, across a year end too,
    // and 29 February shares its number with 1 March.
    static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int m = month < 1 ? 1 : (month > 12 ? 12 : month);
    return 365 * year + kDaysBefore[m - 1] + dayOfMonth;
}

void ViveRazeManager::getCurTime() {
    const std::tm now = eng::Clock::instance().localTime();
    curDate_[0] = now.tm_year + 1900;
    curDate_[1] = now.tm_mon + 1;
    curDate_[2] = now.tm_mday;
    curDate_[3] = now.tm_hour;
    curDate_[4] = now.tm_min;
    curDate_[5] = now.tm_sec;
    today_ = dayNumber(curDate_[0], curDate_[1], curDate_[2]);
}

int ViveRazeManager::getLastTime() {
    // Within the clock's own calendar, so today - lastDay always fits.
    static const int kFirstDay = dayNumber(1970, 1, 1);
    static const int kLastDay = dayNumber(10000, 12, 31);
    lastDay_ = sane::clamp(store().getIntegerForKey("lasttimeinday", today_), kFirstDay, kLastDay);
    return lastDay_;
}

void ViveRazeManager::setLastTime() {
    getCurTime();
    // Never back in time: a device clock set back a day and forward again would otherwise
    // make the same day new twice, with a second gift and a second free draw. A stored day
    // far ahead of the clock, though, is no day the player had: a clock once set to the year
    // 9999 would stop the gift and the draw for ever. Such a day becomes today, and the gift
    // and the draw come back tomorrow as on any day they were taken.
    const int stored = store().getIntegerForKey("lasttimeinday", today_);
    if (stored > today_ && stored - today_ <= kClockSlackDays) return;
    if (stored > today_)
        eng::logLine("progress: the last day stored lies %d days ahead of the clock; today is taken instead",
                     stored - today_);
    // Stored in the double's text form; the integer getter reads its leading digits back.
    store().setDoubleForKey("lasttimeinday", today_);
}

int ViveRazeManager::getTimeInterval() {
    getCurTime();
    getLastTime();
    const int days = today_ - lastDay_;
    return days < 0 ? 0 : days;
}
