#pragma once
// Wires the menus into start-up: the main menu is the first scene, the shared factories
// build the shop and the menu, and the state dump gains a "menu" section.
void registerMenus();
