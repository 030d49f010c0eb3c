/*
 * Sizes scenes and layers to the window and gives LayerColor a solid rectangle to draw. The
 * factories run the init methods, which store size, colour and opacity in the Node base; draw
 * later reads the cascaded values back from there. With the anchor ignored for positioning,
 * scaling and rotation also pivot on the lower left corner.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Scene* Scene::create() { return createWithInit<Scene>(); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return createWithInit<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return createWithInit<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float w, float h) {
    auto* l = new LayerColor();
    // On success the autorelease pool takes over the creation reference, so a caller that keeps
    // the layer must retain it or attach it to a parent.
    if (l->initWithColor(color, w, h)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float w, float h) {
    // Layer::init sets the window size, so the requested size has to be applied after it.
    Layer::init();
    setContentSize(Size(w, h));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    const Color3B& c = getDisplayedColor();
    // The rectangle is in local coordinates and world places it. Channels are scaled from 0..255
    // to 0..1, so 51 becomes 0.2.
    renderer.fillRect(Rect(0, 0, size_.width, size_.height), world,
                      Color4F(c.r / 255.f, c.g / 255.f, c.b / 255.f, getDisplayedOpacity() / 255.f));
}

}  // namespace engine
