// PNG files through libpng: the same bytes as the file holds, and only for files it decodes
// exactly as the fallback does. A wrong byte would show as a wrong colour on every picture;
// a file it wrongly takes would come out colour-corrected on one machine and not another.
// Screenshots written through it read back as the pixels they were made from.
#include <stb_image_write.h>

#include <cstdlib>
#include <sstream>

#include "engine/render/PngCodec.h"
#include "tests/render/RenderFixture.h"

namespace {

uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string bigEndian(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// Straight RGBA with every alpha from 0 to 255 and colours that differ per pixel.
std::vector<uint8_t> testPixels(int w, int h) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size() / 4; ++i) {
        px[i * 4] = static_cast<uint8_t>(i * 7);
        px[i * 4 + 1] = static_cast<uint8_t>(i * 13 + 5);
        px[i * 4 + 2] = static_cast<uint8_t>(255 - i);
        px[i * 4 + 3] = static_cast<uint8_t>(i);
    }
    return px;
}

class PngDecoder : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
#ifndef GR_HAVE_LIBPNG
        GTEST_SKIP() << "built without libpng: the fallback decodes every PNG";
#endif
    }
    // A PNG file as the art tools write it (with the fallback's encoder).
    static std::string encode(int w, int h, const std::vector<uint8_t>& px) {
        std::string bytes;
        auto append = [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        };
        EXPECT_NE(stbi_write_png_to_func(append, &bytes, w, h, 4, px.data(), w * 4), 0);
        return bytes;
    }
    std::string slurp(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(PngDecoder, GivesTheFilesBytesForPicturesOfEveryShape) {
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {16, 16}, {37, 3}, {3, 300}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const std::vector<uint8_t> px = testPixels(s.w, s.h);
        const std::string file = encode(s.w, s.h, px);
        ASSERT_TRUE(eng::pngDecoderTakes(file));
        eng::PngPixels out = eng::decodePng(file);
        ASSERT_NE(out.rgba, nullptr) << out.error;
        EXPECT_EQ(out.width, s.w);
        EXPECT_EQ(out.height, s.h);
        EXPECT_EQ(std::vector<uint8_t>(out.rgba, out.rgba + px.size()), px);
        std::free(out.rgba);
    }
}

// What the game writes (screenshots) it reads back pixel for pixel, in either row order, and
// through the fast path: nothing in the file makes the decoder hand it to the fallback.
TEST_F(PngDecoder, WrittenFilesReadBackAsThePixelsTheyWereMadeFrom) {
    const int w = 37, h = 5;
    const std::vector<uint8_t> px = testPixels(w, h);
    std::vector<uint8_t> upsideDown;
    for (int row = h - 1; row >= 0; --row)
        upsideDown.insert(upsideDown.end(), px.begin() + row * w * 4, px.begin() + (row + 1) * w * 4);
    const struct {
        const char* name;
        const std::vector<uint8_t>& given;
        bool flip;
    } cases[] = {{"top row first", px, false}, {"bottom row first", upsideDown, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (root_ / "shot.png").string();
        ASSERT_TRUE(eng::Image::writePng(path, w, h, c.given.data(), c.flip));
        const std::string file = slurp(path);
        ASSERT_TRUE(eng::pngDecoderTakes(file));
        eng::PngPixels out = eng::decodePng(file);
        ASSERT_NE(out.rgba, nullptr) << out.error;
        EXPECT_EQ(std::vector<uint8_t>(out.rgba, out.rgba + px.size()), px);
        std::free(out.rgba);
    }
    // A folder that is not there: a failure with its reason, not a silent success.
    std::string error;
    EXPECT_FALSE(eng::encodePngFile((root_ / "missing" / "shot.png").string(), w, h, px.data(), false, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(eng::Image::writePng((root_ / "missing" / "shot.png").string(), w, h, px.data()));
}

TEST_F(PngDecoder, LeavesToTheFallbackWhatItWouldColourCorrectOrCannotRead) {
    const std::string file = encode(4, 4, testPixels(4, 4));
    const std::string afterHeader = file.substr(0, 8 + 25), rest = file.substr(8 + 25);
    std::string sixteenBit = file;
    sixteenBit[8 + 8 + 8] = 16;  // the header's bit depth
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"gamma chunk", afterHeader + chunk("gAMA", bigEndian(45455)) + rest},
        {"colour profile", afterHeader + chunk("iCCP", std::string("p\0\0", 3)) + rest},
        {"chromaticities", afterHeader + chunk("cHRM", std::string(32, '\1')) + rest},
        {"16-bit samples", sixteenBit},
        {"a JPEG", std::string("\xff\xd8\xff\xe0", 4) + std::string(64, '\0')},
        {"the signature alone", file.substr(0, 8)},
        {"a chunk longer than the file", file.substr(0, 8 + 25) + bigEndian(1u << 30) + "tEXt"},
    };
    for (const auto& c : cases) EXPECT_FALSE(eng::pngDecoderTakes(c.bytes)) << c.name;
    // A harmless extra chunk does not change the colours.
    EXPECT_TRUE(eng::pngDecoderTakes(afterHeader + chunk("tEXt", std::string("a\0b", 3)) + rest));
}

TEST_F(PngDecoder, DamagedFilesFailWithAReasonInsteadOfAPicture) {
    const std::string file = encode(64, 64, testPixels(64, 64));
    std::string huge = file;
    // A header claiming 100000 x 100000, with a correct checksum.
    huge.replace(8, 25, chunk("IHDR", bigEndian(100000) + bigEndian(100000) + file.substr(8 + 8 + 8, 5)));
    const struct {
        const char* name;
        std::string bytes;
        const char* error;  // the reason given, when it is ours
    } cases[] = {
        {"cut in the pixels", file.substr(0, file.size() / 2), ""},
        {"wrong header checksum", file.substr(0, 29) + "\xde\xad\xbe\xef" + file.substr(33), ""},
        {"too large", huge, "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(eng::pngDecoderTakes(c.bytes));
        eng::PngPixels out = eng::decodePng(c.bytes);
        EXPECT_EQ(out.rgba, nullptr);
        EXPECT_FALSE(out.error.empty());
        EXPECT_NE(out.error.find(c.error), std::string::npos) << out.error;
        EXPECT_FALSE(eng::Image::decode(c.bytes, c.name).has_value());
    }
}

}  // namespace
