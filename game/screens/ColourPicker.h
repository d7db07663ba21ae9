#pragma once
// The paint colour picker: an arrow over the tapped piece, a panel of five colours and a
// back button. Choosing another colour paints and pays through the screen; the piece's own
// colour does nothing; back and the back key close it unpaid. Each mode's picker derives
// from this and names the screen it answers to.
#include <string>

#include "engine/core/Geometry.h"
#include "game/nouns/StarColor.h"
#include "game/screens/ModalPopup.h"

// What the picker needs from the screen that opened it.
class PaintTarget {
public:
    virtual ~PaintTarget() = default;
    // True when a piece was painted; the cell may have been emptied since the picker opened
    // (the leftovers of a finished level are cleared under it).
    virtual bool onItemPaint(int row, int col, StarColor colour) = 0;
    virtual void usePaint() = 0;
    // The picker closed, painted or not (its hint in the info line has had its day).
    virtual void onPickerClosed() {}
};

class ColourPicker : public ModalPopup {
public:
    void redCallback() { choose(StarColor::Red); }
    void yellowCallback() { choose(StarColor::Yellow); }
    void greenCallback() { choose(StarColor::Green); }
    void blueCallback() { choose(StarColor::Blue); }
    void purpleCallback() { choose(StarColor::Purple); }
    void returnCallback();
    void onBackKey() override { returnCallback(); }

    // What createAutoreleased calls for a mode's picker.
    using ModalPopup::init;
    bool init(PaintTarget* target, int row, int col, StarColor colour) { return initPicker(target, row, col, colour); }

    int getRow() const { return row_; }
    int getCol() const { return col_; }
    StarColor getColour() const { return colour_; }

protected:
    bool initPicker(PaintTarget* target, int row, int col, StarColor colour);

private:
    void choose(StarColor colour);
    // Where button `index` of `count` stands when the panel's art gives no box for it: one
    // row above the arrow.
    static eng::Rect rowBox(int index, int count, int row, float arrowHeight);

    PaintTarget* target_ = nullptr;  // the screen under the picker outlives it
    int row_ = 0;
    int col_ = 0;
    StarColor colour_ = StarColor::Empty;
};
