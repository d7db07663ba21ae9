/*
 * Text is walked one code point at a time, and the first malformed sequence or character that a
 * reader would reject or change makes the answer false; empty text passes.
 */
#include "engine/io/XmlText.h"

namespace eng {

namespace {

// Length of the UTF-8 sequence at text[i] and its code point, or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& point) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // lowest is the smallest value that needs this length: C0 80 decodes to 0, below 0x80, and
        // is refused.
        length = 2, point = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        point = (point << 6) | (byte(i + k) & 0x3F);
    }
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

bool fitsXml(std::string_view text, bool inAttribute) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = 0;
        const std::size_t length = decodeUtf8(text, i, point);
        // isXmlChar accepts a carriage return, so it is excluded here for both text and
        // attributes.
        if (length == 0 || !isXmlChar(point) || point == '\r') return false;
        if (inAttribute && (point == '\t' || point == '\n')) return false;
        i += length;
    }
    return true;
}

}  // namespace eng
