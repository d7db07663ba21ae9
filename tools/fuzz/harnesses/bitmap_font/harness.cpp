// The bitmap-font reader (.fnt text) and the UTF-8 decoding every label's text goes
// through: the font file and a text (split at a line "%%text%%"); the text's glyphs and
// kerning pairs are looked up as a label would, and its code points survive a round trip.
#include "tools/fuzz/harnesses/Harness.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/BitmapFont.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [file, text] = harness::split(harness::text(data, size), "\n%%text%%\n");
    const std::u32string codes = eng::decodeUtf8(text);
    if (eng::decodeUtf8(eng::encodeUtf8(codes)) != codes) harness::broken("code points changed in a round trip");
    // Autoreleased, as every engine object: the pool is drained after each input, as a frame does.
    if (eng::BitmapFont* font = eng::BitmapFont::parse(file, "fuzz.fnt")) {
        uint32_t previous = 0;
        for (char32_t code : codes) {
            if (const eng::BitmapGlyph* glyph = font->glyph(code)) (void)(glyph->xadvance + glyph->width);
            (void)font->kerning(previous, code);
            previous = code;
        }
    }
    eng::AutoreleasePool::instance().drain();
    return 0;
}
