#pragma once
// The one in-memory home of the player's progress and of the scoring rules. Screens and
// boards read and write progress only here; it persists through UserDefaultEncrypt.
// Main thread only, no locks: host callbacks reach it through the main-thread queue.
//
// Every value has one accessor. A value kept in memory lives in a private field; a value
// backed by the store lives only in the store, and its getter reads the key on every call.
#include <array>
#include <map>
#include <optional>

#include "game/nouns/GameClass.h"
#include "game/nouns/ItemKind.h"
#include "game/progress/ClassicSave.h"

class ViveRazeManager {
public:
    // The free uses left of the four items, each under its own key ("NumBombLeft" ...).
    struct FreeItems {
        int bomb = 2;
        int paint = 2;
        int refresh = 2;
        int lightning = 1;
        int of(ItemKind item) const;
    };
    // The best score of each game: classic ("historyTotalScore"), time and step.
    struct BestScores {
        int classic = 0;
        int time = 0;
        int step = 0;
        int of(GameClass mode) const;
    };
    // A step or time game's end once it is settled: its final score and the units it paid
    // (game/modes/ModeOutcome.h). None until then; cleared when the next game starts.
    struct ModeResult {
        int score = 0;
        int rewards = 0;
    };

    // In-memory only.
    int getScore() const { return score_; }
    void setScore(int value) { score_ = value; }
    int getLevel() const { return level_; }
    void setLevel(int value) { level_ = value; }
    GameClass getGameclass() const { return gameclass_; }
    void setGameclass(GameClass value) { gameclass_ = value; }
    int getGameclassscore() const { return gameclassscore_; }
    void setGameclassscore(int value) { gameclassscore_ = value; }
    bool getIntiating() const { return intiating_; }
    void setIntiating(bool value) { intiating_ = value; }
    bool getGameoverlayerEnabled() const { return gameoverlayerEnabled_; }
    void setGameoverlayerEnabled(bool value) { gameoverlayerEnabled_ = value; }
    bool getSoundEnable() const { return soundEnable_; }
    void setSoundEnable(bool value) { soundEnable_ = value; }
    bool getGiftClicked() const { return giftClicked_; }
    void setGiftClicked(bool value) { giftClicked_ = value; }
    bool getIsPlaying() const { return isPlaying_; }
    void setIsPlaying(bool value) { isPlaying_ = value; }
    int getItemDrawed() const { return itemDrawed_; }
    void setItemDrawed(int value) { itemDrawed_ = value; }
    int getAwardWatched() const { return awardWatched_; }
    void setAwardWatched(int value) { awardWatched_ = value; }
    int getisDrawOrNot() const { return isDrawOrNot_; }
    void setisDrawOrNot(int value) { isDrawOrNot_ = value; }
    int getisAdFinished() const { return isAdFinished_; }
    void setisAdFinished(int value) { isAdFinished_ = value; }
    bool getIsFirstTime() const { return isFirstTime_; }
    const std::optional<ModeResult>& getModeResult() const { return modeResult_; }
    void setModeResult(std::optional<ModeResult> result) { modeResult_ = result; }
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

    // Backed by the store: getters read the key every call, setters write it at once
    // (without a flush unless noted). All of them hold counts, never negative when read.
    int getNumBombs() const;
    void setNumBombs(int value);
    int getNumBombLeft() const { return getFreeItems().bomb; }
    void setNumBombLeft(int value) { setFreeItem(ItemKind::Bomb, value); }
    int getNumPaintLeft() const { return getFreeItems().paint; }
    void setNumPaintLeft(int value) { setFreeItem(ItemKind::Paint, value); }
    int getNumRefreshLeft() const { return getFreeItems().refresh; }
    void setNumRefreshLeft(int value) { setFreeItem(ItemKind::Refresh, value); }
    int getNumLightningLeft() const { return getFreeItems().lightning; }
    void setNumLightningLeft(int value) { setFreeItem(ItemKind::Lightning, value); }
    // The four free counts at once, for the item bar and the dump.
    FreeItems getFreeItems() const;
    void setFreeItem(ItemKind item, int count);
    int getLevelStartScore() const;
    void setLevelStartScore(int value);
    int getIsFirstDraw() const;
    void setIsFirstDraw(int value);

    // The bests: classic's is kept in memory and stored on every new best; step's and
    // time's are read from the store. Only a new best is kept.
    int getHistoryScore() const { return historyScore_; }
    void setHistoryScore(int value);  // stored at once
    int getHistoryTimeScore() const { return getBestScores().time; }
    void setHistoryTimeScore(int value);
    int getHistoryStepScore() const { return getBestScores().step; }
    void setHistoryStepScore(int value);
    BestScores getBestScores() const;

    // The saved classic game and the best score; then flushes.
    void SaveDataToLocal();
    void LoadDataFromLocal();

    int getScoreByReduceNum(int n) const;
    int getScoreByLeftNum(int n) const;
    int getTargetScoreByLevel(int level) const;

    // Calendar day numbers: 365 * year + days before the month (non-leap) + day of month.
    void getCurTime();
    // What getCurTime read: year, month 1..12, day, hour, minute, second; and its day number.
    const std::array<int, 6>& getCurDate() const { return curDate_; }
    int getToday() const { return today_; }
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
    void fillScoreTables();

    std::map<int, int> reduceScoreTable_;  // group size → points shown
    std::map<int, int> leftScoreTable_;    // pieces left → bonus
    int isAdFinished_ = 0;
    int isDrawOrNot_ = 0;
    int awardWatched_ = 0;
    int itemDrawed_ = 1;
    int score_ = 0;
    int level_ = 1;
    int historyScore_ = 0;
    bool gameoverlayerEnabled_ = false;
    bool soundEnable_ = true;
    bool isFirstTime_ = false;
    bool intiating_ = true;
    bool isPlaying_ = false;
    GameClass gameclass_ = GameClass::Time;
    int gameclassscore_ = 0;
    std::optional<ModeResult> modeResult_;
    bool giftClicked_ = false;
    std::array<int, 6> curDate_ = {};
    int today_ = 0;
    int lastDay_ = 0;

    ClassicSave saved_;
    bool dealWaiting_ = false;
};

ViveRazeManager* getViveRazeManager();
