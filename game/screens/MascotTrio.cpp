/*
 * Dresses three candy armatures in different colours, places them beyond the screen's sides and
 * brings them to their standing places. build has to come first: it draws the colours, creates the
 * mascots and works out the places that moveIn jumps to. A mascot whose armature could not be
 * created stays null and is skipped from then on. The colour drawing and the dressing are static,
 * so other screens can use them without a trio.
 */
#include "game/screens/MascotTrio.h"

#include <cstdlib>
#include <string>

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/shell/DesignFit.h"
#include "game/shell/Motion.h"
#include "game/shell/VisibleRect.h"

namespace {
const char* const kColourNames[5] = {"blue", "green", "purple", "red", "yellow"};
const char* const kBones[3] = {"body", "face_normal", "face_hurt"};
// Each row is a factor for barScale and a fixed part: at barScale 1 the scales are 0.45, 0.35 and
// 0.32.
constexpr float kScales[3][2] = {{0.35f, 0.1f}, {0.25f, 0.1f}, {0.22f, 0.1f}};
constexpr float kSpeeds[3] = {0.4f, 0.2f, 0.2f};
// Left to right the trio reads small (mascot 2), big (mascot 1), small (mascot 3).
constexpr int kLeftToRight[3] = {1, 0, 2};
constexpr float kEdgeMargin = 10.f;
constexpr float kGap = 0.f;
}  // namespace

void MascotTrio::drawColours(int out[3]) { drawDistinctColours(out, 3); }

void MascotTrio::drawDistinctColours(int* out, int count) {
    for (int i = 0; i < count; ++i) {
        bool repeat = true;
        // Redraws until the value differs from all earlier ones. With only five values to draw
        // from, a count above five would never finish.
        while (repeat) {
            out[i] = static_cast<int>(lrand48() % 5);
            repeat = false;
            for (int k = 0; k < i; ++k) repeat = repeat || out[k] == out[i];
        }
    }
}

void MascotTrio::dress(eng::Armature* candy, int colour) {
    auto& frames = eng::SpriteFrameCache::instance();
    for (const char* bonePrefix : kBones) {
        // The bones carry "_blue" in their names whatever colour is worn; the colour only selects
        // the display.
        eng::Bone* bone = candy->getBone(std::string(bonePrefix) + "_blue");
        if (!bone) continue;
        for (int k = 0; k < 5; ++k) {
            const std::string frame = std::string("sprites-") + bonePrefix + "_" + kColourNames[k] + ".png";
            if (eng::SpriteFrame* f = frames.getSpriteFrame(frame)) bone->addDisplay(f, k);
        }
        if (colour < bone->getDisplayCount()) bone->changeDisplayByIndex(colour, true);
    }
}

void MascotTrio::build(eng::Node* parent, float barScale, std::vector<eng::RefPtr<eng::Armature>>& armatures) {
    drawColours(colours_);
    const eng::Rect visible = VisibleRect::getVisibleRect();
    // Midway between the board's top edge and a line 124 below the top of the 2:3 picture:
    // in a taller frame they stand just as close to the board.
    const float height = visible.size.height - extraHeight(visible);
    // With barScale 1 and a visible area 960 high from 0, with no extra height, the two lines are
    // 746 and 836, and the mascots stand at 791.
    const float standY = visible.minY() + (height + 640.f + 106.f * barScale - 124.f) / 2.f;
    float widths[3] = {};
    for (int i = 0; i < 3; ++i) {
        eng::Armature* mascot = eng::Armature::create("arma_candy");
        if (!mascot) continue;
        dress(mascot, colours_[i]);
        const float width = mascot->getContentSize().width;
        // Mascots 0 and 1 wait beyond the left edge, mascot 2 beyond the right.
        const float x = i < 2 ? visible.minX() - width : visible.maxX() + width;
        mascot->setAnchorPoint({0.5f, 0.5f});
        mascot->setPosition({x, standY});
        mascot->setScale(kScales[i][0] * barScale + kScales[i][1]);
        mascot->getAnimation()->setSpeedScale(kSpeeds[i]);
        playForShow(mascot, "normal");
        mascot->setMovementEventCallFunc([](eng::Armature* a, eng::MovementEventType type, const std::string& id) {
            if (type == eng::MovementEventType::Complete && (id == "hit1" || id == "hit2"))
                playForShow(a, "normal");
        });
        parent->addChild(mascot, 3);
        // The list holds a counted reference, while mascots_ keeps plain pointers that are good
        // only as long as the list or the parent holds the armature.
        armatures.emplace_back(mascot);
        mascots_[i] = mascot;
        widths[i] = width * mascot->getScale();
    }
    float right = visible.maxX() - kEdgeMargin;
    // Places are filled from the right edge leftwards. With maxX 640 and widths 120, 80 and 80 for
    // mascots 0, 1 and 2, the centres are 490, 390 and 590, and leftEdge_ ends at 350. A missing
    // mascot has width 0 and takes no room.
    for (int k = 2; k >= 0; --k) {
        const int i = kLeftToRight[k];
        places_[i] = {right - widths[i] * 0.5f, standY};
        right -= widths[i] + kGap;
    }
    leftEdge_ = right + kGap;
}

void MascotTrio::moveIn() {
    const float heights[3] = {80.f, 50.f, 50.f};
    const int jumps[3] = {3, 4, 4};
    for (int i = 0; i < 3; ++i) {
        if (!mascots_[i]) continue;
        playForShow(mascots_[i], "normal");
        // With motion reduced they are simply there.
        if (reducedMotion()) mascots_[i]->setPosition(places_[i]);
        else mascots_[i]->runAction(eng::JumpTo::create(1.f, places_[i], heights[i], jumps[i]));
    }
}

void MascotTrio::hit(const char* movement) {
    for (eng::Armature* mascot : mascots_)
        if (mascot) playForShow(mascot, movement);
}
