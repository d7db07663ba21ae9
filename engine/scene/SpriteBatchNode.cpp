/*
 * Ties a batch parent to one texture: both factories end in initWithTexture, and addChild compares
 * each child against the texture stored there. A node whose init fails is deleted before it
 * reaches the autorelease pool.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageName) {
    return createWithTexture(TextureCache::instance().addImage(imageName));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture) {
    auto* node = new SpriteBatchNode;
    if (!node->initWithTexture(texture)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SpriteBatchNode::initWithTexture(Texture* texture) {
    if (!texture) return false;
    texture_ = texture;
    return true;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // The cast gives null for a child that is no Sprite, so the texture test runs on sprites
    // alone.
    if (!sprite || sprite->getTexture() != texture_.get()) {
        logLine("SpriteBatchNode: only sprites of texture '%s' can be added", texture_->name.c_str());
        return;
    }
    Node::addChild(child, localZOrder, tag);
}

}  // namespace eng
