/*
 * Draws the children between a stencil pass and the matching popClip, so the stencil's drawing
 * decides where they show. The stencil is retained but is not a child, so enter, exit and cleanup
 * are passed on to it by hand.
 */
#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createWithInit<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return createWithInit<ClippingNode>(stencil); }

ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->release();
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    Node::init();
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    // Retaining the new stencil before releasing the old one keeps it alive when only the old
    // stencil was holding it.
    if (stencil) stencil->retain();
    if (stencil_) {
        if (running_ && stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
    stencil_ = stencil;
    if (stencil_ && running_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    if (!stencil_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    renderer.beginStencil(alphaThreshold_, inverted_);
    stencil_->visit(renderer, world);
    renderer.endStencil();
    size_t i = 0;
    // Relies on children_ being in z order: the loop stops at the first child that is not
    // negative, the node draws itself, and the second loop goes on from the same index.
    for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
    renderer.popClip();
}

}  // namespace engine
