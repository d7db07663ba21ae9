#pragma once
// Which node is the full screen and which of its children are popups.
// Full screens are the children of the running scene; popups are layers that cover one.
#include <vector>

namespace eng { class Node; class Layer; }

// Marker base for every popup layer (pause, continue, shop, draw, card, gift, help, picker).
// A popup that empties itself in place (the shop, the draw) reports closed.
class PopupRole {
public:
    virtual ~PopupRole() = default;
    virtual bool isPopupOpen() const { return true; }
};

// The top-most child of the running scene, or null.
eng::Node* currentScreen();
// Popups over a screen, bottom to top (by z-order, then by insertion).
std::vector<eng::Node*> openPopups(eng::Node* screen);
// Does the screen take touches now.
bool screenTakesTouches(eng::Layer* screen);
