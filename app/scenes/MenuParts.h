// Small helpers shared by the menu's source files (not part of the menu's interface).
#pragma once

#include "app/scenes/MenuScene.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace menuparts {

// The visible area: W x H at origin O.
struct Visible {
    engine::Size size;
    engine::Vec2 origin;
    float w() const { return size.width; }
    float h() const { return size.height; }
    engine::Vec2 centre() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
};

inline Visible visible() {
    auto* d = engine::Director::getInstance();
    return {d->getVisibleSize(), d->getVisibleOrigin()};
}

// A widget touch callback that calls a menu member.
inline engine::ui::Widget::TouchCallback bind(menuScene* menu,
                                              void (menuScene::*handler)(engine::Ref*, menuScene::TouchType)) {
    return [menu, handler](engine::Ref* sender, menuScene::TouchType type) { (menu->*handler)(sender, type); };
}

// Takes a node off the screen from inside one of its own handlers: it lives until the frame ends.
inline void removeFromHandler(engine::Node* node) {
    node->retain();
    node->autorelease();
    node->removeFromParent();
}

inline const engine::Color3B kWhite(255, 255, 255);
inline const engine::Color4B kWhiteText(255, 255, 255, 255);

}  // namespace menuparts
