#pragma once
// What the tests that look at the desktop window's screenshots share: a decoded picture and
// its pixels, the file and dump helpers, and where a design point lands in a screenshot.
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "game/shell/Letterbox.h"

namespace shots {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline int distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline eng::Rect rectOf(const Json::Value& v) {
    return eng::Rect(v[0].asFloat(), v[1].asFloat(), v[2].asFloat(), v[3].asFloat());
}

// A decoded picture (premultiplied; screenshots are opaque, so the same as straight).
struct Picture {
    eng::Image image;
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, image.width - 1);
        y = std::clamp(y, 0, image.height - 1);
        const uint8_t* p = image.pixels() + (static_cast<std::size_t>(y) * image.width + x) * 4;
        return {p[0], p[1], p[2]};
    }
    // The mean of the (2r+1)² pixels around a point: what filtering makes of a spot.
    Rgb around(float fx, float fy, int r) const {
        const int x = static_cast<int>(std::lround(fx)), y = static_cast<int>(std::lround(fy));
        Rgb sum;
        int n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const Rgb c = at(x + dx, y + dy);
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
                ++n;
            }
        return {sum.r / n, sum.g / n, sum.b / n};
    }
};

inline std::optional<Picture> loadPicture(const std::string& path) {
    std::optional<std::string> bytes = eng::FileUtils::readFile(path);
    if (!bytes) return std::nullopt;
    std::optional<eng::Image> image = eng::Image::decode(*bytes, path);
    if (!image) return std::nullopt;
    return Picture{std::move(*image)};
}

// Where a design point lands in the screenshot, as the runtime letterboxes the frame.
struct Mapping {
    eng::Rect visible;
    float scale = 1.f;  // frame pixels per design unit
    eng::Size frame;
    Letterbox box;

    Mapping(const Json::Value& view, eng::Size window) {
        frame = eng::Size(view["frame"][0].asFloat(), view["frame"][1].asFloat());
        visible = rectOf(view["visible"]);
        scale = view["scale"].asFloat();
        box = Letterbox::fit(frame, window);
    }
    eng::Vec2 operator()(eng::Vec2 design) const {
        const float fx = (design.x - visible.minX()) * scale, fy = frame.height - (design.y - visible.minY()) * scale;
        return {box.area.origin.x + fx * box.scale, box.area.origin.y + fy * box.scale};
    }
    float pixelsPerUnit() const { return scale * box.scale; }
};


// The states a script's `dump` lines printed into a window's log, in order.
inline std::vector<Json::Value> dumpsIn(const std::string& log) {
    std::vector<Json::Value> dumps;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("dump ", 0) != 0) continue;
        Json::Value v;
        std::istringstream json(line.substr(5));
        Json::CharReaderBuilder builder;
        std::string errors;
        if (Json::parseFromStream(builder, json, &v, &errors)) dumps.push_back(v);
    }
    return dumps;
}

}  // namespace shots
