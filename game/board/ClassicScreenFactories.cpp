#include "game/board/ClassicScreenFactories.h"

#include "game/shell/ChangeLayer.h"

ClassicScreenFactories& ClassicScreenFactories::instance() {
    static ClassicScreenFactories factories;
    return factories;
}

void ClassicScreenFactories::reset() { *this = ClassicScreenFactories{}; }

void ClassicScreenFactories::swap(eng::Node* oldScreen, eng::Node* newScreen) const {
    if (!oldScreen || !newScreen) return;
    if (swapScreens) {
        swapScreens(oldScreen, newScreen);
        return;
    }
    // The old screen survives its removal until the frame ends, so the board may call
    // this from inside its own update.
    changeLayer(oldScreen, newScreen);
}
