// Scenes and layers: full-screen containers placed by their lower left corner.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    std::string describe() const override { return "Scene"; }
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string describe() const override { return "Layer"; }
};

// A layer filled with one colour (alpha from the colour's a, shown through the node's opacity).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string describe() const override { return "LayerColor"; }
};

}  // namespace engine
