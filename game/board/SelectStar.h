#pragma once
// One cell of a selection: where the piece stood when it was chosen, and the piece.
class Star;

struct SelectStar {
    int row = 0;
    int col = 0;
    Star* star = nullptr;  // not owned: the screen owns the pieces
};
