#pragma once
// Where a label's text breaks into lines when it has a width to keep to: at spaces, and
// between the characters of scripts written without them (never before closing punctuation).
// The lines come out balanced: as many as the width needs, each as short as that count allows,
// so two lines read as two halves rather than a full line and a stray word.
#include <string>

namespace eng {

class BitmapFont;

// Width of one line in the font, unscaled: advances and kerning, missing glyphs skipped.
float lineWidth(const BitmapFont& font, const std::u32string& line);

// The text with '\n' at the breaks, each line at most `width` wide where the breaks allow (a
// single word wider than that stays whole). Existing '\n' are kept; a width of 0 or less
// changes nothing.
std::u32string wrapText(const BitmapFont& font, const std::u32string& text, float width);

}  // namespace eng
