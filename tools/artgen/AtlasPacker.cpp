/*
 * Lays named images out on texture pages and describes the result in a plist. writeAtlas assigns
 * frames to pages, and writePage packs each page, records the rectangles under the frames' own
 * indexes, spreads their edges into the padding and saves the picture. Pages of an earlier layout
 * are then removed, and the plist is written last from the rectangles gathered on the way.
 */
#include "tools/artgen/AtlasPacker.h"

#include "tools/artgen/Plist.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <filesystem>

namespace artgen {

// The returned rectangles follow the order of `sizes` and leave the padding out; pageW and pageH
// are set on success.
std::vector<PackedRect> packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int& pageW, int& pageH) {
    // Try pages by growing area; the first that holds everything wins, so the result
    // depends only on the frame sizes and their order.
    std::vector<std::pair<int, int>> pages;
    // Sides are powers of two from 64 up, and neither is more than twice the other: width 128 is
    // tried with heights 64, 128 and 256.
    for (int w = 64; w <= kMaxPageWidth; w *= 2)
        for (int h = w / 2; h <= w * 2 && h <= kMaxPageHeight; h *= 2)
            if (h >= 64) pages.emplace_back(w, h);
    // Equal areas are settled by width, so 64 x 128 comes before 128 x 64. The 1LL makes the
    // product 64 bits wide before it can overflow an int.
    std::stable_sort(pages.begin(), pages.end(), [](auto a, auto b) {
        long long aa = 1LL * a.first * a.second, bb = 1LL * b.first * b.second;
        return aa != bb ? aa < bb : a.first < b.first;
    });
    for (auto [w, h] : pages) {
        // Built anew for each page, because the packer writes its positions into them. The id
        // carries the input index through the packing, and a 30 x 20 frame with padding 1 asks for
        // 32 x 22.
        std::vector<stbrp_rect> rects(sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            rects[i].id = int(i);
            rects[i].w = sizes[i].first + 2 * padding;
            rects[i].h = sizes[i].second + 2 * padding;
        }
        // One node per column of the page lets the packer work at full pixel precision.
        std::vector<stbrp_node> nodes(static_cast<size_t>(w));
        stbrp_context ctx;
        stbrp_init_target(&ctx, w, h, nodes.data(), w);
        stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BF_sortHeight);  // best fit wastes less of the page
        // Zero means at least one rectangle found no place, so the next larger page is tried.
        if (!stbrp_pack_rects(&ctx, rects.data(), int(rects.size()))) continue;
        std::vector<PackedRect> out(sizes.size());
        for (const auto& r : rects)
            out[size_t(r.id)] = {r.x + padding, r.y + padding, sizes[size_t(r.id)].first, sizes[size_t(r.id)].second};
        pageW = w;
        pageH = h;
        return out;
    }
    fail("frames do not fit a " + std::to_string(kMaxPageWidth) + " x " + std::to_string(kMaxPageHeight) +
         " page: move some to another page in art/pages.json");
}

// Repeats the border pixels outward, so that filtered sampling at a frame's edge meets its own
// colour and not a neighbour's. The frame must already be on the page. With x = 1 and w = 30,
// column 0 copies column 1 and column 31 copies column 30; corners take the nearest corner pixel.
void extrudeEdges(Image& page, const PackedRect& r, int padding) {
    // An empty frame has no edge to repeat, and std::clamp is undefined when its upper bound lies
    // below the lower one.
    if (r.w <= 0 || r.h <= 0) return;
    for (int y = r.y - padding; y < r.y + r.h + padding; ++y) {
        if (y < 0 || y >= page.height) continue;
        const int sy = std::clamp(y, r.y, r.y + r.h - 1);
        for (int x = r.x - padding; x < r.x + r.w + padding; ++x) {
            if (x < 0 || x >= page.width) continue;
            const bool inside = y >= r.y && y < r.y + r.h && x >= r.x && x < r.x + r.w;
            if (inside) continue;
            const int sx = std::clamp(x, r.x, r.x + r.w - 1);
            std::copy_n(page.at(sx, sy), 4, page.at(x, y));
        }
    }
}

namespace {

struct PlacedPage {
    int width = 0, height = 0;
};

bool isBlank(const Image& image) {
    // Starts at the first alpha byte and steps by whole RGBA pixels, so colour left under full
    // transparency does not count.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 0) return false;
    return true;
}

std::string rectText(const PackedRect& r) {
    return "{{" + std::to_string(r.x) + "," + std::to_string(r.y) + "},{" + std::to_string(r.w) + "," +
           std::to_string(r.h) + "}}";
}

// Packs the frames of one page, writes its picture and fills in their rectangles.
PlacedPage writePage(const std::vector<NamedImage>& frames, const std::vector<size_t>& onPage, const std::string& path,
                     std::vector<PackedRect>& rects) {
    constexpr int kPadding = 1;
    std::vector<std::pair<int, int>> sizes;
    for (size_t i : onPage) sizes.emplace_back(frames[i].image.width, frames[i].image.height);
    PlacedPage placed;
    std::vector<PackedRect> packed = packRects(sizes, kPadding, placed.width, placed.height);
    Image page(placed.width, placed.height);
    for (size_t k = 0; k < onPage.size(); ++k) {
        // packed follows the order on this page, rects that of the whole frame list: with onPage =
        // {2, 5}, packed[1] belongs to rects[5].
        rects[onPage[k]] = packed[k];
        copyInto(page, frames[onPage[k]].image, packed[k].x, packed[k].y);
        extrudeEdges(page, packed[k], kPadding);
    }
    writePng(path, page);
    return placed;
}

// Pages an earlier layout wrote and this one does not: the web build ships (and decodes)
// every picture of the resource folder, so a stale page would cost a download and memory.
void removeOldPages(const std::vector<PageRecipe>& pages, const std::string& outDir, const std::string& baseName) {
    namespace fs = std::filesystem;
    // With an error code in place of exceptions, a folder that cannot be opened simply yields no
    // entries.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(outDir, ec)) {
        const std::string name = entry.path().filename().string();
        // The prefix with its dash keeps other atlases' pictures out of reach: for "Scenes", a
        // file "stars-0.png" is passed over.
        if (name.rfind(baseName + "-", 0) != 0 || entry.path().extension() != ".png") continue;
        bool current = std::any_of(pages.begin(), pages.end(), [&](const PageRecipe& p) { return p.picture == name; });
        if (!current) fs::remove(entry.path(), ec);
    }
}

}  // namespace

void writeAtlas(const std::vector<NamedImage>& frames, const std::vector<PageRecipe>& pages, const std::string& outDir,
                const std::string& baseName) {
    std::vector<size_t> pageOf = assignPages(frames, pages);
    std::vector<PackedRect> rects(frames.size());
    std::vector<PlacedPage> placed;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<size_t> onPage;
        for (size_t i = 0; i < frames.size(); ++i)
            if (pageOf[i] == p) onPage.push_back(i);
        if (onPage.empty()) fail(baseName + ": page " + pages[p].picture + " would be empty");
        placed.push_back(writePage(frames, onPage, outDir + "/" + pages[p].picture, rects));
    }
    removeOldPages(pages, outDir, baseName);

    // Frames listed by name so the plist reads the same whatever order the recipes use.
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indexes and not the frames, because rects and pageOf are addressed by the original
    // positions.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].name < frames[b].name; });

    PlistWriter p;
    p.beginDict();
    p.beginDict("frames");
    for (size_t i : order) {
        const PackedRect& r = rects[i];
        p.beginDict(frames[i].name);
        p.string("frame", rectText(r));
        // Frames are packed whole and unturned, hence the zero offset and a source size equal to
        // the packed one.
        p.string("offset", "{0,0}");
        p.boolean("rotated", false);
        p.string("sourceSize", "{" + std::to_string(r.w) + "," + std::to_string(r.h) + "}");
        // Frames on the first page carry no texture entry; they belong to the picture named in the
        // metadata below, whose size entry is that page's too.
        if (pageOf[i] != 0) p.string("texture", pages[pageOf[i]].picture);
        if (isBlank(frames[i].image)) p.boolean("blank", true);
        p.endDict();
    }
    p.endDict();
    p.beginDict("metadata");
    p.integer("format", 2);
    p.string("textureFileName", pages.front().picture);
    p.string("size", "{" + std::to_string(placed.front().width) + "," + std::to_string(placed.front().height) + "}");
    p.endDict();
    p.endDict();
    writeFileIfChanged(outDir + "/" + baseName + ".plist", p.finish());
}

}  // namespace artgen
