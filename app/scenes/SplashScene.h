// The first scene of every launch: the splash picture for half a second, then the menu when the
// social login is still valid, otherwise the login scene.
#pragma once

#include "engine/Layer.h"

class SplashScene : public engine::Layer {
public:
    static constexpr float kShowSeconds = 0.5f;

    static engine::Scene* createScene();
    static SplashScene* create();
    bool init() override;
    void onEnter() override;

    void finishSplash(float dt);

    std::string describe() const override { return "SplashScene"; }
};

// Puts a sprite at the centre of the visible area, scaled evenly to cover it: the picture keeps
// its shape on every screen and the side that does not fit is cropped equally at both ends.
void coverVisibleArea(engine::Node* sprite);
