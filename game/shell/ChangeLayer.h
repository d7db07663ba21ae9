#pragma once
// Swaps one full-screen layer for another inside the running scene (the boards use it to
// go to the next level without building a new scene).
namespace eng { class Node; }

void changeLayer(eng::Node* oldLayer, eng::Node* newLayer);
