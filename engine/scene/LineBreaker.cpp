/*
 * Breaks text to a given width by putting newlines into a copy of it, and measures single lines.
 * Each existing line is wrapped on its own: a greedy pass finds how many lines it needs, then a
 * search narrows the width as far as that number allows, which evens the lines out. Advances are
 * summed by the same glyph and kerning rules as Label::layout, so a change to one belongs in the
 * other too.
 */
#include "engine/scene/LineBreaker.h"

#include <vector>

#include "engine/scene/BitmapFont.h"

namespace eng {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }
// Chinese, Japanese and the like: a line may break between any two of their characters.
bool breaksAnywhere(char32_t c) { return c >= 0x2E80; }
bool closesPhrase(char32_t c) {
    static const std::u32string closing = U"，。！？、：；）」』,.!?:;)";
    return closing.find(c) != std::u32string::npos;
}

// One paragraph (no '\n') with the pen position before every character.
class Paragraph {
public:
    // pen_ takes its length from text_ after the move, which works because text_ is declared
    // first; keep that order. The extra entry holds the end position, so a range's width is one
    // subtraction.
    Paragraph(const BitmapFont& font, std::u32string text) : text_(std::move(text)), pen_(text_.size() + 1, 0.f) {
        char32_t previous = 0;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            float advance = 0.f;
            if (const BitmapGlyph* glyph = font.glyph(text_[i])) {
                advance = glyph->xadvance + (previous ? font.kerning(previous, text_[i]) : 0.f);
                previous = text_[i];
            }
            pen_[i + 1] = pen_[i] + advance;
        }
    }

    std::size_t size() const { return text_.size(); }
    bool canBreakBefore(std::size_t at) const {
        if (at == 0 || at >= text_.size()) return false;
        const char32_t before = text_[at - 1], here = text_[at];
        if (isSpace(here)) return true;
        // Breaking is refused right after a space, so a gap offers its breaks before its spaces:
        // "ab cd" can break at 2 but not at 3. Closing punctuation never starts a line by this
        // rule.
        return !isSpace(before) && (breaksAnywhere(before) || breaksAnywhere(here)) && !closesPhrase(here);
    }
    // Width of [begin, end) without the spaces at either end.
    float width(std::size_t begin, std::size_t end) const {
        trim(begin, end);
        return end > begin ? pen_[end] - pen_[begin] : 0.f;
    }
    void trim(std::size_t& begin, std::size_t& end) const {
        while (begin < end && isSpace(text_[begin])) ++begin;
        while (end > begin && isSpace(text_[end - 1])) --end;
    }

    // Line ends for `width`, each the furthest break that still fits.
    std::vector<std::size_t> greedy(float maxWidth) const {
        std::vector<std::size_t> ends;
        std::size_t start = 0;
        while (start < text_.size()) {
            // 0 means no break found yet, which is unambiguous because end is at least 1. The end
            // of the text always counts as a candidate, so every round moves start forward and the
            // last entry equals the text's length.
            std::size_t best = 0;
            for (std::size_t end = start + 1; end <= text_.size(); ++end) {
                if (end < text_.size() && !canBreakBefore(end)) continue;
                if (width(start, end) <= maxWidth) best = end;
                else if (best != 0) break;
                else {
                    best = end;  // a word wider than the line stays whole
                    break;
                }
            }
            ends.push_back(best);
            start = best;
        }
        return ends;
    }

    std::u32string join(const std::vector<std::size_t>& ends) const {
        std::u32string out;
        std::size_t start = 0;
        for (std::size_t end : ends) {
            std::size_t b = start, e = end;
            trim(b, e);
            // The newline goes in only once there is text, so leading lines that trim to nothing
            // leave no blank line.
            if (!out.empty()) out += U'\n';
            out += text_.substr(b, e - b);
            start = end;
        }
        return out;
    }

private:
    std::u32string text_;
    std::vector<float> pen_;
};

std::u32string wrapParagraph(const BitmapFont& font, const std::u32string& text, float width) {
    Paragraph paragraph(font, text);
    const std::vector<std::size_t> lines = paragraph.greedy(width);
    // Text that fits comes back untouched, outer spaces included; an empty paragraph has no line
    // ends and also leaves here.
    if (lines.size() <= 1) return text;
    // The narrowest width that still needs no more lines: the lines come out even.
    float low = 0.f, high = width;
    std::vector<std::size_t> best = lines;
    for (int step = 0; step < 16; ++step) {
        const float mid = (low + high) * 0.5f;
        std::vector<std::size_t> tried = paragraph.greedy(mid);
        // With 10 units per character, "aa bb cc dd" at width 80 first splits into "aa bb cc" and
        // "dd". Width 40 needs four lines and is rejected, 60 needs two and is kept, giving "aa
        // bb" and "cc dd".
        if (tried.size() <= lines.size()) {
            high = mid;
            best = std::move(tried);
        } else {
            low = mid;
        }
    }
    return paragraph.join(best);
}

}  // namespace

// Leaves out spaces at both ends and does not split at '\n', so it expects a single line.
float lineWidth(const BitmapFont& font, const std::u32string& line) {
    Paragraph paragraph(font, line);
    return paragraph.width(0, paragraph.size());
}

std::u32string wrapText(const BitmapFont& font, const std::u32string& text, float width) {
    if (width <= 0.f) return text;
    std::u32string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = text.find(U'\n', start);
        const std::u32string paragraph = text.substr(start, newline == std::u32string::npos ? newline : newline - start);
        out += wrapParagraph(font, paragraph, width);
        if (newline == std::u32string::npos) break;
        out += U'\n';
        // After a final '\n' start equals the text's length; substr then gives an empty paragraph,
        // and the trailing newline is preserved.
        start = newline + 1;
    }
    return out;
}

}  // namespace eng
