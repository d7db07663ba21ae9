/*
 * Keeps pictures as tightly packed RGBA bytes and does the pixel and file work on them. A picture
 * is decoded by stb or filled by a caller, then copied, blended or resized in memory, and is
 * encoded into a string before anything touches the disk. Both encoders hand that string to
 * writeFileIfChanged, which compares it with the old file. Errors end in fail, which stops the
 * process, so callers get no error code to check. The one piece of global state used here is stb's
 * PNG compression level.
 */
#include "tools/artgen/Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace artgen {

void fail(const std::string& message) {
    std::fprintf(stderr, "artgen: %s\n", message.c_str());
    // exit does not unwind the stack, so destructors of the callers' local objects do not run;
    // nothing may rely on them for cleaning up.
    std::exit(1);
}

void copyInto(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.height; ++j) {
        int dy = y + j;
        // Clipping is done pixel by pixel, so x and y may be negative and src may be larger than
        // dst: with x = -2 the first two source columns are dropped.
        if (dy < 0 || dy >= dst.height) continue;
        for (int i = 0; i < src.width; ++i) {
            int dx = x + i;
            if (dx < 0 || dx >= dst.width) continue;
            std::copy_n(src.at(i, j), 4, dst.at(dx, dy));
        }
    }
}

void blendPixel(uint8_t* d, const uint8_t* s) {
    // Leaving early here also keeps sa above zero further down, so the division by oa cannot be by
    // zero.
    if (s[3] == 0) return;
    if (s[3] == 255) {
        std::copy_n(s, 4, d);
        return;
    }
    float sa = s[3] / 255.f, da = d[3] / 255.f;
    // Straight alpha needs the colours weighted by coverage and divided by the total again. Value
    // 200 at alpha 128 over an opaque 100: sa is 0.502, oa is 1, and the result is 150.
    float oa = sa + da * (1.f - sa);
    for (int k = 0; k < 3; ++k) {
        float c = (s[k] * sa + d[k] * da * (1.f - sa)) / oa;
        d[k] = uint8_t(std::clamp(c + 0.5f, 0.f, 255.f));
    }
    d[3] = uint8_t(std::clamp(oa * 255.f + 0.5f, 0.f, 255.f));
}

void blendInto(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.height; ++j) {
        int dy = y + j;
        if (dy < 0 || dy >= dst.height) continue;
        for (int i = 0; i < src.width; ++i) {
            int dx = x + i;
            if (dx < 0 || dx >= dst.width) continue;
            blendPixel(dst.at(dx, dy), src.at(i, j));
        }
    }
}

Image resized(const Image& src, int w, int h) {
    Image out(w, h);
    if (src.empty() || w <= 0 || h <= 0) return out;
    for (int y = 0; y < h; ++y) {
        // Integer box edges meet without gap or overlap when shrinking: 5 source rows to 2 give
        // 0..2 and 2..5. When enlarging, the max keeps a box one pixel wide, which makes it a
        // nearest lookup and keeps n above zero.
        int y0 = y * src.height / h, y1 = std::max(y0 + 1, (y + 1) * src.height / h);
        for (int x = 0; x < w; ++x) {
            int x0 = x * src.width / w, x1 = std::max(x0 + 1, (x + 1) * src.width / w);
            // Average in premultiplied form so transparent edges do not darken.
            double acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i) {
                    const uint8_t* p = src.at(i, j);
                    double a = p[3] / 255.0;
                    acc[0] += p[0] * a;
                    acc[1] += p[1] * a;
                    acc[2] += p[2] * a;
                    acc[3] += a;
                    ++n;
                }
            uint8_t* d = out.at(x, y);
            // With no coverage in the box there is nothing to divide by, and the colour stays at
            // the zeros the constructor wrote.
            if (acc[3] > 0) {
                for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::clamp(acc[k] / acc[3] + 0.5, 0.0, 255.0));
            }
            // Alpha is averaged over the whole box, while colour was divided by the covered part
            // alone: one opaque red pixel among three clear ones stays red 255 with alpha 64.
            d[3] = uint8_t(std::clamp(acc[3] / n * 255.0 + 0.5, 0.0, 255.0));
        }
    }
    return out;
}

void fill(Image& img, Rgba c) {
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = c.r;
        img.pixels[i + 1] = c.g;
        img.pixels[i + 2] = c.b;
        img.pixels[i + 3] = c.a;
    }
}

namespace {
// stb may deliver the encoded data in several pieces, so each call appends to the string passed as
// context.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}
}  // namespace

void writePng(const std::string& path, const Image& img, int effort) {
    // The level is global to stb, so it is set before each encode and does not carry over from an
    // earlier call.
    stbi_write_png_compression_level = effort;
    std::string bytes;
    if (!stbi_write_png_to_func(appendBytes, &bytes, img.width, img.height, 4, img.pixels.data(), img.width * 4))
        fail("cannot encode " + path);
    writeFileIfChanged(path, bytes);
}

void writeJpg(const std::string& path, const Image& img, int quality) {
    // JPEG has no alpha: flatten over white so soft edges stay light.
    std::vector<uint8_t> rgb(size_t(img.width) * size_t(img.height) * 3);
    for (size_t i = 0, j = 0; i < img.pixels.size(); i += 4, j += 3) {
        float a = img.pixels[i + 3] / 255.f;
        // The blend cannot pass 255, so adding 0.5 before the cast rounds without a clamp.
        for (int k = 0; k < 3; ++k) rgb[j + size_t(k)] = uint8_t(img.pixels[i + size_t(k)] * a + 255.f * (1.f - a) + 0.5f);
    }
    std::string bytes;
    if (!stbi_write_jpg_to_func(appendBytes, &bytes, img.width, img.height, 3, rgb.data(), quality))
        fail("cannot encode " + path);
    writeFileIfChanged(path, bytes);
}

Image readImage(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so the buffer matches the size of
    // img.pixels; n receives the file's own channel count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) fail("cannot read picture " + path);
    Image img(w, h);
    std::copy_n(data, img.pixels.size(), img.pixels.begin());
    stbi_image_free(data);
    return img;
}

void makeParentDirs(const std::string& path) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
}

void writeFileIfChanged(const std::string& path, const std::string& bytes) {
    makeParentDirs(path);
    {
        // The inner block closes this reader before the rename below, which some platforms refuse
        // while the target is open.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == bytes) return;
        }
    }
    // Writing to a neighbouring file keeps the target whole until the bytes are out, and the same
    // folder lets the rename replace it in one step.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) fail("cannot write " + path);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) fail("cannot write " + path);
    }
    std::filesystem::rename(tmp, path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Rgba parseColour(const std::string& hex, const std::string& where) {
    // This test also guards stoul, which would throw on text without digits; the short form #rgb
    // is refused by its length.
    if (hex.size() != 7 || hex[0] != '#' || hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        fail(where + ": colour must look like #rrggbb, got " + hex);
    auto v = std::stoul(hex.substr(1), nullptr, 16);
    // The casts keep the low eight bits: ff8000 gives 255, then ff80 cut to 128, then 0.
    return Rgba{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
}

}  // namespace artgen
