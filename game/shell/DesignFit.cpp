#include "game/shell/DesignFit.h"

eng::Size designSizeForFrame(eng::Size frame) {
    float sx = frame.width / kReferenceWidth;
    float sy = frame.height / kReferenceHeight;
    if (sx <= 0.0f || sy <= 0.0f) return {kReferenceWidth, kReferenceHeight};
    // A 1080 × 1920 frame: sx 1.6875, sy 2, r about 1.185, giving roughly 758 × 1138.
    float r = sx > sy ? sx / sy : sy / sx;
    return {kReferenceWidth * r, kReferenceHeight * r};
}

float extraHeight(const eng::Rect& visible) {
    if (visible.size.width <= 0.f) return 0.f;
    const float reference = kReferenceHeight * visible.size.width / kReferenceWidth;
    // Less than a unit is rounding in the fit, not a taller frame: the reference picture stays.
    return visible.size.height > reference + 0.5f ? visible.size.height - reference : 0.f;
}
