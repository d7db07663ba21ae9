#pragma once
// What every popup over a game screen shares: the dimmed background, a catch-all touch
// handler that swallows everything beneath, an optional back key, the armatures it built
// (for bone hit tests) and a menu whose handler runs before the catch-all.
#include <functional>
#include <string>
#include <vector>

#include "engine/armature/MovementEvent.h"
#include "engine/armature/Armature.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"
#include "game/screens/ButtonFocus.h"
#include "game/shell/KeyTarget.h"
#include "game/shell/ScreenRoles.h"

namespace eng {
class Armature;
class Menu;
class MenuItem;
}  // namespace eng

// One of the buttons a popup offers when its panel art is missing.
struct PlainButton {
    const char* name;  // the name the panel's own button has, so scripts and bots press it alike
    const char* word;  // what it does, shown over it
    std::function<void()> press;
};

class ModalPopup : public eng::Layer, public PopupRole, public KeyTarget {
public:
    // While open it has the keys: the arrows and Tab walk its buttons, Enter presses one.
    void onGameKey(GameKey key, bool revealOnly) override { focus_.onKey(key, revealOnly); }
    Json::Value focusState() const override { return focus_.focusState(); }
    std::vector<std::string> buttonNames() const override { return focus_.names(); }
    const ButtonFocus& getFocus() const { return focus_; }
    // Every touch that reaches the popup is claimed, so nothing beneath reacts.
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onExit() override;

    eng::Menu* getMenu() const { return menu_; }
    const std::vector<eng::RefPtr<eng::Armature>>& getArmatures() const { return armatures_; }
    const std::string& getLanguage() const { return language_; }

protected:
    // Registers the catch-all at `priority`, enables the back key when asked, adds the
    // background stretched over the visible area at `backgroundZ` and asks for the language.
    bool initModal(int priority, bool backKey, int backgroundZ);
    // Puts the items in one menu at (0, 0), added at z, swallowing at `priority`.
    eng::Menu* installMenu(const std::vector<eng::MenuItem*>& items, int priority, int z);
    // Without its panel a popup still offers its way on, not only the back key: the buttons
    // stand in a column at the centre, each with its word over it.
    eng::Menu* installPlainButtons(const std::vector<PlainButton>& buttons, int priority, int z);
    void keepArmature(eng::Armature* armature);
    // A popup that shows the banner keeps its panel above the banner's strip: moved up as
    // far as its bottom needs, never past the top of the visible area. Where the host shows
    // no banner (PlatformInfo::hasBannerAd) the panel stays where it is.
    static void keepClearOfBanner(eng::Armature* panel);
    // The close face over the popup's back button, at z, kept with the other armatures.
    void addCloseFace(const eng::Rect& backBox, int z);
    // Takes the popup off its parent (with clean-up); the popup survives to the frame's end.
    void closePopup();
    // For a popup whose panel art is missing: it has nothing to show and no button, so it
    // must not hold the game. It lets every touch through to what lies beneath and answers
    // the back key, which runs the popup's onBackKey (its own close).
    void standAsideWithoutArt(const char* panel);
    // Closes the popup and shows the main menu. In a build without a menu it only logs and
    // the popup stays, so the player is not left on a screen with no way on; returns
    // whether the popup closed.
    bool leaveToMainMenu();

    std::vector<eng::RefPtr<eng::Armature>> armatures_;
    eng::Menu* menu_ = nullptr;  // a child
    std::string language_;
    ButtonFocus focus_;
};
