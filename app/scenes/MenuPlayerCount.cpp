// The dialog that asks an online table for 2 or 4 players before the match opens.
#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuParts.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

using engine::Vec2;
using engine::ui::Button;
using engine::ui::Layout;

namespace {
constexpr int kDialogZ = 5;
// A 300 x 200 picture gives a 240 x 160 box.
constexpr float kBoxScale = 0.8f;  // of the alert picture
}  // namespace

// A dimmed cover over the whole screen that takes every touch, holding the dialog's box (the
// alert picture) in the middle; it replaces the dialog of the same tag. Returns the box.
Layout* menuScene::openDialog(int tag) {
    engine::Node* host = sceneOrNull() ? static_cast<engine::Node*>(sceneOrNull()) : this;
    host->removeChildByTag(tag);
    const menuparts::Visible v = menuparts::visible();
    Layout* cover = Layout::create();
    cover->setContentSize(v.size);
    cover->setPosition(v.origin);
    cover->setTouchEnabled(true);
    cover->setSwallowTouches(true);
    cover->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    cover->setBackGroundColor(engine::Color3B(0, 0, 0));
    cover->setBackGroundColorOpacity(150);
    cover->setTag(tag);

    Layout* box = Layout::create();
    box->setBackGroundImage("Alert-layout.png");
    box->setBackGroundImageScale9Enabled(true);
    box->setContentSize(box->getBackGroundImageTextureSize() * kBoxScale);
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setPosition(Vec2(v.w() / 2, v.h() / 2));
    cover->addChild(box);
    host->addChild(cover, kDialogZ);
    return box;
}

void menuScene::renderSelectionPlayerLayout() {
    Layout* box = openDialog(kTagPlayerCountDialog);
    const engine::Size b = box->getContentSize();

    auto* heading = engine::ui::Text::create("Select Player", "fonts/Arial Bold.ttf", 18);
    heading->setTextColor(engine::Color4B(225, 164, 0, 255));
    heading->setPosition(Vec2(b.width / 2, b.height - 22));
    box->addChild(heading);

    Utilities* factory = Utilities::create();
    const float radioY = b.height * 0.5f;
    const struct { int tag; float x; const char* text; const char* name; } choices[] = {
        {kTagTwoPlayers, 0.22f, "2 Player", "twoPlayers"},
        {kTagFourPlayers, 0.58f, "4 Player", "fourPlayers"},
    };
    for (const auto& c : choices) {
        Button* radio = Button::create("blankradio.png");
        radio->setTag(c.tag);
        radio->setName(c.name);  // for scripts and tests
        radio->setPosition(Vec2(b.width * c.x, radioY));
        radio->addTouchEventListener(menuparts::bind(this, &menuScene::btnPlayer_selection));
        box->addChild(radio, 1);
        engine::Label* label = engine::Label::createWithTTF(c.text, factory->fontName, 16);
        label->setTextColor(menuparts::kWhiteText);
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(Vec2(radio->getPositionX() + radio->getContentSize().width / 2 + 6, radioY));
        box->addChild(label, 1);
    }
    playerCountMarker = engine::Sprite::create("radio1.png");
    if (!playerCountMarker) playerCountMarker = engine::Sprite::create();
    playerCountMarker->setPosition(Vec2(b.width * choices[0].x, radioY));
    box->addChild(playerCountMarker, 2);

    Button* play = factory->addButton("btn_bg_img.png", "Play", factory->fontName, factory->titleFontSize,
                                      Vec2(b.width / 2, b.height * 0.2f), menuparts::kWhite, menuparts::kWhite,
                                      menuparts::bind(this, &menuScene::btnplayClick), box, 1);
    play->setName("playButton");
    Button* close = factory->addButtonWithLabel("red_btn_bg.png", "cancel.png", "", factory->fontName,
                                                factory->titleFontSize, Vec2(b.width - 14, b.height - 14),
                                                menuparts::kWhite, menuparts::kWhite,
                                                menuparts::bind(this, &menuScene::btnclose_selectionPlayer_Click), box,
                                                3, kTagIconButtonLabel);
    close->setScale(0.75f);
    close->setName("playerCountClose");

    popIn(box);
}

// The marker and the radios are children of the same box, so the radio's position can be copied
// without conversion. The count is stored at once, and the Play button passes nothing on.
void menuScene::btnPlayer_selection(engine::Ref* sender, TouchType type) {
    auto* radio = dynamic_cast<engine::Node*>(sender);
    if (type != TouchType::ENDED || !radio) return;
    playSound();
    if (playerCountMarker) playerCountMarker->setPosition(radio->getPosition());
    storage->set(SettingsKeys::maximamPlayer, radio->getTag() == kTagFourPlayers ? 4 : 2);
}

void menuScene::btnplayClick(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    openMatch();
}

void menuScene::btnclose_selectionPlayer_Click(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    playSound();
    auto* node = dynamic_cast<engine::Node*>(sender);
    while (node && node->getTag() != kTagPlayerCountDialog) node = node->getParent();
    // The close button sits inside the subtree being removed while its own handler runs, so a
    // plain removal could destroy it too early.
    if (node) menuparts::removeFromHandler(node);
    // The marker went with the dialog. Clearing the pointer keeps btnPlayer_selection's null check
    // meaningful.
    playerCountMarker = nullptr;
}
