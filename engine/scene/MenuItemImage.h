#pragma once
// A menu item drawn with a normal picture and a picture for while it is held down
// (optionally a third for when it is disabled).
#include <string>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

namespace eng {

class MenuItemImage : public MenuItem {
public:
    // Each name is looked up as a sprite frame first, then as an image file. An empty
    // selected name reuses the normal picture. Null, with a log line, when the normal
    // picture cannot be found (a selected picture that cannot be found falls back to it).
    static MenuItemImage* create(const std::string& normal, const std::string& selected, MenuCallback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuCallback callback);
    // Only sprite frame names, never files.
    static MenuItemImage* createWithSpriteFrameNames(const std::string& normal, const std::string& selected,
                                                     MenuCallback callback);
    static MenuItemImage* create(SpriteFrame* normal, SpriteFrame* selected, MenuCallback callback);

    bool init(Sprite* normal, Sprite* selected, Sprite* disabled, MenuCallback callback);
    using MenuItem::init;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selectedImage_; }
    Sprite* getDisabledImage() const { return disabledImage_; }

private:
    void showCurrentImage();
    Sprite* normal_ = nullptr;  // children of this item; the tree owns them
    Sprite* selectedImage_ = nullptr;
    Sprite* disabledImage_ = nullptr;
};

}  // namespace eng
