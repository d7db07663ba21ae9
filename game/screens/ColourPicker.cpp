#include "game/screens/ColourPicker.h"

#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/screens/BoneBox.h"
#include "game/shell/Motion.h"
#include "game/shell/VisibleRect.h"

bool ColourPicker::initPicker(PaintTarget* target, int row, int col, StarColor colour) {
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
    if (panel) {
        const eng::Size size = panel->getContentSize();
        panel->setPosition(
            {visible.midX(), static_cast<float>(row) * 64.f + 154.f + arrowHeight + size.height * 0.5f});
        if (size.width > 0.f) panel->setScale(visible.size.width / size.width);
        playForShow(panel, "wait1");
        addChild(panel);
        keepArmature(panel);
    } else {
        eng::logLine("colour picker: no layer_paint armature; its buttons stand in a row instead");
    }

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
    constexpr int kChoices = static_cast<int>(sizeof choices / sizeof choices[0]);
    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < kChoices; ++i) {
        const Choice& choice = choices[i];
        auto press = [this, method = choice.press] { (this->*method)(); };
        // Without the panel's art (or a bone of it) a button still stands where it can be
        // pressed, and without its picture it is still there to press: the picker always
        // offers its way on, not only the back key.
        eng::Rect box = panel ? boneBox(panel, choice.bone) : eng::Rect();
        if (box.size.width <= 0.f || box.size.height <= 0.f) box = rowBox(i, kChoices, row, arrowHeight);
        eng::MenuItem* item = makeBoneBoxButton(box, choice.bone, press, choice.picture);
        if (!item) item = makeBoneBoxButton(box, choice.bone, press);
        if (item) items.push_back(item);
    }
    installMenu(items, -130, 1);
    return true;
}

eng::Rect ColourPicker::rowBox(int index, int count, int row, float arrowHeight) {
    constexpr float kSide = 84.f, kStep = 96.f;
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const float x = visible.midX() + (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f) * kStep;
    // Above the arrow over the piece, as the panel would be, but never off the top.
    float y = static_cast<float>(row) * 64.f + 164.f + arrowHeight + kSide;
    if (y > visible.maxY() - kSide) y = visible.maxY() - kSide;
    return eng::Rect(x - kSide * 0.5f, y - kSide * 0.5f, kSide, kSide);
}

void ColourPicker::choose(StarColor colour) {
    if (colour == colour_ || !target_) return;
    // Hold on to ourselves: painting may make the board change state, which must not pull
    // the picker away before it has paid and closed.
    eng::RefPtr<ColourPicker> keep(this);
    // A paint that found no piece did nothing, so it costs nothing and is not recorded.
    if (target_->onItemPaint(row_, col_, colour)) target_->usePaint();
    target_->onPickerClosed();
    closePopup();
}

void ColourPicker::returnCallback() {
    if (target_) target_->onPickerClosed();
    closePopup();
}
