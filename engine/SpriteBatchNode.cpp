/*
 * Creates a parent node that holds a reference on one texture, loaded by name or passed in. Both
 * creation paths end in initWithTexture, and the destructor releases what setTexture retained. The
 * capacity is only recorded; nothing here limits children by it.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, int capacity) {
    auto* b = new SpriteBatchNode();
    if (b->initWithFile(file, capacity)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* b = new SpriteBatchNode();
    if (b->initWithTexture(texture, capacity)) {
        b->autorelease();
        return b;
    }
    // A failed node was never autoreleased, so it is deleted by hand.
    delete b;
    return nullptr;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (texture_) texture_->release();
}

bool SpriteBatchNode::initWithFile(const std::string& file, int capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("SpriteBatchNode: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!texture) return false;
    Node::init();
    setTexture(texture);
    // Zero or a negative capacity falls back to the default, so -5 is stored as 29.
    capacity_ = capacity > 0 ? capacity : kDefaultCapacity;
    return true;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    // The reference count is left alone when the texture is already the current one.
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

}  // namespace engine
