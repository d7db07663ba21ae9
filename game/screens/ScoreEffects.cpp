#include "game/screens/ScoreEffects.h"

#include <algorithm>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleBatchNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/access/Accessibility.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoxLabels.h"
#include "game/screens/HudBuilder.h"
#include "game/screens/TextFit.h"
#include "game/screens/TipsTable.h"
#include "game/shell/DesignFit.h"
#include "game/shell/Motion.h"
#include "game/shell/VisibleRect.h"

namespace {
// Without a tips table the words are empty, and the numbers around them still appear.
std::string tip(const TipsTable* tips, const char* key) { return tips ? tips->get(key) : std::string(); }

// Shows a text in the info line, fitted to its room, with the pop-in around the fitted scale.
// The pop-in of the text before goes: left running, it would end at that text's scale.
void showInInfoLine(eng::Label* line, const std::string& text, const eng::Rect& box, float legSeconds) {
    TextBox fit;
    fit.size = box.size;
    // Sets the text and returns the scale at which it fits. At 0.8 the pop-in is given 0.68 and
    // 0.96 as its two extremes and 0.8 as its last scale.
    const float scale = setFittedText(line, text, fit);
    // Has to come before popInLabel, or it would stop the new pop-in as well.
    line->stopAllActions();
    line->setPosition({box.midX(), box.midY()});
    popInLabel(line, 0.85f * scale, 1.2f * scale, legSeconds, scale);
}
}  // namespace

// Only stores the room. A text already showing stays where it is until the next one is shown or
// the line is refitted.
void ScoreEffects::setInfoRoom(const eng::Rect& box) { infoRoom_ = box; }

eng::Rect ScoreEffects::infoRoom() const {
    if (infoRoom_.size.width > 0.f) {
        // Once the stage-clear badge rests beside the line, the line keeps to its right.
        const eng::Rect& badge = parts_.congratsBox;
        const bool besideBadge = levelPass_ && badge.size.width > 0.f && badge.maxY() > infoRoom_.minY() &&
                                 badge.minY() < infoRoom_.maxY() && badge.maxX() > infoRoom_.minX();
        if (!besideBadge) return infoRoom_;
        const float left = std::min(badge.maxX() + 8.f, infoRoom_.maxX());
        return eng::Rect(left, infoRoom_.minY(), infoRoom_.maxX() - left, infoRoom_.size.height);
    }
    // Before the screen has placed its mascots: the visible width, at the line's own place.
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const eng::Vec2 at = parts_.infoLine ? parts_.infoLine->getPosition() : visible.origin;
    const float height = parts_.scoreBox.size.height * 1.5f;
    return eng::Rect(visible.minX() + kInfoSideMargin, at.y - height * 0.5f, visible.size.width - 2.f * kInfoSideMargin, height);
}

// The screen has to be set before this, or the batches are created without a parent and their
// bursts are not drawn. A batch that could not be created stays null, which playflash tests for.
void ScoreEffects::buildParticleBatches() {
    for (auto& batch : batches_) {
        batch = eng::ParticleBatchNode::create("tessels05.png", 500);
        if (batch && parts_.screen) parts_.screen->addChild(batch.get(), 999);
    }
}

void ScoreEffects::displayScore(int count, int points) {
    if (!parts_.infoLine) return;
    hint_ = ItemHint::None;
    preview_ = false;
    showInInfoLine(parts_.infoLine,
                   std::to_string(count) + tip(parts_.tips, "game_scene_lian") + std::to_string(points) +
                       tip(parts_.tips, "game_scene_fen"),
                   infoRoom(), 0.03f);
}

void ScoreEffects::displayInfo(ItemHint type) {
    if (!parts_.infoLine) return;
    const char* key = nullptr;
    switch (type) {
        case ItemHint::Bomb: key = "game_scene_bomb"; break;
        case ItemHint::PaintPiece: key = "game_scene_paint1"; break;
        case ItemHint::PaintColour: key = "game_scene_paint2"; break;
        case ItemHint::Lightning: key = "game_scene_lightning"; break;
        default: break;
    }
    hint_ = key ? type : ItemHint::None;
    preview_ = false;
    showInInfoLine(parts_.infoLine, key ? tip(parts_.tips, key) : std::string(), infoRoom(), 0.06f);
}

// Keeps the text and fits it to the current room without a pop-in. The line is not tested here, so
// the caller has to make sure it exists.
void ScoreEffects::refitInfoLine() {
    eng::Label* line = parts_.infoLine;
    const eng::Rect room = infoRoom();
    TextBox fit;
    fit.size = room.size;
    line->stopAllActions();
    // With no pop-in to end at the fitted scale, the scale has to be set directly; the running
    // actions were stopped first so they cannot change it afterwards.
    line->setScale(setFittedText(line, line->getString(), fit));
    line->setPosition({room.midX(), room.midY()});
}

void ScoreEffects::showPreview(int count, int points) {
    if (!parts_.infoLine || hint_ != ItemHint::None) return;
    preview_ = true;
    showInInfoLine(parts_.infoLine,
                   std::to_string(count) + tip(parts_.tips, "game_scene_hover") + std::to_string(points) +
                       tip(parts_.tips, "game_scene_fen"),
                   infoRoom(), 0.03f);
}

void ScoreEffects::clearPreview() {
    // Acts only while the text is a preview, so a score or hint shown since then survives.
    if (!parts_.infoLine || !preview_) return;
    preview_ = false;
    parts_.infoLine->setString("");
}

void ScoreEffects::clearItemHint(ItemHint type) {
    if (!parts_.infoLine || hint_ == ItemHint::None || (type != ItemHint::None && type != hint_)) return;
    hint_ = ItemHint::None;
    parts_.infoLine->setString("");
}

// Switches flying scores from decoration to payment. Whether a number pays is decided at its
// launch, but land_ is read when it lands, so a callback replaced in between receives the points
// of numbers already in the air.
void ScoreEffects::payOnLanding(float scale, std::function<void(int points)> land) {
    flyingScale_ = scale;
    land_ = std::move(land);
}

void ScoreEffects::showFlyingScore(int row, int col, int points) {
    if (!parts_.screen) return;
    // With motion reduced no number flies: the score box takes the points at once.
    eng::Label* label =
        reducedMotion() ? nullptr : eng::Label::createWithBMFont("yellow_num.fnt", std::to_string(points));
    if (!label) {
        // No number to fly: the points are paid all the same.
        if (land_) land_(points);
        return;
    }
    const eng::Rect visible = VisibleRect::getVisibleRect();
    label->setName("flying_score");
    label->setAnchorPoint({0.5f, 0.5f});
    label->setScale(flyingScale_);
    // From the cell's centre, but a long number by an edge column starts clear of the edge.
    const float half = label->getContentSize().width * flyingScale_ * 0.5f;
    const float x = visible.minX() + visible.size.width * 0.5f + static_cast<float>(col - 5) * 64.f + 32.f;
    label->setPosition({std::clamp(x, visible.minX() + half, std::max(visible.minX() + half, visible.maxX() - half)),
                        visible.minY() + 106.f + static_cast<float>(row) * 64.f + 32.f});
    parts_.screen->addChild(label, 2);
    eng::Vec2 target{parts_.scoreBox.midX(), parts_.scoreBox.midY()};
    eng::EaseSineIn* flight = eng::EaseSineIn::create(eng::MoveTo::create(0.65f, target));
    if (!land_) {
        label->runAction(eng::Sequence::create({flight, eng::RemoveSelf::create()}));
        return;
    }
    ++inFlight_;
    pointsInFlight_ += points;
    // Paid before the number goes: removing it stops its actions.
    label->runAction(eng::Sequence::create({flight, eng::CallFunc::create([this, points] {
                                                --inFlight_;
                                                pointsInFlight_ -= points;
                                                land_(points);
                                            }),
                                            eng::RemoveSelf::create()}));
}

void ScoreEffects::playflash(float x, float y, StarColor colour) {
    if (!isPiece(colour)) return;
    eng::ParticleBatchNode* batch = batches_[colourCode(colour) - 1].get();
    if (batch && !reducedMotion()) {
        if (eng::ParticleSystem* burst = eng::ParticleSystem::create("tessels05.plist")) {
            burst->setPosition({x, y});
            burst->setAutoRemoveOnFinish(true);
            batch->addChild(burst);
        }
    }
    eng::Audio::instance().playEffect("music/pop.mp3");
}

// Up to 3 blocks give no picture and leave startScale untouched, 4 to 7 choose among four by r1,
// and 8 or more choose between two by r2. For 5 blocks and r1 = 6 the pick is 2,
// "/combo_awesome1.png" at 2.2. r1 must not be negative, or the index would fall before the array;
// lrand48 never returns a negative number.
std::string ScoreEffects::praisePicture(int count, long r1, long r2, float* startScale) {
    if (count <= 3) return {};
    if (count <= 7) {
        static const char* const pictures[4] = {"/combo_good.png", "/combo_cool.png", "/combo_awesome1.png",
                                                "/combo_awesome2.png"};
        const int pick = static_cast<int>(r1 % 4);
        if (startScale) *startScale = pick < 2 ? 2.5f : 2.2f;
        return pictures[pick];
    }
    if (startScale) *startScale = 2.2f;
    return r2 % 2 == 0 ? "/combo_fantastic.png" : "/combo_fantastic2.png";
}

void ScoreEffects::CongratsOnNumBlocks(int count) {
    const long r1 = lrand48();
    const long r2 = lrand48();
    const long r3 = lrand48();
    eng::Audio::instance().playEffect(r3 % 2 ? "music/combo_3_02.mp3" : "music/combo_3_01.mp3");
    float scale = 1.f;
    const std::string picture = praisePicture(count, r1, r2, &scale);
    // The draws above happen either way: the board's refills come from the same sequence.
    if (picture.empty() || !parts_.screen || reducedMotion()) return;
    eng::Sprite* praise = eng::Sprite::create(parts_.language + picture);
    if (!praise) return;
    praise->setPosition(VisibleRect::center());
    // The picture starts large and settles at its own size, always whole inside the frame.
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const eng::Size room(visible.size.width - 2.f * kInfoSideMargin, visible.size.height - 2.f * kInfoSideMargin);
    const float rest = scaleToFit(praise->getContentSize(), room, 1.f);
    praise->setScale(scaleToFit(praise->getContentSize(), room, scale));
    praise->setName("praise");
    parts_.screen->addChild(praise, 999);
    // Once faded the picture stays a child, hidden, so a long game's worth of praise costs
    // no drawing.
    praise->runAction(eng::Sequence::create({eng::Blink::create(0.3f, 5), eng::ScaleTo::create(0.3f, rest, rest),
                                             eng::FadeOut::create(2.f),
                                             eng::CallFunc::create([praise] { praise->setVisible(false); })}));
}

void ScoreEffects::displayLevelPass() {
    if (levelPass_) return;
    levelPass_ = true;
    speak("target_reached");
    if (!parts_.screen) return;
    eng::Sprite* badge = eng::Sprite::create(parts_.language + "/stage_clear.png");
    if (!badge) return;
    badge->setPosition(VisibleRect::center());
    badge->setScale(2.5f);
    badge->setName("stage_clear");
    // Over the bars: it flies from the board up to its place under the top bar's hem.
    parts_.screen->addChild(badge, 3);
    // The line beside the badge's place makes room for it at once.
    if (parts_.infoLine && !parts_.infoLine->getString().empty()) refitInfoLine();
    const float height = badge->getContentSize().height;
    const float target = height > 0.f ? parts_.congratsBox.size.height / height : 1.f;
    if (reducedMotion()) {
        badge->setScale(target);
        badge->setPosition({parts_.congratsBox.midX(), parts_.congratsBox.midY()});
        return;
    }
    badge->runAction(eng::Spawn::create({
        eng::Sequence::create({eng::Blink::create(0.5f, 6), eng::DelayTime::create(0.3f)}),
        eng::ScaleTo::create(0.5f, target, target),
        eng::MoveTo::create(0.5f, {parts_.congratsBox.midX(), parts_.congratsBox.midY()}),
    }));
}

void ScoreEffects::displayLeftScore(int count) {
    if (!parts_.bonusLine1 || !parts_.bonusLine2) return;
    const int bonus = getViveRazeManager()->getScoreByLeftNum(count);
    parts_.bonusLine1->setString(tip(parts_.tips, "game_scene_left") + std::to_string(count) +
                                 tip(parts_.tips, "game_scene_block"));
    parts_.bonusLine2->setString(tip(parts_.tips, "game_scene_jiang") + std::to_string(bonus) +
                                 tip(parts_.tips, "game_scene_fen"));
    // Both lines share one scale, the largest up to 2 at which each fits between the margins.
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const eng::Size room(visible.size.width - 2.f * kInfoSideMargin, visible.size.height);
    const float scale = std::min(scaleToFit(parts_.bonusLine1->getContentSize(), room, 2.f),
                                 scaleToFit(parts_.bonusLine2->getContentSize(), room, 2.f));
    parts_.bonusLine1->setScale(scale);
    parts_.bonusLine2->setScale(scale);
    // Centred on the 2:3 picture, which a taller frame keeps by the board: the frame's own
    // centre lies at the board's top there, under the info line.
    const eng::Vec2 centre(visible.midX(), visible.minY() + 0.5f * (visible.size.height - extraHeight(visible)));
    // Both lines are spaced by the first line's height as drawn, so they stay level with each
    // other whatever the second line holds, and never overlap.
    const float h = parts_.bonusLine1->getContentSize().height * scale;
    parts_.bonusLine1->setPosition({centre.x, centre.y + 0.5f * h});
    parts_.bonusLine2->setPosition({centre.x, centre.y - 0.5f * h});
    parts_.bonusLine1->setVisible(true);
    parts_.bonusLine2->setVisible(true);
}

// Only hides the lines; their texts and scales stay until displayLeftScore sets them again and
// shows both.
void ScoreEffects::hideleftscore() {
    if (parts_.bonusLine1) parts_.bonusLine1->setVisible(false);
    if (parts_.bonusLine2) parts_.bonusLine2->setVisible(false);
}
