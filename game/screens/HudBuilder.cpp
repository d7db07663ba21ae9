#include "game/screens/HudBuilder.h"

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Sprite.h"
#include "game/board/BoardGeometry.h"
#include "game/screens/BoneBox.h"
#include "game/shell/DesignFit.h"
#include "game/shell/VisibleRect.h"

eng::Sprite* addScreenBackground(eng::Node* parent, const std::string& picture, int z) {
    eng::Sprite* background = eng::Sprite::create(picture);
    if (!background) return nullptr;
    const eng::Rect visible = VisibleRect::getVisibleRect();
    background->setAnchorPoint({0.f, 0.f});
    background->setPosition(visible.origin);
    const eng::Size size = background->getContentSize();
    if (size.width > 0.f) background->setScaleX(visible.size.width / size.width);
    if (size.height > 0.f) background->setScaleY(visible.size.height / size.height);
    parent->addChild(background, z);
    return background;
}

namespace {
// A bar without a width keeps scale 1 instead of dividing by zero; one 320 wide on a 640 wide view
// gets 2.
float widthScale(eng::Armature* bar) {
    const float width = bar->getContentSize().width;
    return width > 0.f ? VisibleRect::getVisibleRect().size.width / width : 1.f;
}
}  // namespace

eng::Armature* addTopBar(eng::Node* parent, const std::string& name, int z) {
    eng::Armature* bar = eng::Armature::create(name);
    if (!bar) return nullptr;
    const eng::Rect visible = VisibleRect::getVisibleRect();
    bar->setScale(widthScale(bar));
    bar->setAnchorPoint({0.f, 1.f});
    bar->setPosition({visible.minX(), visible.maxY()});
    // The stage-clear badge's box hangs below the bar, beside the info line: in a taller
    // frame it stays there, by the board, as the line does.
    if (eng::Bone* badge = bar->getBone("box_congrats"))
        badge->setLayoutShift({0.f, -extraHeight(visible) / bar->getScaleY()});
    parent->addChild(bar, z);
    return bar;
}

eng::Armature* addBottomBar(eng::Node* parent, const std::string& name, int z, float* barScale) {
    // Written before the bar is created, so the caller has a usable factor even when null comes
    // back.
    if (barScale) *barScale = 1.f;
    eng::Armature* bar = eng::Armature::create(name);
    if (!bar) return nullptr;
    const float scale = widthScale(bar);
    if (barScale) *barScale = scale;
    bar->setScale(scale);
    bar->setAnchorPoint({0.f, 0.f});
    bar->setPosition(VisibleRect::getVisibleRect().origin);
    parent->addChild(bar, z);
    return bar;
}

namespace {
float hemOf(eng::Armature* topBar) {
    // The bar's picture, not its box bones: one of them hangs below it.
    const eng::Rect bar = boneBox(topBar, "bg_top");
    return bar.size.height > 0.f ? bar.minY() : VisibleRect::getVisibleRect().maxY();
}
}  // namespace

eng::Rect tallBand(eng::Armature* topBar) {
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const float hem = hemOf(topBar), extra = extraHeight(visible);
    return eng::Rect(visible.minX(), hem - extra, visible.size.width, extra);
}

eng::Rect infoLineRoom(eng::Armature* topBar, float leftEdge, float rightEdge) {
    constexpr float kMargin = 8.f;  // off the board and the bar
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const float boardTop = visible.minY() + board_geometry::kBottomMargin + 10.f * board_geometry::kCellSize;
    // In a taller frame the line stays by the board, where the 2:3 picture has it.
    const float hem = tallBand(topBar).minY();
    const float left = std::max(leftEdge, visible.minX()) + kInfoSideMargin;
    // Half the margin off the mascots: they are the line's company, not a frame's edge.
    const float right = rightEdge > 0.f ? std::min(rightEdge - 0.5f * kInfoSideMargin, visible.maxX() - kInfoSideMargin)
                                        : visible.maxX() - kInfoSideMargin;
    const float bottom = boardTop + kMargin * 0.5f, top = std::max(bottom, hem - kMargin * 0.5f);
    return eng::Rect(left, bottom, std::max(0.f, right - left), top - bottom);
}
