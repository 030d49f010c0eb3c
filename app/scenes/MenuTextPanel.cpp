// A centred panel with a title and a scrolling text: the privacy policy and the game rules.
#include "kit/Utilities.h"
#include "app/scenes/MenuParts.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

using engine::Vec2;
using engine::ui::Layout;

namespace {
// These constants hold the title strip's height and the gap round the text, both in points, and
// the drawing order of the whole panel.
constexpr float kHeaderHeight = 30;
// Lower than the toast's 8, so a toast added to the same host still shows over an open panel.
constexpr int kPanelZ = 5;
constexpr float kTextMargin = 8;
}  // namespace

// Builds a dimmed cover over the whole area, a panel in its middle, and in the panel a title
// strip, a close button and a scrolling list with one item, the text. The finished cover is kept
// in textPanel, which is how privacyViewCloseClick finds it again.
void menuScene::renderPrivacylayout(const engine::Size& size, const engine::Vec2& origin, Utilities* factory,
                                    const std::string& title, const std::string& text) {
    Layout* cover = Layout::create();
    cover->setContentSize(size);
    cover->setPosition(origin);
    // The cover takes the touches that land beside the panel; without this the menu's buttons
    // underneath would still answer while the text is open.
    cover->setTouchEnabled(true);
    cover->setSwallowTouches(true);
    cover->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    cover->setBackGroundColor(engine::Color3B(0, 0, 0));
    cover->setBackGroundColorOpacity(190);
    cover->setName(kTextPanelName);

    // On a 480 by 320 area the panel is 336 by 256, so the header starts at height 226 and the
    // list gets the 226 points below it. Everything added to the panel is placed in the panel's
    // own coordinates.
    const engine::Size panelSize(0.7f * size.width, 0.8f * size.height);
    Layout* panel = Layout::create();
    panel->setContentSize(panelSize);
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(Vec2(size.width / 2, size.height / 2));
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(engine::Color3B(7, 55, 99));
    cover->addChild(panel);

    Layout* header = Layout::create();
    header->setContentSize(engine::Size(panelSize.width, kHeaderHeight));
    header->setPosition(Vec2(0, panelSize.height - kHeaderHeight));
    engine::Label* heading = engine::Label::createWithTTF(title, factory->fontName, 16);
    heading->setTextColor(menuparts::kWhiteText);
    heading->setPosition(Vec2(panelSize.width / 2, 12));
    header->addChild(heading);
    auto* line = engine::DrawNode::create();
    line->drawSegment(Vec2(0, 0), Vec2(panelSize.width, 0), 0.5f, engine::Color4F(46 / 255.0f, 177 / 255.0f, 242 / 255.0f, 1));
    header->addChild(line);
    panel->addChild(header);

    // Placed on the panel's top right corner and centred there by its anchor, so it overlaps the
    // edge and stays clear of the title.
    engine::ui::Button* close = factory->addButtonWithLabel(
        "red_btn_bg.png", "cancel.png", "", factory->fontName, 12, Vec2(panelSize.width, panelSize.height),
        menuparts::kWhite, menuparts::kWhite, menuparts::bind(this, &menuScene::privacyViewCloseClick), panel, 3,
        kTagIconButtonLabel);
    close->setScale(0.75f);
    close->setAnchorPoint(Vec2(0.5f, 0.5f));
    close->setName("textPanelClose");

    auto* list = engine::ui::ListView::create();
    list->setContentSize(engine::Size(panelSize.width, panelSize.height - kHeaderHeight));
    list->setItemsMargin(10);
    auto* body = engine::ui::Text::create(text, factory->fontName, 12);
    body->setTextColor(menuparts::kWhiteText);
    body->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
    body->setName("textPanelBody");
    // Wrapped a little inside the panel's width, with a margin all round so no line touches an edge.
    body->setContentSize(engine::Size(panelSize.width - 2 * kTextMargin, 0));  // the height follows the text
    Layout* item = Layout::create();
    // The body's height can be read only once its width is set, because the wrapping decides it. A
    // text 500 points high gives an item of 516 with the body's middle at 258, which leaves the 8
    // point margin above and below.
    item->setContentSize(engine::Size(panelSize.width, body->getContentSize().height + 2 * kTextMargin));
    body->setPosition(Vec2(panelSize.width / 2, item->getContentSize().height / 2));
    item->addChild(body);
    list->pushBackCustomItem(item);
    panel->addChild(list);

    engine::Node* host = sceneOrNull() ? static_cast<engine::Node*>(sceneOrNull()) : this;
    host->addChild(cover, kPanelZ);
    // The cover is remembered rather than the panel, since removing it takes the panel, text and
    // close button with it.
    textPanel = cover;
    popIn(panel);
}

void menuScene::privacyViewCloseClick(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || !textPanel) return;
    // The pressed button sits inside the node being removed, hence the helper made for removal
    // from a handler. Clearing the pointer afterwards makes a further release do nothing.
    menuparts::removeFromHandler(textPanel);
    textPanel = nullptr;
}
