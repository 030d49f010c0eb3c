// The settings panel: it slides in from the right edge with the sound and vibration switches
// and the entries Privacy Policy, How to Play, Rate, Logout and Exit.
#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuParts.h"
#include "engine/Action.h"
#include "engine/Device.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Switch.h"
#include "roomclient/Client.h"
#include "services/Social.h"

using engine::Vec2;
using engine::ui::Layout;
using Align = engine::ui::RelativeLayoutParameter::RelativeAlign;

namespace {

// The order matters. Entries after "Vibration" get consecutive tags from kTagPrivacyEntry, so
// Privacy Policy is 5, How to Play 6, Rate 7, Logout 8 and Exit 9. A new or moved entry needs the
// tag constants in MenuScene.h to follow, or taps will run the wrong action.
const char* const kEntries[] = {"Setting", "Sound", "Vibration", "Privacy Policy", "How to Play",
                                "Rate", "Logout", "Exit"};
// Labels and switches are placed at y 13, about half of this; change them together.
constexpr float kRowHeight = 25;
constexpr float kSlideSeconds = 0.4f;
const engine::Color3B kPanelBlue(14, 46, 112);
constexpr uint8_t kPanelOpacity = 230;

// The anchor is the middle of the left edge, so x is where the text begins, whatever its length.
engine::Label* rowLabel(const std::string& text, const std::string& font, float x) {
    engine::Label* label = engine::Label::createWithTTF(text, font, 16);
    label->setTextColor(menuparts::kWhiteText);
    label->setHorizontalAlignment(engine::TextHAlignment::LEFT);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(Vec2(x, 13));
    return label;
}

Layout* makeRow(float width) {
    Layout* row = Layout::create();
    row->setLayoutType(Layout::Type::RELATIVE);
    row->setContentSize(engine::Size(width, kRowHeight));
    auto* line = engine::DrawNode::create();
    line->drawSegment(Vec2(0, 0), Vec2(width, 0), 0.2f * engine::Director::getInstance()->getContentScaleFactor() / 2,
                      engine::Color4F(255 / 255.0f, 208 / 255.0f, 62 / 255.0f, 1));
    row->addChild(line);
    return row;
}

engine::ui::RelativeLayoutParameter* pinned(Align align, const engine::ui::Margin& margin) {
    auto* p = engine::ui::RelativeLayoutParameter::create();
    p->setAlign(align);
    p->setMargin(margin);
    return p;
}

}  // namespace

// Builds the panel once, hidden and parked just past the right edge; opening and closing only move
// it. On a 480 x 320 area with origin 0, it is 144 wide and waits at x 480.
void menuScene::loadSettingsLayer() {
    const menuparts::Visible v = menuparts::visible();
    const float width = v.origin.x + 0.3f * v.w();
    settingsLayer = engine::LayerColor::create(engine::Color4B(kPanelBlue.r, kPanelBlue.g, kPanelBlue.b, kPanelOpacity),
                                               width, v.h());
    settingsLayer->setTag(kTagSettingsPanel);
    settingsLayer->setPosition(Vec2(v.w(), v.origin.y));
    // Visibility doubles as the panel's open state: settingsButtonPressed tests it, and the slide
    // out ends by clearing it.
    settingsLayer->setVisible(false);
    addChild(settingsLayer, 2);

    auto* list = engine::ui::ListView::create();
    list->setContentSize(engine::Size(width, v.h()));
    list->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    list->setBackGroundColor(kPanelBlue);
    list->setBackGroundColorOpacity(kPanelOpacity);
    list->setItemsMargin(5);
    settingsLayer->addChild(list);

    Utilities* factory = Utilities::create();
    int entryTag = kTagPrivacyEntry;
    // Three kinds of row come from one list: the title with its close button, the two switches,
    // and tappable entries for everything else. A name not matched by the first two branches
    // therefore becomes a button.
    for (const std::string entry : kEntries) {
        Layout* row = makeRow(width);
        if (entry == "Setting") {
            row->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
            row->setBackGroundColor(engine::Color3B(15, 25, 49));
            row->addChild(rowLabel(entry, factory->fontName, 0.3f * width));
            auto* close = engine::ui::Button::create("btn_close_img.png");
            close->addTouchEventListener(menuparts::bind(this, &menuScene::settingCancelButtonPressed));
            close->setLayoutParameter(pinned(Align::PARENT_TOP_RIGHT, {0, 2, 4, 0}));  // clear of the screen edge
            close->setName("settingsClose");
            row->addChild(close);
        } else if (entry == "Sound" || entry == "Vibration") {
            const bool sound = entry == "Sound";
            row->addChild(rowLabel(entry, "fonts/arial.ttf", 5));
            auto* toggle = engine::ui::Switch::create("switch_red1.png", "switch_green1.png", "switch_gray1.png",
                                                      "switch_white.png");
            // The stored state is applied before the listener is attached, so restoring it neither
            // clicks nor writes to the store.
            toggle->setOn(storage->get(sound ? SettingsKeys::sound : SettingsKeys::vibration));
            toggle->setTag(sound ? kTagSoundSwitch : kTagVibrationSwitch);
            // Right-aligned with a small gap, so a long label such as "Vibration" stays clear of it.
            toggle->setPosition(Vec2(width - toggle->getContentSize().width / 2 - 6, 13));
            toggle->addEventListener(this, &menuScene::switchChanged);
            row->addChild(toggle);
        } else {
            engine::ui::Button* button = factory->addButtonInLayout(
                "", entry, "fonts/arial.ttf", 16, Vec2(), menuparts::kWhite, menuparts::kWhite,
                menuparts::bind(this, &menuScene::settingMenu_Click), row, 1);
            button->setTitleAlignment(engine::TextHAlignment::LEFT);
            // Only this branch advances the tag, so the title and switch rows do not shift the
            // numbering.
            button->setTag(entryTag++);
            button->setLayoutParameter(pinned(Align::PARENT_LEFT_CENTER_VERTICAL, {5, 10, 5, 10}));
        }
        list->pushBackCustomItem(row);
    }
}

// A tap is ignored while the panel is visible. That includes the 0.4 s in which it slides out,
// because it is hidden only at the end of that move.
void menuScene::settingsButtonPressed(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || settingsLayer->isVisible()) return;
    playSound();
    const menuparts::Visible v = menuparts::visible();
    settingsLayer->setVisible(true);
    // The resting place is 70% across the visible area: x 336 on a 480 wide screen, which leaves
    // exactly the panel's 144 to the right edge.
    settingsLayer->runAction(engine::MoveTo::create(kSlideSeconds, Vec2(v.origin.x + 0.7f * v.w(), v.origin.y)));
}

void menuScene::slideSettingsOut() {
    // Back to where it waits when hidden, from wherever a slide left it (the back key may come
    // while it is still sliding in).
    const menuparts::Visible v = menuparts::visible();
    settingsLayer->stopAllActions();
    settingsLayer->runAction(
        engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, Vec2(v.w(), v.origin.y)), engine::Hide::create()));
}

void menuScene::settingCancelButtonPressed(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    playSound();
    slideSettingsOut();
}

// The new state is read from the switch itself, so the event argument is not needed. The tag
// selects the setting to write.
void menuScene::switchChanged(engine::Ref* sender, engine::ui::Switch::EventType) {
    auto* toggle = dynamic_cast<engine::ui::Switch*>(sender);
    if (!toggle) return;
    // The click comes before the write and so obeys the old setting: switching the sound off still
    // clicks, switching it on is silent.
    playSound();
    switch (toggle->getTag()) {
        case kTagSoundSwitch: storage->set(SettingsKeys::sound, toggle->isOn()); break;
        case kTagVibrationSwitch: storage->set(SettingsKeys::vibration, toggle->isOn()); break;
        case kTagNotificationSwitch: storage->set(SettingsKeys::notification, toggle->isOn()); break;
        default: break;
    }
}

void menuScene::settingMenu_Click(engine::Ref* sender, TouchType type) {
    auto* entry = dynamic_cast<engine::Node*>(sender);
    if (type != TouchType::ENDED || !entry) return;
    slideSettingsOut();
    const menuparts::Visible v = menuparts::visible();
    switch (entry->getTag()) {
        case kTagPrivacyEntry:
            renderPrivacylayout(v.size, v.origin, Utilities::create(), "Privacy Policy", privacyPolicyText());
            break;
        case kTagHowToPlayEntry:
            renderPrivacylayout(v.size, v.origin, Utilities::create(), "How to Play", howToPlayText());
            break;
        case kTagRateEntry:
            if (engine::Device::openURL(kMarketLink)) {
                showToast("Thanks! The store opens to rate Gridlark");
            } else {
                engine::log("Rate: no store could open %s", kMarketLink);
                showToast("No store app here to rate Gridlark");
            }
            break;
        case kTagLogoutEntry: {
            services::Social* social = services::Social::getInstance();
            if (social->isLoggedIn()) social->logout();
            storage->set(SettingsKeys::playername, "Guest");
            storage->set(SettingsKeys::playerimage, "avtar.png");
            openLogin();
            break;
        }
        case kTagExitEntry: {
            // End through the shell so settings are flushed and the process leaves its loop.
            GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
            if (client && client->hasSocket()) client->disconnect();
            detachListeners();
            engine::Director::getInstance()->end();
            break;
        }
        default: break;
    }
}
