// The menu's layout: background, header (profile, chips, settings, leaderboard, share), the
// four tables and the two reward buttons.
#include <algorithm>

#include "kit/RemoteSprite.h"
#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuParts.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using engine::Label;
using engine::Sprite;
using engine::Vec2;
using engine::ui::Button;
using menuparts::bind;
using menuparts::kWhite;

namespace {

// One row describes one table button. All rows share the touch handler table2buttonPressed, and
// the tag and name set from the row are what tell the buttons apart.
struct TableSpec {
    float x;  // fraction of the visible width
    const char* image;
    int tag;
    const char* caption;
    const char* name;  // for scripts and tests: the fee is drawn in the picture
};

// The centres are 0.235, 0.235 and 0.23 of the width apart. The smallest step is repeated as
// kClosestCentres in tableScale(), so a change to an x here may need a change there.
const TableSpec kTables[] = {
    {0.15f, "systemTbl.png", menuScene::kTagComputerTable, "SYSTEM PLAYER", "computerTable"},
    {0.385f, "1000Tbl.png", menuScene::kTag1000Table, "MULTI-PLAYER", "table1000"},
    {0.62f, "2000Tbl.png", menuScene::kTag2000Table, "MULTI-PLAYER", "table2000"},
    {0.85f, "10000Tbl.png", menuScene::kTag10000Table, "MULTI-PLAYER", "table10000"},
};

// The tables' scale: 0.9, or less where the screen is too narrow for the cards to keep a gap
// (the closest two centres are 0.23 of the width apart; a 4:3 tablet has 98 points there).
float tableScale(float visibleWidth, float cardWidth) {
    // With cards 120 wide, a width of 568 gives (130.6 - 6) / 120 = 1.04, which is capped at 0.9.
    // Where the centres are 98 points apart it gives 92 / 120 = 0.77, and the cards shrink to keep
    // the gap of 6.
    constexpr float kScale = 0.9f, kClosestCentres = 0.23f, kGap = 6;
    // A button without a picture may have no width, and the division below needs one.
    if (cardWidth <= 0) return kScale;
    return std::min(kScale, (kClosestCentres * visibleWidth - kGap) / cardWidth);
}

// Height of the "Select Table" heading on screen, in points.
constexpr float kHeadingHeight = 18;

// "playerimage" can come from the room server's record, so it is outside input: only an https
// address is downloaded, and only a plain file name (no folders) is looked up among the assets.
bool isPictureAddress(const std::string& image) { return image.rfind("https://", 0) == 0; }
// "me.png" passes; "pics/me.png" and an empty string do not. Two dots in a row are refused
// anywhere, so "a..b.png" fails as well.
bool isPlainFileName(const std::string& image) {
    return !image.empty() && image.find('/') == std::string::npos && image.find('\\') == std::string::npos &&
           image.find("..") == std::string::npos;
}

// The avatar: a downloaded picture over the placeholder, or a built-in image file.
engine::Node* makeAvatar(const std::string& image) {
    if (isPictureAddress(image)) {
        Sprite* placeholder = Sprite::create("avtar.png");
        // An empty sprite still serves as the parent for the download; its width is 0, so the
        // scale below stays at 1.
        if (!placeholder) placeholder = Sprite::create();
        if (RemoteSprite* remote = RemoteSprite::createWithURL(image, "avtar.png")) {
            const engine::Size box = placeholder->getContentSize();
            remote->setPosition(Vec2(box.width / 2, box.height / 2));
            // Fits the picture to the placeholder's width: 50 wide over a placeholder of 100 gives
            // 2.0. The height follows the same factor, and the zero checks avoid a division by 0.
            remote->setScale(box.width > 0 && remote->getContentSize().width > 0
                                 ? box.width / remote->getContentSize().width
                                 : 1.0f);
            placeholder->addChild(remote);
        }
        return placeholder;
    }
    Sprite* sprite = Sprite::create(isPlainFileName(image) ? image : "avtar.png");
    // A name that matches no asset falls back to the placeholder, and then to an empty sprite, so
    // the caller can use the result without a null check.
    if (!sprite) sprite = Sprite::create("avtar.png");
    return sprite ? sprite : Sprite::create();
}

}  // namespace

void menuScene::renderUI() {
    intializePlayerSettings();
    const menuparts::Visible v = menuparts::visible();

    if (Sprite* background = Sprite::create("background1.png")) {
        background->setPosition(v.centre());
        const engine::Size own = background->getContentSize();
        if (own.width > 0 && own.height > 0)  // evenly, so the pattern keeps its shape
            background->setScale(std::max(v.w() / own.width, v.h() / own.height));
        addChild(background, 1);
    }
    renderHeader();
    renderTables();
    renderRewardButtons();
    renderFriendButtons();
    loadSettingsLayer();
}

void menuScene::renderHeader() {
    const menuparts::Visible v = menuparts::visible();
    Utilities* factory = Utilities::create();
    renderProfileButton();
    // The profile button must already exist under this name, because the chips display takes its
    // place from it. Keep the call above first and the name set in renderProfileButton().
    auto* profile = dynamic_cast<Button*>(getChildByName(kProfileButtonName));
    const float y = v.origin.y + 0.9f * v.h();
    // Both buttons use the same background picture, so one full width between their centres puts
    // them edge to edge, and the 10 is the gap.
    const float chipsX = profile->getPositionX() + profile->getContentSize().width + 10;
    // No callback is passed, as the chips are only displayed. The label is kept in
    // headerChipsLabel so its text can be reached later.
    headerChipsLabel = factory->addButtonWithReturnLabel(
        "btn_bg_img.png", "coin_gold.png", Utilities::suffixNumber(getPlayerScore()), factory->fontName, 12,
        Vec2(chipsX, y), kWhite, kWhite, nullptr, this, 1, false, kTagHeaderChips);

    Button* settings = factory->addButtonWithLabel("red_btn_bg.png", "white_setting.png", "", factory->fontName,
                                                   factory->titleFontSize, Vec2(v.origin.x + 0.94f * v.w(), y), kWhite,
                                                   kWhite, bind(this, &menuScene::settingsButtonPressed), this, 1,
                                                   kTagIconButtonLabel);
    settings->setName(kSettingsButtonName);
    // The icons are chained from right to left, each placed from the one before. With a width of
    // 40 and settings at x 534, the leaderboard lands at 484 and share at 434.
    const float step = settings->getContentSize().width + 10;
    Button* leaderboard = factory->addButtonWithLabel(
        "red_btn_bg.png", "white_cup.png", "", factory->fontName, factory->titleFontSize,
        Vec2(settings->getPositionX() - step, y), kWhite, kWhite, bind(this, &menuScene::leaderBoardButtonPressed),
        this, 1, kTagIconButtonLabel);
    leaderboard->setName(kLeaderboardButtonName);
    Button* share = factory->addButtonWithLabel(
        "red_btn_bg.png", "share-48.png", "", factory->fontName, factory->titleFontSize,
        Vec2(leaderboard->getPositionX() - leaderboard->getContentSize().width - 10, y), kWhite, kWhite,
        bind(this, &menuScene::facebookShareButtonPressed), this, 1, kTagIconButtonLabel);
    share->setName(kShareButtonName);
}

void menuScene::renderProfileButton() {
    const menuparts::Visible v = menuparts::visible();
    Utilities* factory = Utilities::create();
    Button* button = factory->addButton("btn_bg_img.png", "", factory->fontName, factory->titleFontSize,
                                        Vec2(v.origin.x + 0.12f * v.w(), v.origin.y + 0.9f * v.h()), kWhite, kWhite,
                                        bind(this, &menuScene::userProfileButtonPressed), this, 1);
    button->setName(kProfileButtonName);
    const engine::Size box = button->getContentSize();

    auto* stencil = engine::DrawNode::create();
    // The clip area only sets the centre that the circle and the avatar share; the circle's radius
    // is fixed at 25. A 120 x 40 button gives an area of 24 x 20 with its centre at (12, 10).
    const engine::Size clipSize(0.2f * box.width, box.height / 2);
    stencil->drawSolidCircle(Vec2(clipSize.width / 2, clipSize.height / 2), 25, 0, 40,
                             engine::Color4F(1, 1, 1, 1));
    auto* clip = engine::ClippingNode::create(stencil);
    clip->setContentSize(clipSize);
    clip->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Scales the circle and the avatar together, so the visible radius is 25 * 0.46 = 11.5 in the
    // button's own points.
    clip->setScale(0.46f);
    clip->setPosition(Vec2(0.15f * box.width, box.height / 2));
    engine::Node* avatar = makeAvatar(storage->get(SettingsKeys::playerimage));
    avatar->setPosition(Vec2(clipSize.width / 2, clipSize.height / 2));
    clip->addChild(avatar);
    button->addChild(clip);

    Label* name = Label::createWithTTF(getPlayerName(), factory->fontName, 12);
    name->setTextColor(menuparts::kWhiteText);
    name->setName("playerNameLabel");
    // The offset uses the avatar's own width before the clip's scale: an avatar 50 wide in a 120
    // wide button puts the name at 25 + 30 = 55. A wider avatar picture moves the name to the
    // right.
    name->setPosition(Vec2(avatar->getContentSize().width * 0.5f + box.width * 0.25f, box.height / 2));
    button->addChild(name);
}

void menuScene::renderTables() {
    const menuparts::Visible v = menuparts::visible();
    Utilities* factory = Utilities::create();
    const float y = v.origin.y + v.h() / 2;
    for (const TableSpec& t : kTables) {
        Button* table = factory->addButton(t.image, "", factory->fontName, factory->titleFontSize,
                                           Vec2(v.origin.x + v.w() * t.x, y), kWhite, kWhite,
                                           bind(this, &menuScene::table2buttonPressed), this, 1);
        table->setTag(t.tag);
        table->setName(t.name);
        // The scale depends on the card's picture width, so it can only be worked out once the
        // button exists.
        const float scale = tableScale(v.w(), table->getContentSize().width);
        table->setScale(scale);
        // The bounding box includes the scale, so this must come after setScale(). A card 150 high
        // at 0.9 measures 135, which puts the strip 56.7 above the centre and the level button
        // 83.7 below it.
        const Vec2 at(table->getPositionX(), y + table->getBoundingBox().size.height * 0.42f);
        if (Sprite* strip = factory->addSprite("tbl_yellow_bg.png", at, this, 1)) strip->setScale(scale);
        Label* caption = Label::createWithTTF(t.caption, "fonts/Arial Bold.ttf", 8);
        caption->setTextColor(menuparts::kWhiteText);
        caption->setPosition(at);
        // The caption shares the strip's position and needs the higher z to stay readable on top
        // of it.
        addChild(caption, 2);
        if (t.tag == kTagComputerTable)
            renderComputerLevelButton(Vec2(table->getPositionX(), y - table->getBoundingBox().size.height * 0.62f));
    }
    auto* heading = factory->addBMtitleLabel("Select Table", factory->bmFontName,
                                             Vec2(v.centre().x, v.origin.y + 0.78f * v.h()), this, 2);
    const float height = heading->getContentSize().height;
    // Brings the heading to the same height whatever size the bitmap font has: 36 points high
    // gives a scale of 0.5. A heading of height 0 is left alone to avoid dividing by it.
    if (height > 0) heading->setScale(kHeadingHeight / height);
}

void menuScene::renderRewardButtons() {
    const menuparts::Visible v = menuparts::visible();
    Utilities* factory = Utilities::create();
    const Vec2 at(v.origin.x + 0.87f * v.w(), v.origin.y + 0.08f * v.h());
    Button* freeChips = factory->addButtonWithLabel("btn_bg_chip.png", "coin_gold.png", "FREE CHIPS",
                                                    "fonts/Arial Bold.ttf", 10, at, kWhite, kWhite,
                                                    bind(this, &menuScene::free_chip_Click), this, 1,
                                                    kTagIconButtonLabel);
    freeChips->setName(kFreeChipsName);
    Button* daily = factory->addButtonWithLabel("btn_bg_chip.png", "wheel_45.png", "DAILY BONUS",
                                                "fonts/Arial Bold.ttf", 10, at, kWhite, kWhite,
                                                bind(this, &menuScene::dailyBonusClick), this, 1, kTagIconButtonLabel);
    daily->setName(kDailyBonusName);
    // Created at the same point as the free chips button and then moved left by that button's
    // width and a gap of 5, so a longer FREE CHIPS caption that widens its button cannot make the
    // two overlap.
    daily->setPositionX(at.x - freeChips->getContentSize().width - 5);
}
