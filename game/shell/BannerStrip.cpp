#include "game/shell/BannerStrip.h"

#include <algorithm>

eng::Rect bannerStrip(const eng::Rect& visible) {
    // A phone's banner: a tenth of the screen's height, 100 design units at most.
    const float height = std::min(100.f, visible.size.height * 0.1f);
    return eng::Rect(visible.minX(), visible.minY(), visible.size.width, height);
}
