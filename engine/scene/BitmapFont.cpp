/*
 * Turns the text of a .fnt file into glyph and kerning tables keyed by code point, and converts
 * strings between UTF-8 and code points for looking them up. A load tries the session's cache
 * first, then reads the resource and parses it line by line: each line is split into a tag and
 * text values, and numbers are converted only where a tag needs them. Damaged glyph or kerning
 * entries cost only themselves, while a missing common line or page 0 rejects the font.
 */
#include "engine/scene/BitmapFont.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureLoader.h"

namespace eng {

namespace {

// One line of a .fnt: a tag and key=value pairs; values may be quoted.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
    bool has(const std::string& key) const { return values.count(key) != 0; }
};

// For example, page id=0 file="my font.png" gives the tag page, id as 0 and file as my font.png,
// without the quotes. A quoted value has no escapes, and without its closing quote it runs to the
// end of the line. A repeated key keeps its last value.
FntLine splitLine(const std::string& line) {
    FntLine out;
    std::size_t i = 0, n = line.size();
    auto skipSpace = [&] { while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i; };
    skipSpace();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') out.tag += line[i++];
    while (true) {
        skipSpace();
        if (i >= n) break;
        std::string key;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key += line[i++];
        if (i >= n || line[i] != '=') {
            out.values[key];  // a bare word; kept so the key counts as present
            continue;
        }
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            ++i;
            while (i < n && line[i] != '"') value += line[i++];
            if (i < n) ++i;
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
        }
        out.values[key] = value;
    }
    return out;
}

// Leaves out untouched on failure, so the caller's default stands. The whole value must be a
// number: 12px stops strtod at the p and is refused. Empty text needs its own test, since strtod
// would stop at the terminator there and pass it as 0.
bool number(const FntLine& line, const std::string& key, float& out) {
    auto it = line.values.find(key);
    if (it == line.values.end() || it->second.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    if (*end != '\0') return false;
    out = static_cast<float>(v);
    return true;
}

// Kept by the session: a second game reads its fonts (and their pages) afresh.
struct FontCache {
    std::unordered_map<std::string, RefPtr<BitmapFont>> fonts;
};

std::unordered_map<std::string, RefPtr<BitmapFont>>& fontCache() { return Session::current().keep<FontCache>().fonts; }

// The first code point fills the upper 32 bits, so the pair (65, 86) and its reverse get different
// keys. The cast must come before the shift, as a 32-bit value cannot be shifted by 32.
uint64_t pairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

}  // namespace

// The lead byte tells how many continuation bytes follow, and each adds six bits. E2 82 AC starts
// with 2, becomes 130, then 8364, which is U+20AC.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        uint32_t cp = 0;
        int extra = 0;
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        int taken = 0;
        for (int k = 1; k <= extra; ++k) {
            // The byte that breaks a sequence is not consumed, so it is read afresh: E2 41 gives
            // U+FFFD and then the letter A.
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (s[i + k] & 0x3F);
            ++taken;
        }
        // Smallest code point that needs each number of extra bytes. A longer form than necessary
        // is refused: C0 80 decodes to 0, below 0x80, and yields one U+FFFD.
        static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (taken < extra || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // One replacement for the whole broken sequence, then carry on after it.
            out.push_back(0xFFFD);
            i += static_cast<std::size_t>(taken) + 1;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

// A whole number of the file in [0, most]; a value past an int's range (a damaged file's
// "count=1866666666666666666") would make the conversion itself undefined.
bool wholeInRange(float value, float most) { return value >= 0.f && value <= most; }

// Well below 2^24, up to which a float holds every whole number exactly, so ids survive the trip
// through number().
constexpr float kMostCodePoint = 0x10FFFF;

}  // namespace

BitmapFont* BitmapFont::parse(const std::string& text, const std::string& name) {
    RefPtr<BitmapFont> font = createAutoreleased<BitmapFont>();
    font->name_ = name;
    bool haveCommon = false, havePage = false;
    int declaredChars = -1, badLines = 0;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        FntLine line = splitLine(raw);
        if (line.tag == "common") {
            if (!number(line, "lineHeight", font->lineHeight_) || !number(line, "scaleW", font->scaleW_) ||
                !number(line, "scaleH", font->scaleH_)) {
                logLine("font '%s': line %d: common line lacks lineHeight/scaleW/scaleH", name.c_str(), lineNo);
                return nullptr;
            }
            number(line, "base", font->base_);
            haveCommon = true;
        } else if (line.tag == "page") {
            // Starts at -1 because number() leaves it alone on failure; a page line without an id
            // must not pass for page 0.
            float id = -1;
            if (number(line, "id", id) && id == 0.f && line.has("file") && !line.values["file"].empty()) {
                font->pageFile_ = resourceSibling(name, line.values["file"]);
                havePage = true;
            }
        } else if (line.tag == "chars") {
            float count = 0;
            if (number(line, "count", count) && wholeInRange(count, kMostCodePoint))
                declaredChars = static_cast<int>(count);
        } else if (line.tag == "char") {
            BitmapGlyph g;
            float id = 0;
            // The range test also refuses NaN, which strtod accepts, before the cast to an integer
            // below.
            bool ok = number(line, "id", id) && number(line, "x", g.x) && number(line, "y", g.y) &&
                      number(line, "width", g.width) && number(line, "height", g.height) &&
                      number(line, "xoffset", g.xoffset) && number(line, "yoffset", g.yoffset) &&
                      number(line, "xadvance", g.xadvance) && wholeInRange(id, kMostCodePoint);
            if (!ok) {
                // Only the first broken entry is logged with its line; with three, the line after
                // the loop adds the total.
                if (badLines++ == 0)
                    logLine("font '%s': line %d: incomplete char entry skipped", name.c_str(), lineNo);
                continue;
            }
            g.id = static_cast<uint32_t>(id);
            // A repeated id replaces the earlier glyph, so the count compared at the end is of
            // distinct ids.
            font->glyphs_[g.id] = g;
        } else if (line.tag == "kerning") {
            float first = 0, second = 0, amount = 0;
            if (number(line, "first", first) && number(line, "second", second) && number(line, "amount", amount) &&
                wholeInRange(first, kMostCodePoint) && wholeInRange(second, kMostCodePoint))
                font->kerning_[pairKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] = amount;
        }
    }
    // Tested only after the whole text is read, so the order of the lines does not matter.
    if (!haveCommon || !havePage) {
        logLine("font '%s': not a usable .fnt (missing %s)", name.c_str(), haveCommon ? "page 0" : "common line");
        return nullptr;
    }
    if (badLines > 1) logLine("font '%s': %d incomplete char entries skipped in all", name.c_str(), badLines);
    if (declaredChars >= 0 && static_cast<std::size_t>(declaredChars) != font->glyphs_.size())
        logLine("font '%s': declares %d glyphs, found %zu (truncated file?)", name.c_str(), declaredChars,
                font->glyphs_.size());
    return font.get();
}

BitmapFont* BitmapFont::load(const std::string& fntName) {
    auto& cache = fontCache();
    auto it = cache.find(fntName);
    if (it != cache.end()) return it->second.get();
    std::optional<std::string> text = FileUtils::instance().readResource(fntName);
    if (!text) {
        logLine("font '%s': file not found", fntName.c_str());
        return nullptr;
    }
    BitmapFont* font = parse(*text, fntName);
    // Failures are not remembered, so asking again reads the file and logs again. The cache's
    // reference is what keeps the font loaded between uses.
    if (font) cache[fntName] = font;
    return font;
}

// Drops only the cache's references: a label holding the font keeps it, while the next load builds
// a new object.
void BitmapFont::purgeCache() { fontCache().clear(); }

// The pointer leads into the font's own table, so it must not outlive the font.
const BitmapGlyph* BitmapFont::glyph(uint32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Order matters, and a pair not listed in the file gets 0, meaning no adjustment.
float BitmapFont::kerning(uint32_t first, uint32_t second) const {
    if (kerning_.empty()) return 0.f;
    auto it = kerning_.find(pairKey(first, second));
    return it == kerning_.end() ? 0.f : it->second;
}

// Replacement characters from decodeUtf8 stay, so malformed text does not come back byte for byte.
std::string encodeUtf8(const std::u32string& codes) {
    std::string out;
    for (char32_t c : codes) appendUtf8(out, c);
    return out;
}

}  // namespace eng
