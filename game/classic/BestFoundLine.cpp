#include "game/classic/BestFoundLine.h"

#include <cstdlib>

#include "engine/scene/Label.h"
#include "game/classic/BestFoundJob.h"
#include "game/screens/BoxLabels.h"
#include "game/screens/TextFit.h"
#include "game/screens/TipsTable.h"
#include "game/shell/Settings.h"
#include "game/shell/VisibleRect.h"
#include "game/solver/BestPlaySearch.h"

namespace {
// The line keeps this far from the screen's edges, and this far below the line above it.
constexpr float kSideMargin = 24.f;
constexpr float kGap = 10.f;
constexpr float kLineHeight = 56.f;
}  // namespace

BestFoundLine::BestFoundLine() = default;

BestFoundLine::~BestFoundLine() { stop(); }

std::string BestFoundLine::groupedNumber(int value) {
    std::string digits = std::to_string(std::abs(value));
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return value < 0 ? "-" + digits : digits;
}

void BestFoundLine::start(const BoardGrid& board, int levelStartScore, int score) {
    stop();
    levelStart_ = levelStartScore;
    const long nodes = std::atol(Settings::instance().getString("best_found_nodes").c_str());
    budget_ = nodes;
    if (nodes <= 0) return;
    const int before = score - levelStartScore;
    job_ = std::make_unique<BestFoundJob>(board, nodes, [this, before](int best) {
        bestScore_ = before + best;
        show();
    });
}

void BestFoundLine::onFrame() {
    if (job_) job_->onFrame();
}

void BestFoundLine::levelEnded(eng::Node* screen, const eng::Label* under, const TipsTable& tips,
                               const std::string& font, int score) {
    if (ended_ || !screen) return;
    ended_ = true;
    levelScore_ = score - levelStart_;
    under_ = under;
    text1_ = tips.get("game_scene_best1");
    text2_ = tips.get("game_scene_best2");
    label_ = addLabelAt(screen, font, {}, 1.f, 3, "best_found");
    if (label_) label_->setVisible(false);
    const eng::Rect visible = VisibleRect::getVisibleRect();
    room_ = eng::Rect(visible.minX() + kSideMargin, 0.f, visible.size.width - 2.f * kSideMargin, kLineHeight);
    // A scripted run (or a test) asks for the line every time: the level's end waits for it.
    if (job_ && Settings::instance().getString("best_found_wait") == "true") job_->waitForResult();
    show();
}

void BestFoundLine::show() {
    // A panel without room for the line (art without its box) shows none.
    if (!ended_ || hidden_ || !label_ || bestScore_ < 0 || room_.size.width <= 0.f || room_.size.height <= 0.f) return;
    TextBox box;
    box.size = room_.size;
    const std::string text = text1_ + groupedNumber(bestScore_) + text2_ + groupedNumber(levelScore_);
    label_->setScale(setFittedText(label_.get(), text, box));
    place();
    label_->setVisible(true);
}

void BestFoundLine::place() {
    if (!label_) return;
    const float height = label_->getContentSize().height * label_->getScale();
    float y = room_.midY();
    if (!inPopup_ && under_) {
        const float underHeight = under_->getContentSize().height * under_->getScale();
        y = under_->getPositionY() - 0.5f * underHeight - kGap - 0.5f * height;
    }
    label_->setPosition({room_.midX(), y});
}

void BestFoundLine::hide() {
    // The lost level's state hides the leftover lines again on every tick under the offer;
    // by then the line lives in the offer's panel.
    if (inPopup_) return;
    hidden_ = true;
    if (label_) label_->setVisible(false);
}

void BestFoundLine::joinPopup(eng::Node* popup, const eng::Rect& room) {
    if (!popup || !label_ || inPopup_) return;
    inPopup_ = true;
    hidden_ = false;
    eng::RefPtr<eng::Label> keep = label_;
    label_->removeFromParentAndCleanup(true);
    popup->addChild(label_.get(), 5);
    room_ = room;
    label_->setVisible(false);
    show();
}

void BestFoundLine::stop() {
    if (job_) job_->stop();
}

Json::Value BestFoundLine::dump(int score) const {
    Json::Value out(Json::objectValue);
    out["best"] = bestScore_ >= 0 ? Json::Value(bestScore_) : Json::Value::null;
    out["levelScore"] = ended_ ? levelScore_ : score - levelStart_;
    out["levelEnded"] = ended_;
    out["nodes"] = Json::Int64(job_ ? job_->nodes() : 0);
    out["budget"] = Json::Int64(budget_);
    const bool shown = label_ && label_->isVisible();
    out["shown"] = shown;
    // Where it is drawn, in design units as the dump's other boxes: the picture tests look
    // there for its pixels.
    out["box"] = Json::Value::null;
    if (shown && label_->getParent()) {
        const eng::Rect box = label_->getParent()->nodeToWorldTransform().applyToRect(label_->boundingBox());
        Json::Value rect(Json::arrayValue);
        for (float v : {box.minX(), box.minY(), box.size.width, box.size.height}) rect.append(v);
        out["box"] = rect;
    }
    return out;
}
