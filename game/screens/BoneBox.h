#pragma once
// Layout by the art: every widget of a screen or popup sits over a bone's box, and every
// button is an invisible hit area stretched over one. Also the bone hit tests that touches
// run on the armatures a screen built.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {
class Armature;
class Bone;
class Layer;
class Menu;
class MenuItem;
class Node;
}  // namespace eng

// The bone's current display box in the coordinates of the armature's parent; a zero
// rectangle when the armature is missing (the art may not be built yet).
eng::Rect boneBox(const eng::Armature* armature, const std::string& bone);

// Centres the node on the box and scales it to the box on each axis (by its content size).
void fitNodeToBox(eng::Node* node, const eng::Rect& box);

// A menu item fitted over the box and named after the bone, so the runner and the tests can
// press it by that name. Without a picture it is a bare hit area the size of the box: the
// art's hit-area picture is fully transparent, and drawing it would only cost a draw call
// every frame. With a picture (normal and selected alike) it is scaled to the box; null when
// the picture is missing.
eng::MenuItem* makeBoneBoxButton(const eng::Rect& box, const std::string& name, std::function<void()> onPress,
                                 const std::string& picture = "");

// Opens or closes a screen to the player: its own touches and its menu's buttons together.
void setTouchAndMenu(eng::Layer* layer, eng::Menu* menu, bool enabled);

// Every bone of the armature (and of the child armatures its bones show) whose box holds
// the point, given in the armature's parent's coordinates. Empty for a null armature or a
// point outside the armature's own box.
std::vector<eng::Bone*> getBoneArray(eng::Armature* armature, eng::Vec2 point);
bool containBone(const std::vector<eng::Bone*>* bones, const std::string& name);
