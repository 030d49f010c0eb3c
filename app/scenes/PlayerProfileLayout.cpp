// The profile's layout: the statistics bar, the picture and name, the top bar and the avatars.
#include <algorithm>

#include "kit/RemoteSprite.h"
#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/PlayerProfileScene.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

using engine::Color3B;
using engine::Color4B;
using engine::Size;
using engine::Vec2;
namespace ui = engine::ui;

namespace {
// The part of the scene that the device shows, in scene points. The layout adds origin to its
// positions because the visible area need not start at 0, 0.
struct Visible {
    Size size;
    Vec2 origin;
    float w() const { return size.width; }
    float h() const { return size.height; }
};
Visible visible() {
    auto* d = engine::Director::getInstance();
    return {d->getVisibleSize(), d->getVisibleOrigin()};
}

bool isUrl(const std::string& picture) { return picture.find("https://") != std::string::npos; }

// A thin line of one colour along the edge of a panel that faces the middle of the screen.
void addSeparator(ui::Layout* panel, const Color3B& color, bool top) {
    // The line is 1.5 points thick. On a bar 50 high the top line starts at 48.5, so it stays
    // inside the panel, and order 3 draws it over children added at 1 or 2.
    auto* line = engine::LayerColor::create(Color4B(color, 255), panel->getContentSize().width, 1.5f);
    line->setPosition(0, top ? panel->getContentSize().height - 1.5f : 0);
    panel->addChild(line, 3);
}

// Order 2 puts the panel in front of the scene's background, which init adds at 1. A tag of 0
// means the panel gets none and cannot be looked up by tag.
ui::Layout* addPanel(engine::Node* parent, const Size& size, const Vec2& at, int tag) {
    auto* panel = ui::Layout::create();
    panel->setContentSize(size);
    panel->setPosition(at);
    if (tag) panel->setTag(tag);
    parent->addChild(panel, 2);
    return panel;
}

engine::Label* addCentredLabel(ui::Layout* panel, const std::string& text, float size, const Vec2& at) {
    auto* label = engine::Label::createWithTTF(text, "fonts/Arial Bold.ttf", size);
    label->setTextColor(Color4B::WHITE);
    label->setPosition(at);
    panel->addChild(label, 1);
    return label;
}
}  // namespace

// Draws three captions with a value under each. The values start as "0" and are kept in members,
// so that fillIn can write the stored numbers later.
void playerProfileScene::renderBottomBar() {
    Visible v = visible();
    // The bar starts at x 0 and its width includes the origin, so x inside the bar equals x in the
    // scene and the columns below can use scene positions.
    ui::Layout* bar = addPanel(this, Size(v.origin.x + v.w(), bottom_layout_height), Vec2(0, 0), kTagBottomBar);
    addSeparator(bar, Color3B(255, 208, 62), true);
    Utilities* factory = Utilities::create();
    const char* captions[] = {"GAME PLAYED", "GAME WIN", "CHIPS BALANCE"};
    engine::Label* values[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The middle of column i when the width is cut in three: with origin 0 and width 600 the
        // columns lie at 100, 300 and 500.
        float x = v.origin.x + v.w() * (2 * i + 1) / 6;
        addCentredLabel(bar, captions[i], factory->smallFontSize, Vec2(x, 38));
        values[i] = addCentredLabel(bar, "0", 25, Vec2(x, 17));
    }
    playedLabel = values[0];
    wonLabel = values[1];
    chipsLabel = values[2];
}

// Replaces the picture in the left panel, which must exist by now. A file name becomes the
// button's image, an empty name falls back to avatar 25, and a URL shows "avtar.png" with the
// remote picture laid over it.
void playerProfileScene::placeAvatarButton(const std::string& picture) {
    // Both the old button and an old remote picture have to go first. A remote picture left behind
    // would cover the new button, as it is drawn at 2 and the button at 1.
    if (avatarButton) leftPanel->removeChild(avatarButton);
    if (engine::Node* remote = leftPanel->getChildByName(kRemotePictureName)) leftPanel->removeChild(remote);
    std::string image = isUrl(picture) ? "avtar.png" : picture.empty() ? avatarFile(25) : picture;
    Vec2 centre(leftPanel->getContentSize().width / 2, leftPanel->getContentSize().height / 2);
    Utilities* factory = Utilities::create();
    avatarButton = factory->addButtonInLayout(image, "", "fonts/Arial Bold.ttf", 11, centre, Color3B::WHITE,
                                              Color3B::WHITE, nullptr, leftPanel, 1);
    // The avatar handler looks for this tag before it changes the picture, so each new button must
    // carry it.
    avatarButton->setTag(kTagAvatarButton);
    if (!isUrl(picture)) return;
    // If no remote sprite can be made, the placeholder button simply stays visible.
    if (auto* remote = RemoteSprite::createWithURL(picture, "avtar.png")) {
        remote->setName(kRemotePictureName);
        remote->setPosition(centre);
        leftPanel->addChild(remote, 2);
    }
}

void playerProfileScene::renderLeftPanel() {
    Visible v = visible();
    leftPanel = addPanel(this, Size(v.origin.x + 0.25f * v.w(), v.origin.y + 242), Vec2(v.origin.x, bottom_layout_height),
                         kTagLeftPanel);
    // This comes first because the height of the name and pencil is worked out from the button it
    // creates.
    placeAvatarButton(getPlayerImageName());
    Vec2 avatar = avatarButton->getPosition();
    Size avatarSize = avatarButton->getContentSize();

    Utilities* factory = Utilities::create();
    // The pencil sits at the panel's left edge and the name begins just right of it, so neither
    // covers the other nor leaves the screen at any width.
    constexpr float kEdgeGap = 6, kPencilGap = 4;
    // The name's centre lies 20 points under the picture's lower edge: a picture 100 high centred
    // at 121 puts it at 51.
    const float nameY = avatar.y - avatarSize.height / 2 - 20;
    engine::Sprite* pencil = factory->addSpriteInLayout("edit-2.png", Vec2(0, nameY), leftPanel, 2);
    // Without a pencil image the width counts as 0 and the name moves left to take its place,
    // starting at 6 + 0 + 4 = 10.
    const float pencilWidth = pencil ? pencil->getBoundingBox().size.width : 0;
    if (pencil) {
        pencil->setPositionX(kEdgeGap + pencilWidth / 2);
        pencil->setName(kEditPencilName);
    }
    const float nameLeft = kEdgeGap + pencilWidth + kPencilGap;
    // With a pencil 20 wide in a panel 150 wide, the name starts at 30 and gets 150 - 30 - 6 = 114
    // points, so its centre is at 87. The lower limit of 1 keeps the width positive in a very
    // narrow panel.
    const float nameWidth = std::max(1.0f, leftPanel->getContentSize().width - nameLeft - kEdgeGap);
    std::string name = getPlayerName();
    nameField = factory->addTextFieldInLayout(name, "", factory->fontName, kNameFontSize, Color3B::WHITE,
                                              Vec2(nameLeft + nameWidth / 2, nameY), leftPanel, 1);
    nameField->setName(kNameFieldName);
    nameField->setPlaceHolderColor(Color3B::WHITE);
    nameField->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
    nameField->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    nameField->setMaxLength(kNameLimit);
    nameField->setTextAreaSize(Size(nameWidth, 50));
    nameField->addEventListener(this, &playerProfileScene::userNameEdit);
    // The stored name may already be too wide, so it is fitted once here and not just after an
    // edit. The field and the panel must both be set by now.
    fitNameToPanel();
}

void playerProfileScene::renderTopBar() {
    Visible v = visible();
    ui::Layout* bar = addPanel(this, Size(v.origin.x + v.w(), 32), Vec2(v.origin.x, v.origin.y + 0.9f * v.h()), 0);
    bar->setLayoutType(ui::Layout::Type::RELATIVE);
    addSeparator(bar, Color3B(46, 177, 242), false);
    Utilities* factory = Utilities::create();

    auto* back = ui::Button::create("back_btn_img.png");
    back->setName(kBackButtonName);
    back->addTouchEventListener(this, &playerProfileScene::backButtonclicked);
    auto* backPlace = ui::RelativeLayoutParameter::create();
    backPlace->setAlign(ui::RelativeLayoutParameter::RelativeAlign::PARENT_LEFT_CENTER_VERTICAL);
    backPlace->setMargin(ui::Margin(10, 0, 0, 0));
    back->setLayoutParameter(backPlace);
    bar->addChild(back, 1);

    nameTitle = factory->addButtonInLayout("", "", factory->fontName, factory->titleFontSize, Vec2(), Color3B::WHITE,
                                           Color3B::WHITE, nullptr, bar, 1);
    nameTitle->setName(kNameTitleName);
    nameTitle->setTouchEnabled(false);
    auto* titlePlace = ui::RelativeLayoutParameter::create();
    titlePlace->setAlign(ui::RelativeLayoutParameter::RelativeAlign::CENTER_IN_PARENT);
    nameTitle->setLayoutParameter(titlePlace);
    renderStatisticsButton(bar);
}

// The title sits centred over the avatar list, in the band between the list and the top bar,
// so the list never covers it.
void playerProfileScene::renderRightPanel() {
    Visible v = visible();
    float height = v.origin.y + 241;
    Vec2 at(v.origin.x + 0.25f * v.w(), bottom_layout_height);
    ui::Layout* panel = addPanel(this, Size(0.75f * v.w(), height), at, kTagRightPanel);
    // The list has to be built before its box is read; otherwise avatarListBox returns an empty
    // rectangle and the title lands in the wrong place.
    renderAvatarList();
    engine::Rect list = avatarListBox();
    float topBarBottom = v.origin.y + 0.9f * v.h();
    auto* title = ui::Text::create("Choose Avtar", "fonts/Arial Bold.ttf", 18);
    title->setTextColor(Color4B::WHITE);
    title->setTouchEnabled(false);
    // The box is in scene points, so the panel's corner is subtracted. On a visible area 320 high
    // with origin 0, the list ends at 240 and the top bar starts at 288; the middle is 264, which
    // is 214 inside a panel that starts at 50.
    title->setPosition(Vec2(list.origin.x + list.size.width / 2 - at.x,
                            (list.origin.y + list.size.height + topBarBottom) / 2 - at.y));
    panel->addChild(title, 1);
}

void playerProfileScene::renderAvatarList() {
    Visible v = visible();
    // With a Facebook login the avatars are still shown but get no listener, so pressing one
    // changes nothing.
    bool inert = storage->get(SettingsKeys::isFacebookLogin);
    // This sprite is never added to the scene; it only supplies the size of one avatar. If the
    // image cannot be loaded, 64 by 64 is used and a row becomes 64 * 4 + 25 = 281 wide.
    engine::Sprite* measure = engine::Sprite::create(avatarFile(2));
    Size cell = measure ? measure->getContentSize() : Size(64, 64);
    float rowWidth = cell.width * kAvatarsPerRow + 25;

    avatarList = engine::Layer::create();
    avatarList->setTag(kTagAvatarList);
    addChild(avatarList, 2);
    auto* list = ui::ListView::create();
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setGravity(ui::ListView::Gravity::CENTER_HORIZONTAL);
    list->setContentSize(Size(rowWidth, 0.5f * v.h() + v.origin.y));
    list->setPosition(Vec2(v.origin.x + 0.26f * v.w(), v.origin.y + 80));
    list->setName(kAvatarListViewName);
    avatarList->addChild(list);

    // 28 avatars at 4 to a row give 7 rows.
    for (int row = 1; row <= kAvatarCount / kAvatarsPerRow; ++row) {
        auto* line = ui::Layout::create();
        line->setLayoutType(ui::Layout::Type::HORIZONTAL);
        line->setContentSize(Size(rowWidth, v.origin.y + 74));
        // Row 1 holds avatars 1 to 4 and row 2 holds 5 to 8. The 4 is written out here, so a
        // change of kAvatarsPerRow must be made in these bounds too.
        for (int n = 4 * row - 3; n <= 4 * row; ++n) {
            auto* avatar = ui::Button::create(avatarFile(n));
            avatar->setScale9Enabled(true);
            // The name doubles as data: the click handler reads it back as the file to show and
            // store.
            avatar->setName(avatarFile(n));
            auto* place = ui::LinearLayoutParameter::create();
            place->setMargin(ui::Margin(2.5f, 0, 2.5f, 0));
            place->setGravity(ui::LinearLayoutParameter::LinearGravity::CENTER_VERTICAL);
            avatar->setLayoutParameter(place);
            if (!inert) avatar->addTouchEventListener(this, &playerProfileScene::avtarchoosebyUserButtonClicked);
            line->addChild(avatar);
        }
        list->pushBackCustomItem(line);
        playSound();
    }
}

// Gives an empty rectangle while no list exists, so callers need no null check.
engine::Rect playerProfileScene::avatarListBox() const {
    engine::Node* list = avatarList ? avatarList->getChildByName(kAvatarListViewName) : nullptr;
    return list ? list->getBoundingBox() : engine::Rect();
}

// Writes the stored values into labels made by renderBottomBar and renderTopBar, so both must have
// run. Reading the name also stores "Guest" if there was none.
void playerProfileScene::fillIn() {
    playedLabel->setString(std::to_string(getNumberOfPlayedgames()));
    wonLabel->setString(std::to_string(getNumberOfWingames()));
    chipsLabel->setString(Utilities::suffixNumber(getAvailableChips()));
    nameTitle->setTitleText(getPlayerName());
}
