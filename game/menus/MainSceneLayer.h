#pragma once
// The first screen and the one every mode returns to: starts the three modes, opens the
// shop, the lucky draw, the daily gift and the help page, switches the sound, leaves the
// game, applies the once-a-day reset and offers the gift by itself when it is due.
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"
#include "game/screens/ButtonFocus.h"
#include "game/shell/KeyTarget.h"

namespace eng {
class Bone;
class Menu;
class MenuItemToggle;
class Scene;
}  // namespace eng

class MainSceneLayer : public eng::Layer, public KeyTarget {
public:
    static constexpr int kTag = 555;

    static MainSceneLayer* create();
    // The loose pictures (outside the atlases) the menu shows on its first frame, so a host can
    // decode them on workers while its window comes up.
    static std::vector<std::string> picturesOnOpening();
    // A new scene holding a new menu; null when the menu could not be built.
    static eng::Scene* scene();
    bool init() override;

    void onTouchEnded(eng::Touch* touch) override;
    // Bone hit test of the touch; the buttons act through the menu, so this takes no action.
    virtual bool armatureClicked(const std::vector<eng::Bone*>* bones);
    // The arrows and Tab walk every button, starting on Classic; Enter presses one.
    void onGameKey(GameKey key, bool revealOnly) override { focus_.onKey(key, revealOnly); }
    Json::Value focusState() const override { return focus_.focusState(); }
    std::vector<std::string> buttonNames() const override { return focus_.names(); }
    const ButtonFocus& getFocus() const { return focus_; }

    void musicCallback();
    void tipCallback();
    void startCallback();
    void timeCallback();
    void stepCallback();
    void shopCallback();
    void exitgame();
    void giftCallback();
    void rollCallback();
    // Hides the gift button's picture once the day's gift is taken, and closes the row of
    // reward buttons up around the gap.
    void tick(float dt);

    // Inspection (runner dump, tests).
    eng::Armature* getSceneArmature() const { return scene_; }
    eng::Armature* getNewGiftArmature() const { return newGift_; }
    eng::Armature* getDrawArmature() const { return draw_; }
    eng::Armature* getShopArmature() const { return shop_; }
    eng::Armature* getHelpArmature() const { return help_; }
    eng::Armature* getCloseArmature() const { return close_; }
    eng::MenuItemToggle* getSoundToggle() const { return toggle_; }
    eng::Menu* getMenu() const { return menu_; }
    const std::vector<eng::RefPtr<eng::Armature>>& getArmatures() const { return armatures_; }
    const int* getMascotColours() const { return colours_; }
    // The five colour indices in a random order, drawn from the game's generator.
    static void drawColourOrder(int out[5]);

private:
    void applyDailyReset();
    void startMusic();
    void buildSceneArmature();
    void buildMenu();
    void buildFaceButtons();
    void buildGiftBoxes();
    void buildMascots();
    eng::Armature* addGiftBox(const eng::Rect& box, int shown);
    // Shop, gift, draw in a row; without the gift the other two share the row evenly, so no
    // hole is left where the gift was. `slide` moves them there instead of placing them.
    void layOutRewardRow(bool slide);
    // The shop greys out once the visit's one rewarded ad is spent (it does nothing then).
    void showShopLook();
    void keep(eng::Armature* armature);
    static void click(eng::Armature* armature);

    std::vector<eng::RefPtr<eng::Armature>> armatures_;
    // Children of this layer; the raw pointers live as long as the layer.
    eng::Armature* scene_ = nullptr;
    eng::Armature* shop_ = nullptr;
    eng::Armature* newGift_ = nullptr;
    eng::Armature* draw_ = nullptr;
    eng::Armature* help_ = nullptr;
    eng::Armature* close_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::MenuItemToggle* toggle_ = nullptr;
    std::string language_;
    bool rewardRowClosed_ = false;
    ButtonFocus focus_;
    int colours_[5] = {0, 1, 2, 3, 4};
};
