// The chat panel: template phrases at the left, the history beside them, the text field with
// its "SEND" button at the bottom, and the close button. Built hidden with the scene; the top
// bar's chat button opens it and the close button hides it again.
#include <algorithm>
#include <cmath>
#include <string>

#include "kit/Utilities.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Image.h"
#include "match/gameScene.h"
#include "services/Adverts.h"

using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::ListView;

namespace {

// The phrases in the order the panel lists them; the empty ends are spacers.
const char* const kTemplatePhrases[] = {"",         "Nice hand", "Well played", "Got Lucky", "Nice try", "Awesome",
                                        "Thanks",   "Cheers",    "Sorry",       "Good Luck", ""};

const engine::Color3B kPanelColour(0, 53, 107);
const engine::Color3B kTemplateColumnColour(5, 51, 114);
constexpr float kChatFontSize = 14;
constexpr float kCloseIconSize = 15;
constexpr float kSendGap = 6;  // between the field's background and the "SEND" button
constexpr float kSendScale = 0.9f;
constexpr float kEdgeMargin = 6;   // of the input row to the templates and to the screen's edge
constexpr float kRowCentreY = 20;
constexpr float kWellPadding = 6;  // of the well beyond the field's left edge
constexpr float kTemplateColumnShare = 0.25f;  // of the visible width
constexpr float kPhraseTextInset = 9;          // of a phrase's text from its button's ends
constexpr float kSmallestPhraseFontSize = 9;
constexpr float kCharsLeftFontSize = 9;
constexpr float kCharsLeftWidth = 44;  // of the well's right end: "40 left" and a gap
// btn_bg_img.png in points: 99.8 x 30, caps of 30 pixels left and right and 20 top and bottom.
const engine::Rect kPhraseButtonCentre(14.06f, 9.38f, 71.68f, 11.24f);

// The scene hears the keyboard notices through this node, which lives inside the chat panel.
class ChatKeyboardWatch : public engine::Node, public engine::ui::IMEDelegate {
public:
    using engine::Node::init;
    bool init(gameScene* scene) {
        scene_ = scene;
        return engine::Node::init();
    }
    void keyboardWillShow(engine::ui::IMEKeyboardNotificationInfo& info) override { scene_->keyboardWillShow(info); }
    void keyboardWillHide(engine::ui::IMEKeyboardNotificationInfo& info) override { scene_->keyboardWillHide(info); }

private:
    gameScene* scene_ = nullptr;
};

Layout* solidLayout(const engine::Size& size, const engine::Color3B& colour, uint8_t opacity) {
    Layout* layout = Layout::create();
    layout->setContentSize(size);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(colour);
    layout->setBackGroundColorOpacity(opacity);
    return layout;
}

void setChatTitle(Button* button, const std::string& text, const Utilities* factory, float size) {
    button->setTitleFontName(factory->fontName);
    button->setTitleFontSize(size);
    button->setTitleColor(engine::Color3B::WHITE);
    button->setTitleText(text);
}

Button* makeCloseButton(const engine::Vec2& position) {
    auto* close = Button::create("red_btn_bg.png");
    close->setPosition(position);
    close->setName("chatClose");
    if (engine::Sprite* icon = engine::Sprite::create("cancel.png")) {
        const engine::Size own = icon->getContentSize();
        if (own.width > 0) icon->setScale(kCloseIconSize / own.width);
        const engine::Size body = close->getContentSize();
        icon->setPosition(engine::Vec2(body.width / 2, body.height / 2));
        close->addChild(icon, 1);
    }
    return close;
}

// The well behind the field, nine-sliced to span the row from `left` to `right`.
engine::ui::Scale9Image* makeFieldWell(float left, float right, float centreY) {
    auto* well = engine::ui::Scale9Image::create();
    well->loadTexture("text_chat1.png");
    well->setScale9Enabled(true);
    const engine::Size own = well->getOriginalSize();
    well->setContentSize(engine::Size(right - left, own.height));
    well->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    well->setPosition(engine::Vec2((left + right) / 2, centreY));
    return well;
}

// The text field, its well and the "SEND" button along the bottom of the panel, from just right
// of the templates to the right edge: "SEND" keeps to the edge and the well takes what is left,
// so the row fits a 4:3 tablet as well as a wide phone.
void addInputRow(gameScene* scene, const engine::Size& visible, const engine::Vec2& origin, const Utilities* factory) {
    engine::ui::Layout* panel = scene->chatLayer;
    auto* send = Button::create("btn_bg_img.png");
    setChatTitle(send, "SEND", factory, kChatFontSize);
    send->setScale(kSendScale);
    send->setAnchorPoint(engine::Vec2(1, 0));  // y 5 is its lower edge
    const float rowRight = origin.x + visible.width - kEdgeMargin;
    send->setPosition(engine::Vec2(rowRight, 5));
    send->setName("SEND");
    send->addTouchEventListener(scene, &gameScene::send_ButtonsClicked);
    panel->addChild(send, 6);
    scene->chatSendButton = send;

    const float rowLeft = origin.x + kTemplateColumnShare * visible.width + kEdgeMargin;
    const float wellRight = rowRight - kSendScale * send->getContentSize().width - kSendGap;
    engine::ui::Scale9Image* well = makeFieldWell(rowLeft, wellRight, kRowCentreY);
    panel->addChild(well, 6);
    scene->chatFieldBackground = well;

    // The field fills its well but for the room at the right end for the count of characters left.
    auto* field = engine::ui::TextField::create("Enter your Message", factory->fontName, kChatFontSize);
    field->setTextColor(engine::Color4B::WHITE);
    const float fieldLeft = rowLeft + kWellPadding;
    const float fieldRight = wellRight - kCharsLeftWidth;
    field->setTextAreaSize(engine::Size(std::max(0.0f, fieldRight - fieldLeft), 30));
    field->setPosition(engine::Vec2((fieldLeft + fieldRight) / 2, kRowCentreY));
    field->setMaxLength(gameScene::kChatMaxCharacters);
    field->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    field->addEventListener(scene, &gameScene::textFieldEvent);
    panel->addChild(field, 7);
    scene->chatTextField = field;

    // How much more the field takes, at the right end of the well, beside the field's text.
    engine::Label* left = engine::Label::createWithTTF("", factory->fontName, kCharsLeftFontSize);
    left->setAnchorPoint(engine::Vec2(1, 0.5f));
    left->setPosition(engine::Vec2(well->getContentSize().width - kWellPadding, well->getContentSize().height / 2));
    left->setName("chatCharsLeft");
    well->addChild(left, 1);
    scene->chatCharsLeftLabel = left;
    scene->updateChatCharsLeft();
}

// One font size for every phrase, the largest at which the longest fits its button between the
// picture's rounded ends.
float phraseFontSize(const std::string& font, float buttonWidth) {
    const float room = buttonWidth - 2 * kPhraseTextInset;
    float widest = 0;
    for (const char* phrase : kTemplatePhrases) {
        if (!*phrase) continue;
        if (engine::Label* probe = engine::Label::createWithTTF(phrase, font, kChatFontSize))
            widest = std::max(widest, probe->getContentSize().width);
    }
    if (widest <= room || widest <= 0) return kChatFontSize;
    return std::max(kSmallestPhraseFontSize, std::floor(kChatFontSize * room / widest * 2) / 2);
}

}  // namespace

void gameScene::renderchatLayout(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory) {
    if (chatLayer || !factory) return;
    chatLayer = solidLayout(engine::Size(origin.x + visible.width, origin.y + visible.height), kPanelColour, 230);
    chatLayer->setAnchorPoint(engine::Vec2::ZERO);
    chatLayer->setTag(kTagChatLayer);
    chatLayer->setTouchEnabled(true);  // the board under the open panel takes no touches
    chatLayer->setVisible(false);
    addChild(chatLayer, 5);
    if (auto* watch = engine::createWithInit<ChatKeyboardWatch>(this)) chatLayer->addChild(watch);

    const engine::Size columnSize(origin.x + kTemplateColumnShare * visible.width, visible.height);
    Layout* column = solidLayout(columnSize, kTemplateColumnColour, 250);
    column->setAnchorPoint(engine::Vec2::ZERO);
    ListView* templates = renderchatTepmlateList(visible, origin, factory);
    templates->setAnchorPoint(engine::Vec2::ZERO);
    column->addChild(templates);
    chatLayer->addChild(column, 3);

    Button* close = makeCloseButton(engine::Vec2(0.96f * visible.width, 0.94f * visible.height));
    close->addTouchEventListener(this, &gameScene::chatCloseButtonclicked);
    chatLayer->addChild(close, 5);

    addInputRow(this, visible, origin, factory);

    if (ListView* history = renderchatHistoryList(visible, origin, factory)) {
        history->setAnchorPoint(engine::Vec2::ZERO);
        history->setPosition(engine::Vec2(columnSize.width + 10, 45));
        chatLayer->addChild(history, 5);
    }
}

ListView* gameScene::renderchatTepmlateList(const engine::Size& visible, const engine::Vec2& origin,
                                            Utilities* factory) {
    ListView* list = ListView::create();
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    list->setContentSize(engine::Size(origin.x + 0.25f * visible.width, visible.height));
    list->setInnerContainerSize(engine::Size(origin.x + 0.3f * visible.width, visible.height - 50));
    list->setItemsMargin(5);
    const float buttonWidth = origin.x + 0.2f * visible.width;
    const float fontSize = phraseFontSize(factory->fontName, buttonWidth);
    for (const char* phrase : kTemplatePhrases) {
        const std::string text = phrase;
        Button* item = text.empty() ? Button::create() : Button::create("btn_bg_img.png");
        if (!text.empty()) {
            item->setScale9Enabled(true);
            item->setCapInsets(kPhraseButtonCentre);
            item->setContentSize(engine::Size(buttonWidth, 30));
        }
        setChatTitle(item, text, factory, fontSize);
        item->setName(text);
        item->setOpacity(200);
        item->addTouchEventListener(this, &gameScene::chatTemplateclicked);
        list->pushBackCustomItem(item);
    }
    return list;
}

ListView* gameScene::renderchatHistoryList(const engine::Size& visible, const engine::Vec2& origin,
                                           Utilities* /*factory*/) {
    if (chatHistoryList) return nullptr;  // the history lives as long as the scene
    chatHistoryList = ListView::create();
    chatHistoryList->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    chatHistoryList->setGravity(ListView::Gravity::LEFT);
    chatHistoryList->setContentSize(engine::Size(origin.x + 0.65f * visible.width, visible.height - 60));
    chatHistoryList->setItemsMargin(3);
    chatHistoryList->setColor(engine::Color3B::WHITE);
    return chatHistoryList;
}

void gameScene::chatButtonclicked(engine::Ref* /*sender*/, TouchType type) {
    if (type != TouchType::ENDED) return;
    playSound();
    if (!chatLayer) return;
    chatLayer->setVisible(true);
    services::Adverts::getInstance()->hide("home");
}

void gameScene::chatCloseButtonclicked(engine::Ref* /*sender*/, TouchType /*type*/) {
    playSound();
    if (chatLayer) chatLayer->setVisible(false);
    services::Adverts::getInstance()->show("home");
}
