#include "game/screens/ColourPicker.h"

#include "engine/armature/Armature.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/screens/BoneBox.h"
#include "game/shell/VisibleRect.h"

bool ColourPicker::initPicker(PaintTarget* target, int row, int col, int colour) {
    if (!target || !initModal(-128, true, 0)) return false;
    target_ = target;
    row_ = row;
    col_ = col;
    colour_ = colour;

    const eng::Rect visible = VisibleRect::getVisibleRect();
    float arrowHeight = 0.f;
    if (eng::Sprite* arrow = eng::Sprite::create("btns/paint_arrow.png")) {
        arrowHeight = arrow->getContentSize().height;
        const float x = visible.minX() + visible.size.width * 0.5f + (static_cast<float>(col) - 5.f + 0.5f) * 64.f;
        // Measured from the bottom of the design area, as the board's cells are drawn.
        const float y = static_cast<float>(row) * 64.f + 164.f + arrowHeight * 0.5f;
        arrow->setPosition({x, y});
        addChild(arrow);
    }

    eng::Armature* panel = eng::Armature::create("layer_paint");
    if (!panel) return true;  // the back key still closes it
    const eng::Size size = panel->getContentSize();
    panel->setPosition(
        {visible.midX(), static_cast<float>(row) * 64.f + 154.f + arrowHeight + size.height * 0.5f});
    if (size.width > 0.f) panel->setScale(visible.size.width / size.width);
    panel->getAnimation()->play("wait1");
    addChild(panel);
    keepArmature(panel);

    struct Choice {
        const char* bone;
        const char* picture;
        void (ColourPicker::*press)();
    };
    const Choice choices[] = {
        {"red", "btns/red.png", &ColourPicker::redCallback},
        {"yellow", "btns/yellow.png", &ColourPicker::yellowCallback},
        {"blue", "btns/blue.png", &ColourPicker::blueCallback},
        {"green", "btns/green.png", &ColourPicker::greenCallback},
        {"purple", "btns/purple.png", &ColourPicker::purpleCallback},
        {"back", "btns/paint_back.png", &ColourPicker::returnCallback},
    };
    std::vector<eng::MenuItem*> items;
    for (const Choice& choice : choices) {
        auto press = choice.press;
        items.push_back(makeBoneBoxButton(boneBox(panel, choice.bone), choice.bone, [this, press] { (this->*press)(); },
                                          choice.picture));
    }
    installMenu(items, -130, 1);
    return true;
}

void ColourPicker::choose(int colour) {
    if (colour == colour_ || !target_) return;
    // Hold on to ourselves: painting may make the board change state, which must not pull
    // the picker away before it has paid and closed.
    eng::RefPtr<ColourPicker> keep(this);
    target_->onItemPaint(row_, col_, colour);
    target_->usePaint();
    closePopup();
}

void ColourPicker::returnCallback() { closePopup(); }
