#include "tools/bot/ClassicBot.h"

#include <cstdio>
#include <iterator>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "game/board/Tessel.h"
#include "game/board/TesselState.h"
#include "game/classic/GameSceneLayer.h"
#include "game/classic/Gameoverlayer.h"
#include "game/screens/ColourPicker.h"
#include "game/menus/MainSceneLayer.h"
#include "game/progress/Prices.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/HostSetup.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"
#include "tools/bot/LevelTargets.h"

namespace {

// After the last level ends, how long the bot lets its end play out at most.
constexpr double kLastLevelGraceSeconds = 10.0;

}  // namespace

ClassicBot::ClassicBot(const BotOptions& options, const std::string& dataDir, const LaunchPlan& plan,
                       const RestMoment& saved)
    : BotBase(options, dataDir, plan),
      saved_(saved),
      lastRest_(saved),
      thinking_(options.seed ^ 0x7468696e6bULL),
      itemChance_(options.seed ^ 0x6974656d73ULL) {
    // A relaunch resumes what the launch before left: the restore check stands for the
    // between-levels checks on its first board.
    if (saved.kind != RestMoment::Kind::None) expect_ = Expect::Nothing;
}

ClassicBot::~ClassicBot() = default;

void ClassicBot::started() {
    countItemUses();
    summary_.currencySpent = 0;
    for (int& n : summary_.itemsUsed) n = 0;
}

void ClassicBot::ended() {
    countItemUses();
    board_.reset();
    boardScreen_.reset();
    retiredBoard_.reset();
}

// --- choosing what to do -------------------------------------------------------------------

void ClassicBot::act() {
    eng::Node* screen = currentScreen();
    if (screen != lastScreen_) screenChanged(screen);
    if (auto* classic = dynamic_cast<GameSceneLayer*>(screen)) actOnClassic(classic);
    else if (dynamic_cast<MainSceneLayer*>(screen)) actOnMenu(screen, "btn_main_start_bg", "classic");
}

void ClassicBot::screenChanged(eng::Node* screen) {
    noticeScreenChange(screen);
    if (choice_ == Choice::Continue && dynamic_cast<GameSceneLayer*>(screen)) ++summary_.continues;
    if (choice_ == Choice::GiveUp && dynamic_cast<MainSceneLayer*>(screen)) ++summary_.giveUps;
    choice_ = Choice::None;
}

void ClassicBot::actOnClassic(GameSceneLayer* screen) {
    if (answerPopup(screen)) return;
    Tessel* board = screen->getBoard();
    // A board is watched (and a relaunch's checked against the saved game) before it is
    // played: a resumed one takes touches in the very frame it was built.
    if (!board || board != board_.get()) return;
    if (board->stateKind() != TesselState::Kind::Running || !screenTakesTouches(screen)) return;
    if (board->getStateSerial() == tappedSerial_) return;
    // Only frames on which the board takes touches count towards the thinking time.
    if (thinkLeft_ < 0)
        thinkLeft_ = options_.thinkFrames > 0 ? static_cast<long>(thinking_() % (options_.thinkFrames + 1)) : 0;
    if (thinkLeft_ > 0) {
        --thinkLeft_;
        return;
    }
    thinkLeft_ = -1;
    if (options_.items && useItem(screen, *board)) return;
    // No group: the next idle tick settles the level.
    const unsigned serial = board->getStateSerial();
    if (!tapGroup(board->toGrid(), [board] { return board->stateKind() == TesselState::Kind::Eliminate; })) return;
    tappedSerial_ = serial;
    ++groupsThisLevel_;
}

namespace {

const char* const kPickerButtons[6] = {"", "red", "yellow", "green", "blue", "purple"};

// The piece with the most same-coloured neighbours after a repaint: a lone piece painted to a
// neighbour's colour joins it. Returns false on a board without such a piece.
bool paintTarget(const BoardGrid& grid, GridCell& cell, StarColor& colour) {
    int best = 0;
    for (int r = 0; r < BoardGrid::kRows; ++r)
        for (int c = 0; c < BoardGrid::kCols; ++c) {
            if (!grid.has(r, c)) continue;
            int gain[kStarColorCount + 1] = {};
            const GridCell around[4] = {{r + 1, c}, {r - 1, c}, {r, c - 1}, {r, c + 1}};
            for (const GridCell& n : around)
                if (grid.has(n.row, n.col) && grid.colour(n.row, n.col) != grid.colour(r, c))
                    ++gain[colourCode(grid.colour(n.row, n.col))];
            for (int k = 1; k <= kStarColorCount; ++k)
                if (gain[k] > best) {
                    best = gain[k];
                    cell = {r, c};
                    colour = colourFromCode(k);
                }
        }
    return best > 0;
}

// The colour with the most pieces, for the lightning.
bool commonestColour(const BoardGrid& grid, GridCell& cell) {
    int count[kStarColorCount + 1] = {};
    GridCell first[kStarColorCount + 1] = {};
    for (int r = 0; r < BoardGrid::kRows; ++r)
        for (int c = 0; c < BoardGrid::kCols; ++c)
            if (grid.has(r, c) && count[colourCode(grid.colour(r, c))]++ == 0) first[colourCode(grid.colour(r, c))] = {r, c};
    int best = 0;
    for (int k = 1; k <= kStarColorCount; ++k)
        if (count[k] > count[best]) best = k;
    if (!best) return false;
    cell = first[best];
    return true;
}

}  // namespace

bool ClassicBot::useItem(GameSceneLayer* screen, Tessel& board) {
    if (itemChance_() % 4 != 0) return false;
    const ViveRazeManager::FreeItems free = getViveRazeManager()->getFreeItems();
    ItemKind usable[std::size(kItemKinds)];
    unsigned n = 0;
    for (ItemKind item : kItemKinds)
        if (free.of(item) > 0) usable[n++] = item;
    if (n == 0) return false;
    const ItemKind item = usable[itemChance_() % n];
    const BoardGrid grid = board.toGrid();
    std::string problem;
    GridCell cell;
    tappedSerial_ = board.getStateSerial();
    switch (item) {
        case ItemKind::Bomb: {  // bomb: where it takes the most pieces
            GroupChoice group;
            if (!policy_.pick(grid, group)) return false;
            if (!RunnerHooks::pressMenuItem("box_bomb", problem)) return false;
            if (!screen->getIsBombing()) {
                fail("the bomb button did not arm the bomb with " + std::to_string(free.bomb) + " free uses left");
                return true;
            }
            return tapCell(group.cell.row, group.cell.col);
        }
        case ItemKind::Paint: {  // paint: through the colour picker, answered in answerPopup
            StarColor colour = StarColor::Empty;
            if (!paintTarget(grid, cell, colour)) return false;
            if (!RunnerHooks::pressMenuItem("box_brush", problem)) return false;
            paintColour_ = colour;
            return tapCell(cell.row, cell.col);
        }
        case ItemKind::Refresh:  // refresh: acts at once
            return RunnerHooks::pressMenuItem("box_refresh", problem);
        case ItemKind::Lightning: {  // lightning: the commonest colour
            if (!commonestColour(grid, cell)) return false;
            if (!RunnerHooks::pressMenuItem("box_lightning", problem)) return false;
            if (!screen->getIsLightning()) {
                fail("the lightning button did not arm the lightning with " + std::to_string(free.lightning) +
                     " free uses left");
                return true;
            }
            return tapCell(cell.row, cell.col);
        }
    }
    return false;
}

bool ClassicBot::answerPopup(eng::Node* screenNode) {
    const std::vector<eng::Node*> popups = openPopups(screenNode);
    if (popups.empty()) return false;
    auto* screen = static_cast<GameSceneLayer*>(screenNode);
    if (dynamic_cast<ColourPicker*>(popups.back())) {
        pressOnce(isPiece(paintColour_) ? kPickerButtons[colourCode(paintColour_)] : "back");
        return true;
    }
    if (!dynamic_cast<Gameoverlayer*>(popups.back())) {
        // Nothing the bot opens itself; whatever it is, it is closed as a player would.
        pressOnce("btn_back");
        return true;
    }
    ViveRazeManager* progress = getViveRazeManager();
    const int balance = screen->getBombNum();
    const bool goOn = balance >= kContinuePrice;
    if (!pressOnce(goOn ? "btn_back_1" : "btn_back")) return true;  // buttons not there yet
    choice_ = goOn ? Choice::Continue : Choice::GiveUp;
    if (goOn) {
        // Paid and saved with this press: the level again from the score it began with.
        lastRest_ = momentNow(RestMoment::Kind::Restart);
        lastRest_.score = levelStartScore_;
        lastRest_.grid.clear();
    } else {
        lastRest_ = momentNow(RestMoment::Kind::NewGame);
        lastRest_.grid.clear();
    }
    retiredBoard_ = board_;
    board_.reset();
    if (goOn) {
        expect_ = Expect::SameLevel;
        expectLevel_ = progress->getLevel();
        expectScore_ = levelStartScore_;
        expectCurrency_ = balance - kContinuePrice;
    } else {
        expect_ = Expect::NewGame;
    }
    return true;
}

// --- running and watching frames -----------------------------------------------------------

void ClassicBot::stepFrame() {
    auto* classic = dynamic_cast<GameSceneLayer*>(currentScreen());
    noticeBoard(classic, classic ? classic->getBoard() : nullptr);
    if (stop_) return;

    if (board_) checker_.beforeFrame(*board_);
    if (board_ && !scoreTampered_ && options_.tamperScoreAtFrame > 0 &&
        summary_.frames + 1 >= options_.tamperScoreAtFrame) {
        scoreTampered_ = true;
        ViveRazeManager* progress = getViveRazeManager();
        progress->setScore(progress->getScore() + 1);
    }
    runFrame();
    ++boardFrame_;
    if (board_ && boardScreen_ && !levelSettled_ && !labelTampered_ && options_.tamperLabelAtFrame > 0 &&
        summary_.frames >= options_.tamperLabelAtFrame) {
        labelTampered_ = true;
        if (eng::Label* label = boardScreen_->labelFor("score")) label->setString("-1");
    }

    if (board_) {
        if (failOnBroken(checker_.afterFrame(*board_))) return;
        checkHud();
        if (stop_) return;
        noticeLevelEnd(*board_);
        noteRest();
    }
    failIfStalled("no level ended and no screen changed");
}

void ClassicBot::noticeBoard(GameSceneLayer* screen, Tessel* board) {
    if (board == board_.get()) return;
    if (board && board == retiredBoard_.get()) return;
    retiredBoard_.reset();
    // The old board and its screen were kept alive through the frame that replaced them;
    // between frames they can go.
    board_.reset();
    boardScreen_.reset();
    if (!board) return;

    board_ = board;
    boardScreen_ = screen;
    checker_.attach(*board);
    boardFrame_ = 0;
    boardStartTime_ = now();
    madeProgress();
    groupsThisLevel_ = 0;
    levelSettled_ = false;
    tappedSerial_ = ~0u;
    thinkLeft_ = -1;
    countItemUses();

    ViveRazeManager* progress = getViveRazeManager();
    const int level = progress->getLevel();
    const int score = progress->getScore();
    levelStartScore_ = score;
    if (saved_.kind != RestMoment::Kind::None && !restoreChecked_) {
        checkRestored(*board);
        if (stop_) return;
    }
    solveLevel(*board);
    char text[192];
    text[0] = '\0';
    switch (expect_) {
        case Expect::NewGame:
            if (level != 1 || score != 0)
                std::snprintf(text, sizeof text, "a new game began at level %d with score %d, not level 1 with 0",
                              level, score);
            break;
        case Expect::NextLevel:
            if (level != expectLevel_ || score != expectScore_)
                std::snprintf(text, sizeof text, "after a passed level: level %d score %d, expected level %d score %d",
                              level, score, expectLevel_, expectScore_);
            break;
        case Expect::SameLevel:
            if (level != expectLevel_ || score != expectScore_ || screen->getBombNum() != expectCurrency_)
                std::snprintf(text, sizeof text,
                              "after continuing: level %d score %d balance %d, expected level %d score %d balance %d",
                              level, score, screen->getBombNum(), expectLevel_, expectScore_, expectCurrency_);
            break;
        case Expect::Nothing: break;
    }
    expect_ = Expect::Nothing;
    if (text[0]) fail(text);
}

void ClassicBot::solveLevel(const Tessel& board) {
    levelSolver_ = -1;
    if (options_.solverNodes <= 0) return;
    SolverPlan& plan = policy_.solverPlan();
    plan.follow(board.toGrid());
    solvesAtBoard_ = plan.solves();
    // A board resumed part way into its level: what the level earned before it counts on
    // both sides.
    levelSolver_ = getViveRazeManager()->getScore() - levelStartScore_ + plan.lineScore();
}

void ClassicBot::noticeLevelEnd(Tessel& board) {
    const std::optional<TesselState::Kind> kind = board.stateKind();
    if (levelSettled_ || !isLevelEndKind(kind)) return;
    levelSettled_ = true;
    settleTime_ = now();
    madeProgress();

    ViveRazeManager* progress = getViveRazeManager();
    LevelRecord record;
    record.level = progress->getLevel();
    record.passed = kind == TesselState::Kind::PassLevel;
    record.score = progress->getScore();
    record.points = record.score - levelStartScore_;
    record.groups = groupsThisLevel_;
    record.seconds = now() - boardStartTime_;
    record.solver = levelSolver_;
    summary_.levels.push_back(record);
    countItemUses();
    std::printf("level %d %s: score %d (+%d) in %d taps, %.1f s, frame %ld\n", record.level,
                record.passed ? "passed" : "lost", record.score, record.points, record.groups, record.seconds,
                summary_.frames);
    // Whoever watches a soak through a pipe sees each level as it ends, not a block at a time.
    std::fflush(stdout);

    // The solver's line played through the game's own board must score what the solver
    // claimed for it (unless items changed the board, or the line was left and solved again).
    if (options_.policy == BotPolicyKind::Solver && !options_.items && levelSolver_ >= 0 &&
        policy_.solverPlan().solves() == solvesAtBoard_ && record.points != levelSolver_) {
        fail("level " + std::to_string(record.level) + " scored " + std::to_string(record.points) +
             " on the solver's line, which claims " + std::to_string(levelSolver_));
        return;
    }
    const int target = levelTarget(record.level);
    if (record.passed != (record.score >= target)) {
        char text[160];
        std::snprintf(text, sizeof text, "level %d %s with score %d against target %d", record.level,
                      record.passed ? "passed" : "lost", record.score, target);
        fail(text);
        return;
    }
    if (record.passed) {
        expect_ = Expect::NextLevel;
        expectLevel_ = record.level + 1;
        expectScore_ = record.score;
    }
}

// What the player reads must be what the rules hold: a label left behind is a screen
// fault even when the board itself is right.
void ClassicBot::checkHud() {
    // Up to the frame that settles the level; after it the next level's number is set
    // while this screen is still fading out with its own.
    if (!boardScreen_ || levelSettled_) return;
    ViveRazeManager* progress = getViveRazeManager();
    struct Shown {
        const char* role;
        int value;
    };
    const Shown shown[] = {
        {"score", progress->getScore()},
        {"stage", progress->getLevel()},
        {"target", levelTarget(progress->getLevel())},
        {"best", progress->getHistoryScore()},
    };
    for (const Shown& s : shown) {
        const eng::Label* label = boardScreen_->labelFor(s.role);
        if (!label) continue;  // a screen built without that label has nothing to get wrong
        const std::string expected = std::to_string(s.value);
        if (label->getString() != expected) {
            fail(std::string("the ") + s.role + " label shows \"" + label->getString() + "\", the game holds " +
                 expected);
            return;
        }
    }
}

void ClassicBot::countItemUses() {
    ViveRazeManager* progress = getViveRazeManager();
    const ViveRazeManager::FreeItems counts = progress->getFreeItems();
    for (ItemKind item : kItemKinds) {
        const int taken = freeCounts_.of(item) - counts.of(item);
        if (taken > 0) summary_.itemsUsed[itemIndex(item)] += taken;
    }
    freeCounts_ = counts;
    const int balance = progress->getNumBombs();
    if (balance < balance_) summary_.currencySpent += balance_ - balance;
    balance_ = balance;
}

RestMoment ClassicBot::momentNow(RestMoment::Kind kind) const {
    ViveRazeManager* progress = getViveRazeManager();
    RestMoment m;
    m.kind = kind;
    m.level = progress->getLevel();
    m.score = progress->getScore();
    m.levelStartScore = levelStartScore_;
    if (board_) m.grid = RestMoment::gridText(board_->toGrid());
    m.balance = progress->getNumBombs();
    const ViveRazeManager::FreeItems free = progress->getFreeItems();
    for (ItemKind item : kItemKinds) m.freeUses[itemIndex(item)] = free.of(item);
    return m;
}

void ClassicBot::noteRest() {
    const std::optional<TesselState::Kind> kind = board_->stateKind();
    if (kind == TesselState::Kind::Running || kind == TesselState::Kind::Init) {
        // Waiting for a tap (or just dealt): exactly what the game saved.
        lastRest_ = momentNow(RestMoment::Kind::Board);
        return;
    }
    // The frame a level ended: from then on the next level, or a new game, is saved.
    if (lastRest_.kind != RestMoment::Kind::Board) return;
    if (kind == TesselState::Kind::PassLevel) {
        lastRest_ = momentNow(RestMoment::Kind::NextLevel);
        lastRest_.level += 1;
        lastRest_.levelStartScore = lastRest_.score;
        lastRest_.grid.clear();
    } else if (kind == TesselState::Kind::GameOver) {
        lastRest_ = momentNow(RestMoment::Kind::NewGame);
        lastRest_.grid.clear();
    }
}

void ClassicBot::checkRestored(const Tessel& board) {
    restoreChecked_ = true;
    ++summary_.restoresChecked;
    RestMoment restored = momentNow(RestMoment::Kind::Board);
    restored.grid = RestMoment::gridText(board.toGrid());
    const std::string what = restoreMismatch(saved_, restored);
    if (!what.empty()) {
        fail(what);
        return;
    }
    // The level began before this launch: its start score is the saved game's.
    levelStartScore_ = saved_.kind == RestMoment::Kind::Board ? saved_.levelStartScore : restored.score;
    lastRest_ = restored;
    lastRest_.levelStartScore = levelStartScore_;
}

void ClassicBot::locate(BrokenInvariant& where) const {
    where.level = getViveRazeManager()->getLevel();
    where.levelIndex = plan_.levelsBefore + static_cast<int>(summary_.levels.size()) + 1;
    where.levelFrame = boardFrame_;
}

bool ClassicBot::done() {
    if (static_cast<int>(summary_.levels.size()) < options_.levels) return false;
    // Let the last level's end play out: the next screen or the continue offer.
    eng::Node* screen = currentScreen();
    return screen != boardScreen_.get() || !openPopups(screen).empty() || now() - settleTime_ > kLastLevelGraceSeconds;
}
