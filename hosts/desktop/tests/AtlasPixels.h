#pragma once
// The build's atlases as the picture tests read them: a frame's pixels by name, and frames
// drawn one over another, to compare a screenshot with what the art itself would give.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Plist.h"
#include "hosts/desktop/tests/Screenshots.h"

namespace shots {

// One atlas of the build's resources, all its pages: a frame's pixel at a point of the frame
// (its top-left origin, y down), composited premultiplied.
class Atlas {
public:
    explicit Atlas(const std::string& plistName) {
        const std::string root = GR_RESOURCE_DIR;
        std::optional<eng::PlistValue> plist = eng::parsePlist(slurp(root + "/" + plistName), plistName);
        if (!plist) return;
        const std::string first = (*plist)["metadata"]["textureFileName"].asString();
        const eng::PlistValue& frames = (*plist)["frames"];
        for (const std::string& name : frames.keys()) {
            std::optional<eng::Rect> r = eng::parsePlistRect(frames[name]["frame"].asString());
            if (!r) continue;
            const std::string page = frames[name]["texture"].asString(first);
            if (!pages_.count(page)) pages_[page] = loadPicture(root + "/" + page);
            if (pages_[page]) frames_[name] = {*r, &*pages_[page]};
        }
    }
    bool has(const std::string& frame) const { return frames_.count(frame) > 0; }
    eng::Size size(const std::string& frame) const { return frames_.at(frame).rect.size; }
    // Premultiplied RGBA of the frame at (x, y) from its top-left; transparent outside it.
    std::array<int, 4> texel(const std::string& frame, float x, float y) const {
        const Frame& f = frames_.at(frame);
        const eng::Rect& r = f.rect;
        if (x < 0 || y < 0 || x >= r.size.width || y >= r.size.height) return {0, 0, 0, 0};
        const int px = static_cast<int>(r.origin.x + x), py = static_cast<int>(r.origin.y + y);
        const uint8_t* p = f.page->image.pixels() + (static_cast<std::size_t>(py) * f.page->image.width + px) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // The mean premultiplied colour of the frame over a square around (x, y): what a picture
    // drawn smaller makes of that spot.
    std::array<int, 4> mean(const std::string& frame, float x, float y, float half) const {
        std::array<int, 4> sum{0, 0, 0, 0};
        int n = 0;
        const int steps = 4;
        for (int j = -steps; j <= steps; ++j)
            for (int i = -steps; i <= steps; ++i) {
                const auto t = texel(frame, x + half * i / steps, y + half * j / steps);
                for (int k = 0; k < 4; ++k) sum[k] += t[k];
                ++n;
            }
        for (int& v : sum) v /= n;
        return sum;
    }

private:
    struct Frame {
        eng::Rect rect;
        const Picture* page;
    };
    std::map<std::string, Frame> frames_;
    std::map<std::string, std::optional<Picture>> pages_;
};

// Frames drawn one over another (premultiplied "over"), the last on top.
inline Rgb composite(const std::vector<std::array<int, 4>>& layers) {
    float r = 0, g = 0, b = 0;
    for (const auto& t : layers) {
        const float keep = 1.f - t[3] / 255.f;
        r = t[0] + r * keep;
        g = t[1] + g * keep;
        b = t[2] + b * keep;
    }
    return {static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)};
}

}  // namespace shots
