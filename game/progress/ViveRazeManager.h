#pragma once
// The one in-memory home of the player's progress and of the scoring rules. Screens and
// boards read and write progress only here; it persists through UserDefaultEncrypt.
// Main thread only, no locks: host callbacks reach it through the main-thread queue.
#include <map>
#include <optional>

#include "game/progress/ClassicSave.h"

class ViveRazeManager {
public:
    // Plain fields behind the accessors below; public because the runner's dump and the
    // piece's per-frame read of the deal flag want them without a call.
    std::map<int, int> reduceScoreTable;  // group size → points shown
    std::map<int, int> leftScoreTable;    // pieces left → bonus
    int isAdFinished = 0;
    int isDrawOrNot = 0;
    int awardWatched = 0;
    int itemDrawed = 1;
    int isFirstDraw = 1;
    int score = 0;
    int level = 1;
    int historyScore = 0;
    int historyTimeScore = 0;
    int historyStepScore = 0;
    int levelStartScore = 0;
    int numBombs = 0;
    int numBombLeft = 2;
    int numPaintLeft = 2;
    int numRefreshLeft = 2;
    int numLightningLeft = 1;
    bool gameoverlayerEnabled = false;
    bool soundEnable = true;
    bool isFirstTime = false;
    bool intiating = true;
    bool isPlaying = false;
    int gameclass = 1;
    int gameclassscore = 0;
    // A step or time game's end once it is settled: its final score and the units it paid
    // (game/modes/ModeOutcome.h). None until then; cleared when the next game starts.
    struct ModeResult {
        int score = 0;
        int rewards = 0;
    };
    std::optional<ModeResult> modeResult;
    bool giftClicked = false;
    int curDate[6] = {};  // year, month 1..12, day, hour, minute, second
    int today = 0;
    int lastDay = 0;

    // In-memory only.
    int getScore() const { return score; }
    void setScore(int value) { score = value; }
    int getLevel() const { return level; }
    void setLevel(int value) { level = value; }
    int getGameclass() const { return gameclass; }
    void setGameclass(int value) { gameclass = value; }
    int getGameclassscore() const { return gameclassscore; }
    void setGameclassscore(int value) { gameclassscore = value; }
    bool getIntiating() const { return intiating; }
    void setIntiating(bool value) { intiating = value; }
    bool getGameoverlayerEnabled() const { return gameoverlayerEnabled; }
    void setGameoverlayerEnabled(bool value) { gameoverlayerEnabled = value; }
    bool getSoundEnable() const { return soundEnable; }
    void setSoundEnable(bool value) { soundEnable = value; }
    bool getGiftClicked() const { return giftClicked; }
    void setGiftClicked(bool value) { giftClicked = value; }
    bool getIsPlaying() const { return isPlaying; }
    void setIsPlaying(bool value) { isPlaying = value; }
    int getItemDrawed() const { return itemDrawed; }
    void setItemDrawed(int value) { itemDrawed = value; }
    int getAwardWatched() const { return awardWatched; }
    void setAwardWatched(int value) { awardWatched = value; }
    int getisDrawOrNot() const { return isDrawOrNot; }
    void setisDrawOrNot(int value) { isDrawOrNot = value; }
    int getisAdFinished() const { return isAdFinished; }
    void setisAdFinished(int value) { isAdFinished = value; }
    bool getIsFirstTime() const { return isFirstTime; }
    int getHistoryScore() const { return historyScore; }
    // The saved board (see the saved classic game below); cells outside the board are empty.
    int getBlockIndex(int row, int col) const;

    // --- the saved classic game ----------------------------------------------------------
    // Score, level and board above change as the player plays; the saved game changes only
    // at moments at rest (see ClassicSave), and it is what every save writes: a quit, the
    // background, a screen that goes, the exit. The classic board decides the moments.
    const ClassicSave& getSavedGame() const { return saved_; }
    // Keeps the unit and puts all of its keys in the store at once (the frame's end writes them).
    void saveClassicGame(const ClassicSave& game);
    // The same for a game whose board is a deal not shown yet (the next level, a continued
    // level): the next classic screen deals it in, with its intro, instead of restoring it.
    void saveDealToCome(const ClassicSave& game);
    bool isDealWaiting() const { return dealWaiting_; }
    void dealShown() { dealWaiting_ = false; }
    // Score and level as the saved game has them, for a classic screen about to resume it.
    void resumeSavedGame();

    // Backed by the store: getters re-read the key every call, setters write it at once
    // (without a flush unless noted).
    int getNumBombs();
    void setNumBombs(int value);
    int getNumBombLeft();
    void setNumBombLeft(int value);
    int getNumPaintLeft();
    void setNumPaintLeft(int value);
    int getNumRefreshLeft();
    void setNumRefreshLeft(int value);
    int getNumLightningLeft();
    void setNumLightningLeft(int value);
    int getLevelStartScore();
    void setLevelStartScore(int value);
    int getIsFirstDraw();
    void setIsFirstDraw(int value);
    int getHistoryTimeScore();
    void setHistoryTimeScore(int value);  // only a new best is kept
    int getHistoryStepScore();
    void setHistoryStepScore(int value);  // only a new best is kept
    void setHistoryScore(int value);      // only a new best is kept; stored at once

    // The saved classic game and the best score; then flushes.
    void SaveDataToLocal();
    void LoadDataFromLocal();

    int getScoreByReduceNum(int n) const;
    int getScoreByLeftNum(int n) const;
    int getTargetScoreByLevel(int level) const;

    // Calendar day numbers: 365 * year + days before the month (non-leap) + day of month.
    void getCurTime();
    int getLastTime();
    // Records today, unless a later day within kClockSlackDays is already recorded (the
    // clock was set back); a recorded day further ahead was a clock error and gives way.
    void setLastTime();
    static constexpr int kClockSlackDays = 2;
    int getTimeInterval();
    static int dayNumber(int year, int month, int dayOfMonth);

    // Tests and the runner's reboot: the next getViveRazeManager() constructs afresh.
    // Destroying runs the exit save, as at process end.
    static void destroyViveRazeManager();

    ViveRazeManager(const ViveRazeManager&) = delete;
    ViveRazeManager& operator=(const ViveRazeManager&) = delete;
    ~ViveRazeManager();

    // Only getViveRazeManager() can make the key, so the instance stays the only one.
    class Key {
        friend ViveRazeManager* getViveRazeManager();
        Key() = default;
    };
    explicit ViveRazeManager(Key);

private:
    // Balance and the saved classic game (an absent or zero level becomes 1, written back; a
    // game that does not hold together is replaced by a new one, with a log line);
    // score and level start as the saved game has them.
    void loadSavedGame();
    // The exit and screen saves: the saved game into the store, where it differs.
    void keepSavedGame();
    void loadBestScores();
    void fillScoreTables();

    ClassicSave saved_;
    bool dealWaiting_ = false;
};

ViveRazeManager* getViveRazeManager();
