/*
 * Draws its child particle systems directly, so that one quad budget can be shared among them.
 * addChild admits only particle systems, which the unchecked cast in visit relies on. visit then
 * sorts the children and hands each one what its predecessors left of the budget.
 */
#include "engine/scene/ParticleBatchNode.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"

namespace eng {

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageName, int capacity) {
    Texture* texture = TextureCache::instance().addImage(imageName);
    if (!texture) return nullptr;
    return createWithTexture(texture, capacity);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture* texture, int capacity) {
    return createAutoreleased<ParticleBatchNode>(texture, capacity);
}

bool ParticleBatchNode::init(Texture* texture, int capacity) {
    if (!texture || !Node::init()) return false;
    texture_ = texture;
    // A negative capacity becomes 0, which draws nothing; cast to an unsigned budget in visit it
    // would be huge.
    capacity_ = capacity > 0 ? capacity : 0;
    return true;
}

void ParticleBatchNode::addChild(Node* child, int localZOrder, int tag) {
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system) {
        logLine("ParticleBatchNode: only particle systems can be added");
        return;
    }
    // Same picture under the same name is fine; a different picture would break the batch.
    Texture* theirs = system->getTexture();
    // A system without a texture is let in; drawParticles pushes nothing for it.
    if (theirs && theirs != texture_.get() && theirs->name != texture_->name) {
        logLine("ParticleBatchNode: system uses '%s', batch uses '%s'; refused", theirs->name.c_str(),
                texture_->name.c_str());
        return;
    }
    Node::addChild(child, localZOrder, tag);
}

void ParticleBatchNode::visit(RenderQueue& queue, const AffineTransform& parentWorld, uint8_t parentOpacity) {
    if (!isVisible()) return;
    sortAllChildren();
    AffineTransform world = parentWorld.concat(nodeToParentTransform());
    // Opacities multiply down the tree: 128 under 128 gives 128 * 128 / 255 = 64.
    auto opacity = static_cast<uint8_t>(unsigned(parentOpacity) * getOpacity() / 255);
    std::size_t budget = static_cast<std::size_t>(capacity_);
    for (Node* child : getChildren()) {
        auto* system = static_cast<ParticleSystem*>(child);
        if (!system->isVisible() || budget == 0) continue;
        AffineTransform childWorld = world.concat(system->nodeToParentTransform());
        auto childOpacity = static_cast<uint8_t>(unsigned(opacity) * system->getOpacity() / 255);
        // drawParticles stops at the budget it is given, so this cannot wrap below zero. With
        // capacity 500, two systems of 300 visible particles draw 300 and 200.
        budget -= system->drawParticles(queue, childWorld, childOpacity, budget);
    }
}

}  // namespace eng
