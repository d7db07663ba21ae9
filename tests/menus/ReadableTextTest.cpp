// Every text a player reads in a popup, on the result screen, in the level's banner and
// bonus lines, in the save notice and on the host's bonus card stands at least 12 pixels
// tall on a 480 × 720 phone, in both languages. Measured from what is drawn: each text
// picture's letter height as artgen set it and each label font's, times the scale its
// node, bone and the frame draw it at (tests/support/DrawnText.h). Latin text is measured
// by its cap height (a capital H), Chinese by the height of an ideograph (国): that is
// what "12 px tall" reads as for each script (a line with 12 px capitals has lower-case
// letters of about 9 px). Digits drawn into pictures (prizes, card faces, the price tag)
// are measured by their cap height too.
#include <cerrno>
#include <functional>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/progress/BoardSnapshot.h"
#include "game/shell/SaveNotice.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/VisibleRect.h"
#include "hosts/common/BonusCard.h"
#include "tests/menus/MenuSession.h"
#include "tests/support/DrawnText.h"

namespace {

constexpr float kLeast = 12.f;  // pixels

// A saved level 1 with groups everywhere and none popping by itself.
const std::vector<std::string> kStripes = {
    "1122334455", "1122334455", "2233445511", "2233445511", "3344551122",
    "3344551122", "4455112233", "4455112233", "5511223344", "5511223344",
};
// A level one pair away from its target: the pass shows the bonus lines.
const std::vector<std::string> kOnePairToPass = {
    "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
    "0000000000", "0000000000", "0300000000", "0200000000", "1140000000",
};
// After the pair, sixteen lone pieces: the level is lost and the continue offer opens.
const std::vector<std::string> kLost = {
    "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
    "0000000000", "0000000000", "0000000000", "0034523452", "1123452345",
};

class ReadableText;

struct Place {
    const char* name;
    std::vector<std::string> board;  // a saved classic level, or none
    int score = 0;                   // that level's score so far
    std::function<void(ReadableText&)> open;
    // Where its texts hang: the top popup, the whole screen, or named nodes of the screen.
    std::function<std::vector<eng::Node*>()> roots;
    // Texts that must be among those found (a picture's name, or a label's font), so a
    // place that drew nothing cannot pass.
    std::vector<std::string> mustShow;
};

void PrintTo(const Place& place, std::ostream* os) { *os << place.name; }

std::vector<eng::Node*> topPopup() {
    const std::vector<eng::Node*> popups = openPopups(currentScreen());
    return popups.empty() ? std::vector<eng::Node*>{} : std::vector<eng::Node*>{popups.back()};
}

std::vector<eng::Node*> screen() { return {currentScreen()}; }

// The draw's card lies on the menu beside the draw, not inside it.
std::vector<eng::Node*> allPopups() { return openPopups(currentScreen()); }

eng::Node* findNamed(eng::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (eng::Node* child : node->getChildren())
        if (eng::Node* found = findNamed(child, name)) return found;
    return nullptr;
}

std::function<std::vector<eng::Node*>()> named(std::vector<std::string> names) {
    return [names] {
        std::vector<eng::Node*> out;
        for (const std::string& name : names)
            if (eng::Node* node = findNamed(eng::Director::instance().getRunningScene(), name)) out.push_back(node);
        return out;
    };
}

class ReadableText : public MenuSession, public ::testing::WithParamInterface<std::tuple<Place, const char*>> {
public:
    using MenuSession::press;
    using MenuSession::wait;
    using MenuSession::tapCell;
    bool waitForNamed(const std::string& name) {
        return waitFor([&] { return findNamed(eng::Director::instance().getRunningScene(), name) != nullptr; });
    }

protected:
    const Place& place() const { return std::get<0>(GetParam()); }
    const char* language() const { return std::get<1>(GetParam()); }
    void SetUp() override {
        MenuSession::SetUp();
        eng::Director::instance().setFrameSize(480, 720);
        // A fresh install, as walk.scn starts: the first menu opens no popup by itself.
        if (!place().board.empty()) {
            storeBoardSnapshot(place().board);
            storeInt("curlevel", 1);
            storeInt("curScore", place().score);
            storeInt("LevelStartScore", 0);
        }
        flushStore();
    }
};

const Place kPlaces[] = {
    {"menu", {}, 0, [](ReadableText&) {}, screen, {"btn_main_start_word", "main_word_shop"}},
    // The game screens' own texts (score, target, level, moves, seconds, item counts).
    {"classic_screen", kStripes, 990, [](ReadableText& t) { t.press("btn_main_start_bg"); t.wait(4.f); }, screen,
     {"topshow_word", "white_num.fnt"}},
    {"step_screen", {}, 0, [](ReadableText& t) { t.press("btn_main_start_bg3"); t.wait(7.f); }, screen, {"topshow_word", "white_num.fnt"}},
    {"time_screen", {}, 0, [](ReadableText& t) { t.press("btn_main_start_bg2"); t.wait(7.f); }, screen, {"topshow_word", "white_num.fnt"}},
    {"help", {}, 0, [](ReadableText& t) { t.press("box_help"); t.wait(2.5f); }, topPopup,
     {"tips1", "tips2", "tips4", "tips5", "tips6", "tips8"}},
    {"shop", {}, 0, [](ReadableText& t) { t.press("btn_box_shop"); t.wait(2.5f); }, topPopup,
     {"bestow_big_word", "text_tip_buy", "btn_buy_word2"}},
    {"draw", {}, 0, [](ReadableText& t) { t.press("btn_box_gift"); t.wait(2.5f); }, topPopup,
     {"text_draw_free", "btn_draw_drawlayer", "prize_"}},
    {"draw_card", {}, 0,
     [](ReadableText& t) {
         t.press("btn_box_gift");
         t.wait(2.5f);
         t.press("box_menu");
         t.wait(5.5f);  // the roll has stopped and the card stands; it leaves by itself later
     },
     allPopups, {"card_face", "prize_"}},
    {"gift", {}, 0, [](ReadableText& t) { t.press("btn_box_draw"); t.wait(2.5f); }, topPopup,
     {"text_newgift_2", "btn_buy_word3"}},
    {"gift_card", {}, 0,
     [](ReadableText& t) {
         t.press("btn_box_draw");
         t.wait(2.5f);
         t.press("btn_back_1");
         t.wait(1.5f);
     },
     topPopup, {"card_face5"}},
    {"level_banner", {}, 0,
     [](ReadableText& t) {
         t.press("btn_main_start_bg");
         ASSERT_TRUE(t.waitForNamed("banner_level"));
         t.wait(0.9f);  // both lines have come in to the centre
     },
     named({"banner_level", "banner_target"}), {"font1.fnt"}},
    {"picker", kStripes, 990,
     [](ReadableText& t) {
         t.press("btn_main_start_bg");
         t.wait(2.f);
         t.press("box_brush");
         t.tapCell(5, 5);
         t.wait(1.5f);
     },
     // The picker's own words are the info line's "Pick a new colour".
     [] {
         std::vector<eng::Node*> roots = topPopup();
         roots.push_back(findNamed(eng::Director::instance().getRunningScene(), "info"));
         return roots;
     },
     {"font1.fnt"}},
    {"pause", kStripes, 990,
     [](ReadableText& t) {
         t.press("btn_main_start_bg");
         t.wait(2.f);
         t.press("box_pause");
         t.wait(2.3f);
     },
     topPopup, {"popup_pause_title"}},
    {"bonus_lines", kOnePairToPass, 990,
     [](ReadableText& t) {
         t.press("btn_main_start_bg");
         t.wait(1.5f);
         t.tapCell(0, 0);
         t.wait(1.3f);
     },
     named({"bonus1", "bonus2"}), {"font1.fnt"}},
    // The stage-clear badge once it has flown to its place beside the info line.
    {"stage_clear", kOnePairToPass, 990,
     [](ReadableText& t) {
         t.press("btn_main_start_bg");
         t.wait(1.5f);
         t.tapCell(0, 0);
         t.wait(2.f);
     },
     named({"stage_clear"}), {"stage_clear"}},
    {"continue", kLost, 0,
     [](ReadableText& t) {
         t.press("btn_main_start_bg");
         t.wait(1.5f);
         t.tapCell(0, 0);
         t.wait(6.f);
     },
     topPopup, {"text_popupover_2", "text_popupover_3"}},
    {"step_pause", {}, 0,
     [](ReadableText& t) {
         t.press("btn_main_start_bg3");
         t.wait(7.f);
         t.press("box_pause");
         t.wait(2.3f);
     },
     topPopup, {"popup_pause_title"}},
    {"time_pause", {}, 0,
     [](ReadableText& t) {
         t.press("btn_main_start_bg2");
         t.wait(7.f);
         t.press("box_pause");
         t.wait(2.3f);
     },
     topPopup, {"popup_pause_title"}},
    {"result", {}, 0,
     [](ReadableText& t) {
         t.press("btn_main_start_bg2");
         t.wait(7.f);
         t.wait(64.f);
     },
     screen, {"font1.fnt"}},
    {"save_notice", {}, 0,
     [](ReadableText& t) {
         t.wait(1.f);
         SaveNotice::show(ENOSPC);
         t.wait(0.5f);
     },
     named({SaveNotice::kLabelName}), {"font1.fnt"}},
};

std::string report(const std::vector<DrawnText>& texts) {
    std::string out;
    for (const DrawnText& t : texts) out += "  " + std::to_string(t.pixels) + " px  " + t.what + "\n";
    return out;
}

void expectReadable(const std::vector<DrawnText>& texts, const std::vector<std::string>& mustShow) {
    for (const DrawnText& t : texts) EXPECT_GE(t.pixels, kLeast) << t.what;
    for (const std::string& part : mustShow) {
        bool found = false;
        for (const DrawnText& t : texts) found = found || t.what.find(part) != std::string::npos;
        EXPECT_TRUE(found) << "no \"" << part << "\" among what is drawn:\n" << report(texts);
    }
    EXPECT_FALSE(texts.empty());
    std::printf("%s", report(texts).c_str());
}

}  // namespace

TEST_P(ReadableText, EveryTextStandsTwelvePixelsTallAt480x720) {
    ASSERT_TRUE(textHeightsKnown()) << "artgen's text_heights.json was not found beside the resources";
    boot(language());
    wait(2.5f);  // the menu's opening
    place().open(*this);
    std::vector<DrawnText> texts;
    for (eng::Node* root : place().roots())
        for (const DrawnText& t : drawnTexts(root, eng::Director::instance().getScale())) texts.push_back(t);
    expectReadable(texts, place().mustShow);
}

INSTANTIATE_TEST_SUITE_P(PlacesAndLanguages, ReadableText,
                         ::testing::Combine(::testing::ValuesIn(kPlaces), ::testing::Values("en", "zh")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

// The card the host lays over the game after a rewarded ad (hosts/common/BonusCard.h).
class ReadableBonusCard : public MenuSession, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadableBonusCard, ItsTitleStandsTwelvePixelsTallAt480x720) {
    ASSERT_TRUE(textHeightsKnown());
    eng::Director::instance().setFrameSize(480, 720);
    boot(GetParam());
    frames(1);
    BonusCard card;
    card.setLanguage(GetParam());
    eng::RenderQueue queue;
    card.draw(queue, VisibleRect::getVisibleRect());
    expectReadable(drawnTexts(card.root(), eng::Director::instance().getScale()), {"font1.fnt", "btn_buy_word3", "prize_50"});
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadableBonusCard, ::testing::Values("en", "zh"));
