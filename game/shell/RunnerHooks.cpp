#include "game/shell/RunnerHooks.h"

#include "engine/core/Log.h"

namespace {
std::function<void()>& startClassicHook() {
    static std::function<void()> hook;
    return hook;
}
RunnerHooks::CellLocator& cellLocator() {
    static RunnerHooks::CellLocator locator;
    return locator;
}
}  // namespace

void RunnerHooks::setStartClassic(std::function<void()> start) { startClassicHook() = std::move(start); }

void RunnerHooks::startClassic() {
    if (startClassicHook()) startClassicHook()();
    else eng::logLine("runner: the classic screen is not part of this build yet");
}

bool RunnerHooks::pressMenuItem(const std::string& name, std::string& problem) {
    problem = "press " + name + ": this build has no menus yet";
    return false;
}

void RunnerHooks::setCellLocator(CellLocator locator) { cellLocator() = std::move(locator); }

bool RunnerHooks::boardCellCentre(int row, int col, eng::Vec2& centre, std::string& problem) {
    if (cellLocator() && cellLocator()(row, col, centre)) return true;
    problem = "cell: no board on screen";
    return false;
}
