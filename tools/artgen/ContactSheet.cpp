/*
 * Gathers labelled pictures into one list and draws them as a grid, twelve to a row. Atlas frames
 * come first, then loose pictures, font pages and armature previews, and that order is kept on the
 * sheet. The pictures are read back from resourceDir, so the resources must be built before this
 * runs. Each cell gets a checkerboard, the picture shrunk to fit and its label, and the sheet is
 * written once all cells are drawn.
 */
#include "tools/artgen/ContactSheet.h"

#include "tools/artgen/ArmaturePreview.h"
#include "tools/artgen/AtlasReader.h"

#include "tools/artgen/Image.h"
#include "tools/artgen/Pictures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace artgen {

namespace {

// A cell is the thumbnail plus 9 pixels on either side (9 + 150 + 9 = 168); the rows left below it
// hold the label. Changing one size means checking the offsets in buildContactSheet.
constexpr int kCell = 168;
constexpr int kThumb = 150;
constexpr int kColumns = 12;
const char* kLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Entry {
    std::string label;
    Image image;
};

// Frames of one atlas, cut out of their pages by the rectangles of its plist.
void addAtlas(const std::string& resourceDir, const std::string& plist, std::vector<Entry>& out) {
    AtlasPictures atlas = readAtlasPictures(resourceDir, plist);
    for (const auto& [name, frame] : atlas.frames) out.push_back({plist + ": " + name, atlas.cut(frame)});
}

// `y` is the text's baseline, not its top. Drawing stops at the first character that would pass
// maxWidth, so a long name is cut short and stays out of the next cell.
void drawLabel(Image& sheet, FT_Face face, const std::string& text, int x, int y, int maxWidth) {
    int pen = x;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = face->glyph;
        if (pen + int(g->advance.x >> 6) > x + maxWidth) break;
        for (unsigned j = 0; j < g->bitmap.rows; ++j)
            for (unsigned i = 0; i < g->bitmap.width; ++i) {
                int px = pen + g->bitmap_left + int(i), py = y - g->bitmap_top + int(j);
                if (px < 0 || py < 0 || px >= sheet.width || py >= sheet.height) continue;
                uint8_t a = g->bitmap.buffer[int(j) * g->bitmap.pitch + int(i)];
                uint8_t* d = sheet.at(px, py);
                // Mixes towards dark grey 40 by glyph coverage: 250 at coverage 128 becomes 124 +
                // 20 = 144. Alpha is left alone because the sheet is already opaque.
                for (int k = 0; k < 3; ++k) d[k] = uint8_t(d[k] * (255 - a) / 255 + 40 * a / 255);
            }
        pen += int(g->advance.x >> 6);
    }
}

}  // namespace

void buildContactSheet(const std::string& artDir, const std::string& resourceDir, const std::string& outPath) {
    std::vector<Entry> entries;
    addAtlas(resourceDir, "stars.plist", entries);
    addAtlas(resourceDir, "Scenes.plist", entries);
    for (const std::string& name : pictureNames(artDir, "loose"))
        entries.push_back({name, readImage(resourceDir + "/" + name)});
    for (const char* page : {"yellow_num.png", "white_num.png", "zh/font1.png", "en/font1.png"})
        entries.push_back({page, readImage(resourceDir + "/" + page)});

    // Armatures in their settled pose; full-size copies go beside the sheet for a closer look.
    std::string previewDir = std::filesystem::path(outPath).parent_path().string() + "/previews";
    for (auto& preview : renderArmaturePreviews(resourceDir)) {
        // Written before the next line moves the image away.
        writePng(previewDir + "/" + preview.name + ".png", preview.image, 1);
        entries.push_back({preview.name, std::move(preview.image)});
    }

    // Rounds up, so 25 entries get 3 rows.
    int rows = int((entries.size() + kColumns - 1) / kColumns);
    Image sheet(kColumns * kCell, rows * kCell);
    fill(sheet, Rgba{250, 248, 252, 255});
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&ft) || FT_New_Face(ft, kLabelFont, 0, &face)) fail("contact sheet: cannot open the label font");
    FT_Set_Pixel_Sizes(face, 0, 10);
    for (size_t i = 0; i < entries.size(); ++i) {
        int cx = int(i % kColumns) * kCell, cy = int(i / kColumns) * kCell;
        // A checkerboard under each picture shows where it is transparent.
        for (int y = 0; y < kThumb; ++y)
            for (int x = 0; x < kThumb; ++x) {
                uint8_t v = ((x / 8 + y / 8) % 2) ? 200 : 230;
                uint8_t* d = sheet.at(cx + 9 + x, cy + 2 + y);
                d[0] = d[1] = d[2] = v;
            }
        const Image& img = entries[i].image;
        // The cap of 1.0 keeps small pictures at their own size, and max(1, ...) avoids dividing
        // by zero for an empty one. A 300 x 100 picture gets 0.5 and becomes 150 x 50.
        double s = std::min({1.0, double(kThumb) / std::max(1, img.width), double(kThumb) / std::max(1, img.height)});
        // A very thin picture could round down to nothing; at least one pixel is kept.
        int w = std::max(1, int(img.width * s)), h = std::max(1, int(img.height * s));
        Image thumb = s < 1.0 ? resized(img, w, h) : img;
        blendInto(sheet, thumb, cx + 9 + (kThumb - thumb.width) / 2, cy + 2 + (kThumb - thumb.height) / 2);
        std::string label = entries[i].label;
        // Drops the "plist: " prefix that addAtlas put on, leaving the frame's name to fit the
        // narrow cell.
        size_t colon = label.find(": ");
        if (colon != std::string::npos) label = label.substr(colon + 2);
        drawLabel(sheet, face, label, cx + 4, cy + kThumb + 13, kCell - 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    writePng(outPath, sheet, 1);
}

}  // namespace artgen
