#pragma once
// A parent for particle systems of one texture, so their quads reach the renderer one after
// another and merge into one draw call per blend mode. Systems of another texture are refused.
// The capacity bounds the quads drawn per frame across all children, as a pool would.
#include <string>

#include "engine/scene/Node.h"

namespace eng {

class ParticleBatchNode : public Node {
public:
    static ParticleBatchNode* create(const std::string& imageName, int capacity = 500);
    static ParticleBatchNode* createWithTexture(Texture* texture, int capacity = 500);
    using Node::init;
    bool init(Texture* texture, int capacity);

    Texture* getTexture() const { return texture_.get(); }
    int getCapacity() const { return capacity_; }
    void addChild(Node* child, int localZOrder = 0, int tag = -1) override;
    void visit(RenderQueue& queue, const AffineTransform& parentWorld, uint8_t parentOpacity) override;

private:
    RefPtr<Texture> texture_;
    int capacity_ = 500;
};

}  // namespace eng
