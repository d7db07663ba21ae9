#pragma once
// The short-lived pictures, numbers, sparks and sounds around a game board: the group line,
// the points flying to the score box, the pop burst, the praise picture, the stage-clear
// badge and the leftover bonus lines. A game screen builds one over its own labels and boxes.
#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/scene/ParticleBatchNode.h"
#include "game/board/BoardScreen.h"

namespace eng {
class Label;
class Node;
class ParticleBatchNode;
}  // namespace eng
class TipsTable;

class ScoreEffects : public BoardEffects {
public:
    struct Parts {
        eng::Node* screen = nullptr;
        eng::Label* infoLine = nullptr;
        eng::Label* bonusLine1 = nullptr;
        eng::Label* bonusLine2 = nullptr;
        const TipsTable* tips = nullptr;
        eng::Rect scoreBox;
        eng::Rect congratsBox;
        std::string language;
    };

    void setParts(const Parts& parts) { parts_ = parts; }
    const Parts& parts() const { return parts_; }
    // From now on each flying number is drawn at `scale` and, when it reaches the score
    // box, hands its points to `land` (the step and time modes pay points on landing).
    void payOnLanding(float scale, std::function<void(int points)> land);
    // Numbers that were shown and have not landed yet.
    int numbersInFlight() const { return inFlight_; }
    // What the numbers in flight will pay when they land.
    int pointsInFlight() const { return pointsInFlight_; }
    // The room the info line's texts must fit (once the screen knows where its mascots stand);
    // until then they fit the visible width.
    void setInfoRoom(const eng::Rect& box);
    // The five particle batches (one a colour, in code order) on "tessels05.png", added to the screen at
    // z-order 999. Missing texture: bursts are skipped.
    void buildParticleBatches();

    void displayScore(int count, int points);
    void showFlyingScore(int row, int col, int points) override;
    void playflash(float x, float y, StarColor colour) override;
    void CongratsOnNumBlocks(int count) override;
    void displayLevelPass();
    void displayLeftScore(int count);
    void hideleftscore();
    // The item hints share the info line.
    void displayInfo(ItemHint type);
    // A hint goes once its item has been used or disarmed: empties the info line when it shows
    // the hint of this type (None: any hint). A group line stays.
    void clearItemHint(ItemHint type);
    ItemHint hintShown() const { return hint_; }
    // What the group under a mouse pointer is worth, before the click; it gives way to an
    // item hint, and goes when the pointer leaves the group.
    void showPreview(int count, int points);
    void clearPreview();
    // Where the info line's texts must stay: the room the screen gave, less the badge once
    // it rests beside the line; before that, the visible width at the line's place.
    eng::Rect infoRoom() const;

    bool levelPassShown() const { return levelPass_; }
    eng::ParticleBatchNode* batch(StarColor colour) const {
        return isPiece(colour) ? batches_[colourCode(colour) - 1].get() : nullptr;
    }

    // Which praise picture a count gets for the two random draws; empty for none. Exposed
    // so the choice can be checked apart from the randomness.
    static std::string praisePicture(int count, long r1, long r2, float* startScale);

private:
    // Fits the line's current text to its room again, without the pop-in.
    void refitInfoLine();

    Parts parts_;
    eng::Rect infoRoom_;
    eng::RefPtr<eng::ParticleBatchNode> batches_[5];
    float flyingScale_ = 1.f;
    std::function<void(int)> land_;
    int inFlight_ = 0;
    int pointsInFlight_ = 0;
    bool levelPass_ = false;
    ItemHint hint_ = ItemHint::None;  // the item hint the info line shows
    bool preview_ = false;  // the info line shows a pointer's preview
};
