#pragma once
// The part of a board every mode plays the same way: the pieces on the grid, the tap record,
// the selection a group or an item builds, popping it piece by piece, the collapse with every
// piece sent to its new cell, the one current state, and the rule for touch. A mode's board
// composes one and adds only what its mode alone does.
//
// Touch follows one rule in every mode: it opens while the board's state waits for a tap
// and no piece is moving or growing, and closes otherwise, so a tap always lands on the
// piece the player sees in that cell.
#include <vector>

#include "engine/core/Geometry.h"
#include "game/board/BoardGeometry.h"
#include "game/board/BoardGrid.h"
#include "game/board/BoardScreen.h"
#include "game/board/PieceGrid.h"
#include "game/board/SelectStar.h"
#include "game/board/StateSlot.h"
#include "game/board/TapDispatch.h"

class Star;

namespace eng {
class SpriteBatchNode;
}

// A same-coloured group and what it would score, e.g. under a hovering pointer.
struct GroupUnder {
    CellList cells;
    int points = 0;
    StarColor colour = StarColor::Empty;  // the group's one colour; Empty for no group
};

class BoardPlay {
public:
    static constexpr int kRows = BoardGrid::kRows;
    static constexpr int kCols = BoardGrid::kCols;
    // A new deal's pieces start this far above their cells, plus one cell per row, so the
    // rows land one after another.
    static constexpr float kDealDrop = 64.f * 15.f;

    BoardPlay() { selection_.reserve(CellList::kCapacity); }
    BoardPlay(const BoardPlay&) = delete;
    BoardPlay& operator=(const BoardPlay&) = delete;
    // Takes the remaining pieces off the screen.
    ~BoardPlay();

    // Joins the board node to its screen and loads the piece art: the batch on "stars.png",
    // added to the board node, and the piece frames (missing art is not fatal: the frames
    // may have been registered by other means). False when a part of the screen is missing.
    bool attach(eng::Node* board, const BoardScreen& screen);
    const BoardScreen& screen() const { return screen_; }
    eng::SpriteBatchNode* pieceBatch() const { return pieceBatch_; }

    // --- pieces -------------------------------------------------------------------------
    const BoardGrid& grid() const { return pieces_.rules(); }
    Star* piece(int row, int col) const { return pieces_.get(row, col); }
    int pieceCount() const { return pieces_.count(); }
    // A new piece in the cell, on the screen, standing at `start` at `scale` and heading for
    // the cell's centre at full size. Null (the cell stays empty) when it cannot be made.
    Star* addPiece(int row, int col, StarColor colour, eng::Vec2 start, float scale);
    // A new random board falling in from above, rows 0..9, columns 0..9.
    void dealNewBoard() { dealBoard(drawDeal()); }
    // The colours of a new deal, drawn from the game's generator in the order the pieces
    // are dealt; a board may draw its next deal before it shows it.
    static BoardGrid drawDeal();
    // These colours falling in from above, as a new deal does.
    void dealBoard(const BoardGrid& colours);
    // Takes the piece off the screen and empties its cell.
    void removePiece(int row, int col);

    // --- taps and selections ------------------------------------------------------------
    // Records the cell and piece of a tap and does what it asks with the armed items.
    template <typename Board>
    void onClick(Board& board, eng::Vec2 point) {
        StateSlot::Call call(slot_);
        const TapCell cell = recordTap(point);
        dispatchTap(*screen_.items, board, cell, cell.inside ? tap_.colour : StarColor::Empty);
    }
    const SelectStar& tapRecord() const { return tap_.where; }
    // The group around the tapped piece goes into the selection, marked, in popping order;
    // a lone piece is let go again. Its size: 0 when the tap held no free piece.
    int selectGroup();
    // What an item picked goes into the selection as it is.
    void selectCells(const CellList& cells);
    const std::vector<SelectStar>& selection() const { return selection_; }
    // Pops the first selected piece: off the screen with its burst, its cell emptied, its
    // entry dropped. False when nothing is left to pop.
    bool popNext(SelectStar& popped);
    // Selected pieces still on the board; touch is closed once for each.
    int selectionLeft();
    // The group of same-coloured pieces at a design point, without selecting it; empty
    // beside the board, on an empty cell or on a piece already taken.
    GroupUnder groupAt(eng::Vec2 point) const;

    // --- the board's rules --------------------------------------------------------------
    // Gravity and the close-up of empty columns; every piece heads for its new cell. True
    // when a piece changed cell.
    bool collapse();
    bool paint(int row, int col, StarColor colour) { return pieces_.paint(row, col, colour); }
    // Every piece a new random colour, top row first, right to left.
    void refreshColours();

    // --- frames, touch and the current state --------------------------------------------
    // One frame: the pieces move (touch closed for each row still on its way), then
    // `beforeState`, then the current state, then touch opens if the state waits for a tap
    // and everything stands still.
    template <typename BeforeState>
    void runFrame(float dt, BeforeState&& beforeState) {
        StateSlot::Call call(slot_);
        movePieces(dt);
        beforeState();
        if (PlayState* state = slot_.current()) state->execute(dt);
        settleTouch();
    }
    // A state that waits for a tap: touch opens now if nothing moves, else once it stops.
    void openTouch();
    // A state that pops, refills or settles: touch closes.
    void closeTouch();
    bool piecesStill() const { return pieces_.allArrived(); }
    bool piecesAtRest() const { return pieces_.allAtDestPos(); }

    PlayState* state() const { return slot_.current(); }
    unsigned stateSerial() const { return slot_.serial(); }
    void installState(PlayState* first) { slot_.install(first); }
    void changeState(PlayState* next) { slot_.change(next); }
    // Marks an entry into the board from outside a frame or a tap.
    StateSlot& stateSlot() { return slot_; }

    // --- geometry -----------------------------------------------------------------------
    static VisibleArea visibleArea();
    static eng::Vec2 cellCentre(int row, int col);

private:
    struct Tap {
        SelectStar where;
        StarColor colour = StarColor::Empty;
    };
    TapCell recordTap(eng::Vec2 point);
    void movePieces(float dt);
    void holdTouch();
    void settleTouch();

    BoardScreen screen_;
    eng::SpriteBatchNode* pieceBatch_ = nullptr;  // a child of the board node
    PieceGrid pieces_;
    std::vector<SelectStar> selection_;
    Tap tap_;
    StateSlot slot_;
    bool touchWanted_ = false;
    bool touchOpen_ = false;
};
