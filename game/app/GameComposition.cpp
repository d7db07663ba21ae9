#include "game/app/GameComposition.h"

#include <memory>

#include "game/access/Accessibility.h"
#include "game/app/GameNavigator.h"
#include "game/classic/ClassicDump.h"
#include "game/menus/MenuDump.h"
#include "game/modes/ModeDump.h"
#include "game/screens/GameScreen.h"
#include "game/screens/LayoutDump.h"
#include "game/shell/KeyTarget.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/StateDump.h"

void composeGame() {
    useNavigator(std::make_unique<GameNavigator>());

    // Each screen family fills the keys it has something to say under; a builder for a
    // screen that is not on show says nothing and leaves the key to the others.
    StateDump& dump = StateDump::instance();
    dump.addSection("board", classicBoardSection, "classic");
    dump.addSection("labels", classicLabelsSection, "classic");
    dump.addSection("armed", classicArmedSection, "classic");
    dump.addSection("solver", classicSolverSection, "classic");
    dump.addSection("board", modeBoardSection, "modes");
    dump.addSection("armed", modeArmedSection, "modes");
    dump.addSection("result", resultSection);
    dump.addSection("menu", menuSection);
    dump.addSection("hover", GameScreen::hoverSection);
    dump.addSection("focus", focusSection);
    dump.addSection("view", viewSection);
    dump.addSection("hud", hudSection);
    dump.addSection("panel", panelSection);
    dump.addConsumingSection("a11y", accessibilitySection);
    dump.addSection("focusRing", focusRingSection);

    RunnerHooks::setCellLocator([](int row, int col, eng::Vec2& centre) {
        return classicCellCentre(row, col, centre) || modeCellCentre(row, col, centre);
    });
}
