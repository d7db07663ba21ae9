/*
 * Builds menu items from up to three sprites and shows one of them at a time. The create functions
 * turn names or frames into sprites, build allocates the item, and init adds the sprites as
 * children. Later changes of pressed or enabled state go to MenuItem first and then to
 * showCurrentImage, which chooses from the stored flags.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/core/Log.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

namespace {

// Null means "no such picture" to build and init: for an empty name, or for a name without a frame
// when files are not allowed.
Sprite* spriteFromFrameOrFile(const std::string& name, bool allowFile) {
    if (name.empty()) return nullptr;
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    if (frames.hasSpriteFrame(name)) return Sprite::createWithSpriteFrame(frames.getSpriteFrame(name));
    if (!allowFile) return nullptr;
    return Sprite::create(name);
}

MenuItemImage* build(Sprite* normal, Sprite* selected, Sprite* disabled, MenuCallback callback,
                     const std::string& normalName) {
    if (!normal) {
        logLine("menu item picture \"%s\" not found", normalName.c_str());
        return nullptr;
    }
    MenuItemImage* item = new MenuItemImage();
    // The item joins the autorelease pool only after init succeeds, so on failure it is deleted
    // here and the pool never refers to it.
    if (!item->init(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     MenuCallback callback) {
    // The empty name yields a null disabled sprite, so a disabled item has no picture of its own.
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    return build(spriteFromFrameOrFile(normal, true), spriteFromFrameOrFile(selected, true),
                 spriteFromFrameOrFile(disabled, true), std::move(callback), normal);
}

MenuItemImage* MenuItemImage::createWithSpriteFrameNames(const std::string& normal, const std::string& selected,
                                                         MenuCallback callback) {
    return build(spriteFromFrameOrFile(normal, false), spriteFromFrameOrFile(selected, false), nullptr,
                 std::move(callback), normal);
}

MenuItemImage* MenuItemImage::create(SpriteFrame* normal, SpriteFrame* selected, MenuCallback callback) {
    return build(normal ? Sprite::createWithSpriteFrame(normal) : nullptr,
                 selected ? Sprite::createWithSpriteFrame(selected) : nullptr, nullptr, std::move(callback),
                 "(sprite frame)");
}

bool MenuItemImage::init(Sprite* normal, Sprite* selected, Sprite* disabled, MenuCallback callback) {
    if (!MenuItem::init(std::move(callback)) || !normal) return false;
    // The pictures fill the item's content rectangle from its bottom-left corner, so the
    // item's own anchor and scale place them.
    Sprite* images[] = {normal, selected, disabled};
    for (Sprite* image : images) {
        // Optional pictures may be null, and addChild would log each null as a mistake.
        if (!image) continue;
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(Vec2(0.f, 0.f));
        addChild(image);
    }
    normal_ = normal;
    selectedImage_ = selected;
    disabledImage_ = disabled;
    // The normal picture alone sets the size. Hit tests use that size too, so a larger pressed
    // picture does not widen the touch area.
    setContentSize(normal->getContentSize());
    showCurrentImage();
    return true;
}

void MenuItemImage::showCurrentImage() {
    Sprite* shown = normal_;
    // Disabled is tested before selected, and a missing picture falls through, ending at the
    // normal one.
    if (!enabled_ && disabledImage_) shown = disabledImage_;
    else if (selected_ && selectedImage_) shown = selectedImage_;
    Sprite* images[] = {normal_, selectedImage_, disabledImage_};
    for (Sprite* image : images)
        if (image) image->setVisible(image == shown);
}

void MenuItemImage::selected() {
    MenuItem::selected();
    showCurrentImage();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showCurrentImage();
}

void MenuItemImage::setEnabled(bool enabled) {
    // When this disables a held item, the base calls the virtual unselected, which refreshes the
    // picture already; the call below covers the other cases.
    MenuItem::setEnabled(enabled);
    showCurrentImage();
}

}  // namespace eng
