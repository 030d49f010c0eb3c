// Children shown only where the stencil node draws (or, inverted, only where it does not). The
// stencil is drawn in the clipping node's space and is not a child. With the alpha threshold at
// 1 (the default) the stencil's whole drawn shape counts, even an invisible sprite's rectangle;
// below 1 only stencil pixels with more alpha than the threshold let the children through.
#pragma once

#include "engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    bool init() override;
    bool init(Node* stencil);

    void setStencil(Node* stencil);  // retained; null shows the children unclipped
    Node* getStencil() const { return stencil_; }
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void onEnter() override;  // the stencil enters and leaves with the node, so its actions run
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    std::string describe() const override { return "ClippingNode"; }

private:
    Node* stencil_ = nullptr;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

}  // namespace engine
