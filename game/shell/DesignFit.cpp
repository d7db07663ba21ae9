/*
 * Scales the reference area to suit a frame's shape.
 */
#include "game/shell/DesignFit.h"

eng::Size designSizeForFrame(eng::Size frame) {
    float sx = frame.width / kReferenceWidth;
    float sy = frame.height / kReferenceHeight;
    if (sx <= 0.0f || sy <= 0.0f) return {kReferenceWidth, kReferenceHeight};
    // A 1080 × 1920 frame: sx 1.6875, sy 2, r about 1.185, giving roughly 758 × 1138.
    float r = sx > sy ? sx / sy : sy / sx;
    return {kReferenceWidth * r, kReferenceHeight * r};
}
