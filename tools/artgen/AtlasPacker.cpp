#include "tools/artgen/AtlasPacker.h"

#include "tools/artgen/Plist.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>

namespace artgen {

std::vector<PackedRect> packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int& pageW, int& pageH) {
    // Try pages by growing area; the first that holds everything wins, so the result
    // depends only on the frame sizes and their order.
    std::vector<std::pair<int, int>> pages;
    for (int w = 64; w <= 4096; w *= 2)
        for (int h = w / 2; h <= w * 2 && h <= 4096; h *= 2)
            if (h >= 64) pages.emplace_back(w, h);
    std::stable_sort(pages.begin(), pages.end(), [](auto a, auto b) {
        long long aa = 1LL * a.first * a.second, bb = 1LL * b.first * b.second;
        return aa != bb ? aa < bb : a.first < b.first;
    });
    for (auto [w, h] : pages) {
        std::vector<stbrp_rect> rects(sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            rects[i].id = int(i);
            rects[i].w = sizes[i].first + 2 * padding;
            rects[i].h = sizes[i].second + 2 * padding;
        }
        std::vector<stbrp_node> nodes(static_cast<size_t>(w));
        stbrp_context ctx;
        stbrp_init_target(&ctx, w, h, nodes.data(), w);
        stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BF_sortHeight);  // best fit wastes less of the page
        if (!stbrp_pack_rects(&ctx, rects.data(), int(rects.size()))) continue;
        std::vector<PackedRect> out(sizes.size());
        for (const auto& r : rects)
            out[size_t(r.id)] = {r.x + padding, r.y + padding, sizes[size_t(r.id)].first, sizes[size_t(r.id)].second};
        pageW = w;
        pageH = h;
        return out;
    }
    fail("frames do not fit a 4096 x 4096 page");
}

void extrudeEdges(Image& page, const PackedRect& r, int padding) {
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

void writeAtlas(const std::vector<NamedImage>& frames, const std::string& outDir, const std::string& baseName) {
    std::vector<std::pair<int, int>> sizes;
    for (const auto& f : frames) sizes.emplace_back(f.image.width, f.image.height);
    int pageW = 0, pageH = 0;
    constexpr int kPadding = 1;
    std::vector<PackedRect> rects = packRects(sizes, kPadding, pageW, pageH);

    Image page(pageW, pageH);
    for (size_t i = 0; i < frames.size(); ++i) {
        copyInto(page, frames[i].image, rects[i].x, rects[i].y);
        extrudeEdges(page, rects[i], kPadding);
    }
    writePng(outDir + "/" + baseName + ".png", page);

    // Frames listed by name so the plist reads the same whatever order the recipes use.
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].name < frames[b].name; });

    PlistWriter p;
    p.beginDict();
    p.beginDict("frames");
    for (size_t i : order) {
        const PackedRect& r = rects[i];
        p.beginDict(frames[i].name);
        p.string("frame", "{{" + std::to_string(r.x) + "," + std::to_string(r.y) + "},{" + std::to_string(r.w) + "," +
                              std::to_string(r.h) + "}}");
        p.string("offset", "{0,0}");
        p.boolean("rotated", false);
        p.string("sourceSize", "{" + std::to_string(r.w) + "," + std::to_string(r.h) + "}");
        p.endDict();
    }
    p.endDict();
    p.beginDict("metadata");
    p.integer("format", 2);
    p.string("textureFileName", baseName + ".png");
    p.string("size", "{" + std::to_string(pageW) + "," + std::to_string(pageH) + "}");
    p.endDict();
    p.endDict();
    writeFileIfChanged(outDir + "/" + baseName + ".plist", p.finish());
}

}  // namespace artgen
