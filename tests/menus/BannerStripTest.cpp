// A popup's panel keeps clear of the banner's strip only where the host shows banners: a host
// that says it shows none (the desktop and the browser without an ad network) gets the strip
// back, and the panel stays where the popup put it.
#include <optional>
#include <string>

#include "engine/armature/Armature.h"
#include "engine/core/Ref.h"
#include "game/screens/ModalPopup.h"
#include "game/shell/BannerStrip.h"
#include "game/shell/VisibleRect.h"
#include "tests/menus/MenuSession.h"

namespace {

// What every popup calls on its panel, reached from outside.
struct PanelPlacer : ModalPopup {
    using ModalPopup::keepClearOfBanner;
};

class BannerStrip : public MenuSession, public ::testing::WithParamInterface<std::optional<int>> {};

TEST_P(BannerStrip, APanelIsLiftedOnlyWhereTheHostShowsBanners) {
    // The parameter is hasBannerAd's answer; none: the host has no such method.
    if (GetParam()) recordHostCall("hasBannerAd", "()I", eng::HostValue::integer(*GetParam()));
    boot();
    const bool banner = !GetParam() || *GetParam() != 0;
    // The shop's panel put low on the screen, its bottom inside the banner's strip.
    eng::RefPtr<eng::Armature> panel(eng::Armature::create("popup_buy"));
    ASSERT_TRUE(panel);
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const float low = visible.minY() + panel->boundingBox().size.height * 0.5f;
    panel->setPosition({visible.midX(), low});
    ASSERT_LT(panel->boundingBox().minY(), bannerStrip(visible).maxY());

    PanelPlacer::keepClearOfBanner(panel.get());
    if (banner) {
        EXPECT_GE(panel->boundingBox().minY(), bannerStrip(visible).maxY()) << "lifted clear of the banner";
    } else {
        EXPECT_FLOAT_EQ(panel->getPositionY(), low) << "no banner: the panel stays where it was put";
    }
}

INSTANTIATE_TEST_SUITE_P(HostAnswers, BannerStrip,
                         ::testing::Values(std::optional<int>(0), std::optional<int>(1), std::optional<int>()),
                         [](const auto& info) {
                             return info.param ? "answers" + std::to_string(*info.param) : std::string("noMethod");
                         });

}  // namespace
