#pragma once
// A button that does nothing for now (the shop once the visit's one ad is spent, an item the
// player can neither use nor buy then) looks it: greyed and a little faded, and back to its
// colours as soon as it would act again.
namespace eng {
class Armature;
class Bone;
}  // namespace eng

void showButtonEnabled(eng::Armature* face, bool enabled);
void showButtonEnabled(eng::Bone* button, bool enabled);
bool looksEnabled(const eng::Armature* face);
bool looksEnabled(const eng::Bone* button);
