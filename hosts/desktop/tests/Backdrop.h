#pragma once
// What a game screen shows where nothing is drawn over its backdrop: the backdrop picture,
// stretched over the visible area as the screen lays it, sampled at a screenshot's pixel.
// The picture tests compare against it to tell empty space from content.
#include <json/json.h>

#include <cmath>
#include <string>

#include "hosts/desktop/tests/Screenshots.h"

namespace shots {

// A pixel further than this from what lies behind it (on any channel) is content.
constexpr int kContentTolerance = 12;

// How a screen lays its backdrop: the picture stretched over the visible area, times
// `overfill` on each side of its centre (the result screen's is 2 % larger than the screen).
struct Backdrop {
    std::string picture;
    float overfill = 0.f;
};
inline Backdrop backdropOf(const std::string& scene) {
    if (scene == "MainSceneLayer") return {"bg1.jpg", 0.f};
    if (scene == "Resultlayer") return {"bg2.jpg", 0.02f};
    return {"bg2.jpg", 0.f};
}

// The backdrop's colour at a frame pixel: the picture bilinearly sampled where the screen's
// stretch puts that pixel's centre (a frame that fills the window).
class BackdropSampler {
public:
    BackdropSampler(const Picture& picture, const Json::Value& view, float overfill)
        : picture_(picture), visible_(rectOf(view["visible"])), scale_(view["scale"].asFloat()), overfill_(overfill) {}

    Rgb at(int x, int y) const {
        const float w = static_cast<float>(picture_.image.width), h = static_cast<float>(picture_.image.height);
        // Design point of the pixel's centre, then the picture's texel (top-left origin).
        const float dx = visible_.minX() + (x + 0.5f) / scale_, dy = visible_.maxY() - (y + 0.5f) / scale_;
        const float sx = visible_.size.width / w + overfill_, sy = visible_.size.height / h + overfill_;
        const float tx = (dx - visible_.midX()) / sx + w * 0.5f - 0.5f;
        const float ty = (visible_.midY() - dy) / sy + h * 0.5f - 0.5f;
        const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
        const float fx = tx - x0, fy = ty - y0;
        auto mix = [&](int k) {
            auto c = [&](int px, int py) {
                const Rgb v = picture_.at(px, py);
                return k == 0 ? v.r : k == 1 ? v.g : v.b;
            };
            const float top = c(x0, y0) * (1 - fx) + c(x0 + 1, y0) * fx;
            const float bottom = c(x0, y0 + 1) * (1 - fx) + c(x0 + 1, y0 + 1) * fx;
            return static_cast<int>(std::lround(top * (1 - fy) + bottom * fy));
        };
        return {mix(0), mix(1), mix(2)};
    }

private:
    const Picture& picture_;
    eng::Rect visible_;
    float scale_;
    float overfill_;
};

}  // namespace shots
