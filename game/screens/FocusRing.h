#pragma once
// What shows the keyboard's focus: a white ring with a dark rim round a button's box or a
// board cell, drawn only while the player uses keys (never for a mouse or a finger). One
// picture, btns/focus_ring.png, is cut into corners and edges so the ring keeps its line
// width round a box of any size.
#include <functional>
#include <optional>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {
class Sprite;
}

class FocusRing : public eng::Node {
public:
    // Where the ring stands now, in its parent's coordinates; nothing hides it. Asked once a
    // frame while the ring is on stage.
    using Where = std::function<std::optional<eng::Rect>()>;
    // Null when the picture is missing: the focus then is not drawn, and keys work as ever.
    static FocusRing* create(Where where);
    using eng::Node::init;
    bool init(Where where);

    // Places the ring round the box at once (also what each frame does).
    void follow();
    bool shown() const { return isVisible(); }
    const eng::Rect& box() const { return box_; }

    // How far the ring stands outside the box it marks.
    static constexpr float kMargin = 5.f;

private:
    void place(const eng::Rect& box);
    Where where_;
    eng::Sprite* parts_[8] = {};  // corners, then edges; children
    eng::Rect box_;
    float corner_ = 0.f;
};
