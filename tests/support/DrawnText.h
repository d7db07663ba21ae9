#pragma once
// How tall the letters of every text under a node stand on the screen, in pixels: the text
// pictures artgen drew (their letters' height from the table artgen writes beside the contact
// sheet, tools/artgen/TextHeights.h) and the bitmap-font labels (the font's letter height
// times the label's scale), each times the scale its node, bone and the frame draw it at.
// A Latin text is measured by its cap height, a Chinese one by the height of an ideograph.
#include <string>
#include <vector>

namespace eng {
class Node;
}  // namespace eng

struct DrawnText {
    std::string what;  // the picture's name, or the label's font and words
    float pixels = 0;  // letter height on the screen
};

// Every visible text at or under `root` (hidden nodes, hidden bones and see-through ones
// left out); pixelsPerUnit is the frame's pixels per design unit.
std::vector<DrawnText> drawnTexts(eng::Node* root, float pixelsPerUnit);

// Whether the table artgen writes could be read (false: the build made none).
bool textHeightsKnown();
