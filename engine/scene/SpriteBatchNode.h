#pragma once
// A parent for many sprites of one texture. The render queue already merges consecutive
// quads of one texture into one draw call; this node keeps its children together so that
// nothing of another texture lands between them, and refuses sprites of other textures.
#include <string>

#include "engine/scene/Node.h"

namespace eng {

class SpriteBatchNode : public Node {
public:
    // From the texture cache (addImage); null when the texture cannot be had.
    static SpriteBatchNode* create(const std::string& imageName);
    static SpriteBatchNode* createWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // Only sprites whose texture is this node's texture (others are refused with a log line).
    void addChild(Node* child, int localZOrder = 0, int tag = -1) override;

private:
    RefPtr<Texture> texture_;
};

}  // namespace eng
