// The menu's alert box and its loading overlay.
#include "kit/ActivityIndicator.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuParts.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Text.h"

using engine::Vec2;
using engine::ui::Layout;
using engine::ui::RelativeLayoutParameter;
using Align = engine::ui::RelativeLayoutParameter::RelativeAlign;

namespace {

// Above the z 1 and 2 of the menu's own widgets and below the 6 of the loading overlay, so on a
// shared host the overlay covers an alert.
constexpr int kOverlayZ = 4;
// The alert picture has a blue title band along its top (its nine-slice caps keep it the same
// height in the small alert); this margin sets the title in the middle of the band.
constexpr float kTitleTopMargin = 12;
const engine::Color3B kMenuBlue(0, 53, 107);

// Makes a new parameter for each call, so changing one widget's margin cannot move another.
RelativeLayoutParameter* pinned(Align align, const engine::ui::Margin& margin) {
    auto* p = RelativeLayoutParameter::create();
    p->setAlign(align);
    p->setMargin(margin);
    return p;
}

// A full-area layout that takes every touch, so nothing behind it reacts.
Layout* makeCover(const menuparts::Visible& v, int tag) {
    Layout* cover = Layout::create();
    cover->setContentSize(v.size);
    cover->setPosition(v.origin);
    cover->setTouchEnabled(true);
    cover->setSwallowTouches(true);
    cover->setTag(tag);
    return cover;
}

engine::ui::Text* makeText(const std::string& text, float size) {
    auto* label = engine::ui::Text::create(text, "fonts/Arial Bold.ttf", size);
    label->setTextColor(menuparts::kWhiteText);
    label->setTouchEnabled(false);
    return label;
}

}  // namespace

// Opacity has to cascade, or the title and the close button would show in full while the box is
// still transparent. The steps run one after another, 0.3 seconds in all: grow to 1.05, fade in,
// settle at 1.0. The box always ends at scale 1.0, so a smaller box must get its size from its
// content size and not from its scale.
void menuScene::popIn(engine::Node* box) {
    box->setCascadeOpacityEnabled(true);
    box->setOpacity(0);
    box->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.05f), engine::FadeIn::create(0.1f),
                                            engine::ScaleTo::create(0.1f, 1.0f)));
}

void menuScene::hideLoadingOverlay() {
    // Does nothing when the overlay was not built or is already hidden, so it can be called at any
    // time. The overlay is only hidden, not removed, and can be shown again.
    if (!loadingOverlay || !loadingOverlay->isVisible()) return;
    loadingOverlay->setVisible(false);
    if (indicator) indicator->stopAnimating();
}

// Builds the cover, the box and its contents first and attaches them to the host at the end. The
// host is the scene or the spin layer, depending on onScene, and the menu itself when that one is
// null.
void menuScene::renderAlertView(const std::string& text, bool onScene, bool small) {
    hideLoadingOverlay();
    engine::Node* host = onScene ? static_cast<engine::Node*>(sceneOrNull()) : spinLayer;
    if (!host) host = this;
    // Off the scene, a second alert is dropped while the first is open, and the first text stays.
    // Alerts on the scene may stack, and alertLayer then points to the newest.
    if (!onScene && host->getChildByTag(kTagAlert)) return;

    const menuparts::Visible v = menuparts::visible();
    Layout* cover = makeCover(v, kTagAlert);
    cover->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    cover->setBackGroundColor(kMenuBlue);
    cover->setBackGroundColorOpacity(50);

    Layout* box = Layout::create();
    box->setLayoutType(Layout::Type::RELATIVE);
    box->setBackGroundImage("Alert-layout.png");
    box->setBackGroundImageScale9Enabled(true);
    // The small alert is 0.8 of the picture's size: 300 x 200 becomes 240 x 160, and the message
    // area below, half of that, 120 x 80.
    box->setContentSize(box->getBackGroundImageTextureSize() * (small ? 0.8f : 1.0f));
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Relative to the cover, which already sits at the visible origin, so the origin is not added
    // again.
    box->setPosition(Vec2(v.w() / 2, v.h() / 2));
    box->setTag(kTagAlertBox);
    cover->addChild(box);

    auto* title = makeText("Game", 18);
    title->setLayoutParameter(pinned(Align::PARENT_TOP_CENTER_HORIZONTAL, {0, kTitleTopMargin, 0, 0}));
    box->addChild(title);

    auto* message = makeText(text, 18);
    message->setTextAreaSize(box->getContentSize() * 0.5f);
    message->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    message->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    message->setName("alertText");
    message->setLayoutParameter(pinned(Align::CENTER_IN_PARENT, {}));
    box->addChild(message);

    Utilities* factory = Utilities::create();
    // No parent and no position are given: the box's relative layout places the button once it is
    // added below.
    engine::ui::Button* close = factory->addButtonWithLabel(
        "red_btn_bg.png", "cancel.png", "", factory->fontName, factory->titleFontSize, Vec2(), menuparts::kWhite,
        menuparts::kWhite, menuparts::bind(this, &menuScene::alertLayer_okClicked), nullptr, 0, kTagIconButtonLabel);
    close->setScale(0.7f);
    close->setTag(kTagAlertClose);
    close->setName("alertCloseButton");
    // The negative margins let the button stick out of the box's corner, 3 points at the top and 2
    // at the right.
    close->setLayoutParameter(pinned(Align::PARENT_TOP_RIGHT, {0, -3, -2, 0}));
    box->addChild(close);

    host->addChild(cover, kOverlayZ);
    alertLayer = cover;
    popIn(box);
}

void menuScene::alertLayer_okClicked(engine::Ref* sender, TouchType) {
    // Climbs from the close button through the box to the cover tagged kTagAlert, so with stacked
    // alerts each button closes its own.
    auto* node = dynamic_cast<engine::Node*>(sender);
    while (node && node->getTag() != kTagAlert) node = node->getParent();
    if (!node) return;
    // Cleared only when it points to this alert; otherwise it would lose track of a newer one that
    // is still open.
    if (node == alertLayer) alertLayer = nullptr;
    menuparts::removeFromHandler(node);
}

void menuScene::LoadActivityIndicator() {
    loadSpinLayer();
    // The overlay is built once; later calls keep the existing one and its indicator.
    if (loadingOverlay) return;
    const menuparts::Visible v = menuparts::visible();
    loadingOverlay = makeCover(v, kTagLoadingOverlay);
    loadingOverlay->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    loadingOverlay->setBackGroundColor(engine::Color3B(0, 0, 0));
    loadingOverlay->setBackGroundColorOpacity(150);
    loadingOverlay->setVisible(false);
    indicator = ActivityIndicator::create();
    loadingOverlay->addChild(indicator);
    engine::Node* host = sceneOrNull() ? static_cast<engine::Node*>(sceneOrNull()) : this;
    host->addChild(loadingOverlay, 6);
}
