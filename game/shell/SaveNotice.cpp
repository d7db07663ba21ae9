#include "game/shell/SaveNotice.h"

#include <cerrno>
#include <string>

#include "engine/app/Director.h"
#include "engine/app/Session.h"
#include "engine/core/Ref.h"
#include "engine/io/PreferenceFile.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/screens/TextFit.h"
#include "game/screens/TipsTable.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/VisibleRect.h"

namespace SaveNotice {

namespace {

// Above every screen and popup.
constexpr int kZOrder = 10000;
// The strip across the screen, in design units, and where it lies: below the top bar of the
// game screens and the menu's title, above the board.
constexpr float kStripHeight = 96.f;
constexpr float kHeightShare = 0.7f;

struct Shown {
    eng::RefPtr<eng::Node> strip;
    int framesLeft = 0;
};

// One per game session: the strip is a node of that game's scene.
Shown& shown() { return eng::Session::current().keep<Shown>(); }

eng::Node* buildStrip(const std::string& text, const std::string& language) {
    const eng::Rect visible = VisibleRect::getVisibleRect();
    eng::Node* strip = eng::Node::create();
    strip->setPosition({visible.midX(), visible.minY() + visible.size.height * kHeightShare});
    // The popups' dim veil, stretched into a band the words stand out on.
    if (eng::Sprite* veil = eng::Sprite::create("popup_bg.png")) {
        const eng::Size size = veil->getContentSize();
        if (size.width > 0.f && size.height > 0.f) {
            veil->setScaleX(visible.size.width / size.width);
            veil->setScaleY(kStripHeight / size.height);
        }
        strip->addChild(veil);
    }
    if (eng::Label* label = eng::Label::createWithBMFont(language + "/font1.fnt", "")) {
        label->setName(kLabelName);
        const TextBox box{{visible.size.width * 0.92f, kStripHeight * 0.9f}, 1.f, kReadableScale, true};
        label->setScale(setFittedText(label, text, box));
        strip->addChild(label);
    }
    return strip;
}

// The running scene holds the strip; after a scene change the new one does.
void keepOnStage(eng::Node* strip) {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene || strip->getParent() == scene) return;
    strip->removeFromParentAndCleanup(false);
    scene->addChild(strip, kZOrder);
}

}  // namespace

const char* textKey(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return "save_failed_full";
        case EROFS:
        case EACCES:
        case EPERM: return "save_failed_read_only";
        default: return "save_failed";
    }
}

void install() { eng::PreferenceFile::setWriteFailureListener([](int error) { show(error); }); }

void show(int error) {
    Shown& state = shown();
    if (state.strip) state.strip->removeFromParentAndCleanup(true);
    const std::string language = PlatformInfo::getLanguage();
    TipsTable tips;
    tips.load(language);
    state.strip = buildStrip(tips.get(textKey(error)), language);
    state.framesLeft = kFrames;
    keepOnStage(state.strip.get());
}

void frameEnded() {
    Shown& state = shown();
    if (!state.strip) return;
    if (--state.framesLeft <= 0) {
        state.strip->removeFromParentAndCleanup(true);
        state.strip.reset();
        return;
    }
    keepOnStage(state.strip.get());
    if (state.framesLeft < kFadeFrames) state.strip->setOpacity(static_cast<uint8_t>(255 * state.framesLeft / kFadeFrames));
}

}  // namespace SaveNotice
