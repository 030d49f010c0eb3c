// A friend's table from the menu: PLAY A FRIEND asks for the fee and opens a private table whose
// code the match scene shows; JOIN asks for the code a friend shares and seats the player there.
#include <cctype>
#include <string>

#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuParts.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

using engine::Vec2;
using engine::ui::Button;
using engine::ui::Layout;

namespace {

constexpr size_t kCodeLength = 6;

struct FeeChoice {
    int tableTag;
    const char* title;
    const char* name;
};
constexpr FeeChoice kFees[] = {{menuScene::kTag1000Table, "1000", "friendFee1000"},
                               {menuScene::kTag2000Table, "2000", "friendFee2000"},
                               {menuScene::kTag10000Table, "10000", "friendFee10000"}};

}  // namespace

void menuScene::renderFriendButtons() {
    const menuparts::Visible v = menuparts::visible();
    Utilities* factory = Utilities::create();
    const Vec2 at(v.origin.x + 0.13f * v.w(), v.origin.y + 0.08f * v.h());
    Button* play = factory->addButtonWithLabel("btn_bg_chip.png", "coin_gold.png", "PLAY A FRIEND",
                                               "fonts/Arial Bold.ttf", 10, at, menuparts::kWhite, menuparts::kWhite,
                                               menuparts::bind(this, &menuScene::playFriendClick), this, 1,
                                               kTagIconButtonLabel);
    play->setName(kPlayFriendName);
    Button* join = factory->addButton("btn_bg_img.png", "JOIN", "fonts/Arial Bold.ttf", 10, at, menuparts::kWhite,
                                      menuparts::kWhite, menuparts::bind(this, &menuScene::joinFriendClick), this, 1);
    join->setName(kJoinFriendName);
    join->setPositionX(at.x + play->getContentSize().width / 2 + join->getContentSize().width / 2 + 5);
}

Layout* menuScene::openFriendDialog(const std::string& heading) {
    Layout* box = openDialog(kTagFriendDialog);
    const engine::Size b = box->getContentSize();

    auto* title = engine::ui::Text::create(heading, "fonts/Arial Bold.ttf", 18);
    title->setTextColor(engine::Color4B(225, 164, 0, 255));
    title->setPosition(Vec2(b.width / 2, b.height - 22));
    title->setTouchEnabled(false);
    box->addChild(title);

    Utilities* factory = Utilities::create();
    Button* close = factory->addButtonWithLabel("red_btn_bg.png", "cancel.png", "", factory->fontName,
                                                factory->titleFontSize, Vec2(b.width - 14, b.height - 14),
                                                menuparts::kWhite, menuparts::kWhite,
                                                [this](engine::Ref*, TouchType type) {
                                                    if (type == TouchType::ENDED) closeFriendDialog();
                                                },
                                                box, 3, kTagIconButtonLabel);
    close->setScale(0.75f);
    close->setName("friendDialogClose");
    popIn(box);
    return box;
}

void menuScene::closeFriendDialog() {
    engine::Node* host = sceneOrNull() ? static_cast<engine::Node*>(sceneOrNull()) : this;
    if (engine::Node* dialog = host->getChildByTag(kTagFriendDialog)) menuparts::removeFromHandler(dialog);
}

void menuScene::playFriendClick(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    playSound();
    if (!canGoOnline()) return;
    Layout* box = openFriendDialog("Play a friend");
    const engine::Size b = box->getContentSize();
    auto* note = engine::ui::Text::create("Choose the table's fee.\nYou get a code to share.", "fonts/Arial Bold.ttf", 12);
    note->setPosition(Vec2(b.width / 2, b.height * 0.62f));
    note->setTouchEnabled(false);
    box->addChild(note);
    Utilities* factory = Utilities::create();
    for (size_t i = 0; i < std::size(kFees); ++i) {
        const FeeChoice& fee = kFees[i];
        Button* button = factory->addButton("btn_bg_img.png", fee.title, factory->fontName, factory->titleFontSize,
                                            Vec2(b.width * (0.22f + 0.28f * i), b.height * 0.32f), menuparts::kWhite,
                                            menuparts::kWhite,
                                            [this, tag = fee.tableTag](engine::Ref*, TouchType t) {
                                                if (t == TouchType::ENDED) openFriendTable(tag);
                                            },
                                            box, 1);
        button->setName(fee.name);
        button->setScale(0.7f);
    }
}

void menuScene::openFriendTable(int tableTag) {
    playSound();
    if (!canPayForTable(tableTag)) return;
    closeFriendDialog();
    storage->set(SettingsKeys::Rows, 4);
    storage->set(SettingsKeys::Cols, 7);
    storage->set(SettingsKeys::HasVirtualPlayer, false);
    storage->set(SettingsKeys::goldenroom, tableCode(tableTag));
    storage->set(SettingsKeys::maximamPlayer, 2);
    storage->set(SettingsKeys::friendtable, "create");
    storage->remove(SettingsKeys::friendcode);
    openMatch();
}

void menuScene::joinFriendClick(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    playSound();
    if (!canGoOnline()) return;
    Layout* box = openFriendDialog("Join a friend");
    const engine::Size b = box->getContentSize();
    Utilities* factory = Utilities::create();
    engine::ui::TextField* field = factory->addTextFieldInLayout("CODE", "", factory->fontName, 22,
                                                                 engine::Color3B(255, 255, 255),
                                                                 Vec2(b.width / 2, b.height * 0.55f), box, 2);
    field->setName(kFriendCodeFieldName);
    field->setMaxLength(static_cast<int>(2 * kCodeLength));  // room for spaces or dashes typed with it
    field->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    Button* join = factory->addButton("btn_bg_img.png", "JOIN", factory->fontName, factory->titleFontSize,
                                      Vec2(b.width / 2, b.height * 0.25f), menuparts::kWhite, menuparts::kWhite,
                                      [this](engine::Ref*, TouchType t) {
                                          if (t == TouchType::ENDED) joinFriendTable();
                                      },
                                      box, 1);
    join->setName(kFriendJoinName);
}

// Only letters and digits are kept, in upper case, so a code typed with a space or in lower case
// still finds the table.
void menuScene::joinFriendTable() {
    engine::Node* host = sceneOrNull() ? static_cast<engine::Node*>(sceneOrNull()) : this;
    auto* field = dynamic_cast<engine::ui::TextField*>(host->findDescendantByName(kFriendCodeFieldName));
    if (!field) return;
    std::string code;
    for (char c : field->getString())
        if (std::isalnum(static_cast<unsigned char>(c)))
            code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (code.empty()) return;
    playSound();
    closeFriendDialog();
    storage->set(SettingsKeys::Rows, 4);
    storage->set(SettingsKeys::Cols, 7);
    storage->set(SettingsKeys::HasVirtualPlayer, false);
    storage->set(SettingsKeys::goldenroom, -1);  // the answer names the table
    storage->set(SettingsKeys::maximamPlayer, 2);
    storage->set(SettingsKeys::friendtable, "join");
    storage->set(SettingsKeys::friendcode, code.substr(0, kCodeLength));
    openMatch();
}
