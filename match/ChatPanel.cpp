#include "match/ChatPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Scale9Image.h"
#include "kit/Utilities.h"
#include "engine/ui/Utf8Text.h"
#include "match/ChatText.h"

using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::ListView;

namespace gridlark::match {

namespace {

constexpr float kTurnLineFontSize = 11;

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
constexpr float kSendRestY = 5;    // the "SEND" button's lower edge
constexpr float kWellPadding = 6;  // of the well beyond the field's left edge
constexpr float kTemplateColumnShare = 0.25f;  // of the visible width
constexpr float kPhraseTextInset = 9;          // of a phrase's text from its button's ends
constexpr float kSmallestPhraseFontSize = 9;
constexpr float kCharsLeftFontSize = 9;
constexpr float kCharsLeftWidth = 44;  // of the well's right end: "40 left" and a gap
constexpr float kKeyboardMoveSeconds = 0.2f;
// btn_bg_img.png in points: 99.8 x 30, caps of 30 pixels left and right and 20 top and bottom.
const engine::Rect kPhraseButtonCentre(14.06f, 9.38f, 71.68f, 11.24f);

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

void moveToY(engine::Node* node, float y) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(engine::MoveTo::create(kKeyboardMoveSeconds, engine::Vec2(node->getPositionX(), y)));
}

}  // namespace

ChatPanel* ChatPanel::create(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory, Hooks hooks) {
    return engine::createWithInit<ChatPanel>(visible, origin, factory, std::move(hooks));
}

bool ChatPanel::init(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory, Hooks hooks) {
    if (!factory || !Layout::init()) return false;
    hooks_ = std::move(hooks);
    setContentSize(engine::Size(origin.x + visible.width, origin.y + visible.height));
    setBackGroundColorType(BackGroundColorType::SOLID);
    setBackGroundColor(kPanelColour);
    setBackGroundColorOpacity(230);
    setAnchorPoint(engine::Vec2::ZERO);
    setTouchEnabled(true);  // the board under the open panel takes no touches
    setVisible(false);

    const engine::Size columnSize(origin.x + kTemplateColumnShare * visible.width, visible.height);
    Layout* column = solidLayout(columnSize, kTemplateColumnColour, 250);
    column->setAnchorPoint(engine::Vec2::ZERO);
    ListView* templates = makeTemplateList(visible, origin, factory, hooks_.phrase);
    templates->setAnchorPoint(engine::Vec2::ZERO);
    column->addChild(templates);
    addChild(column, 3);

    Button* close = makeCloseButton(engine::Vec2(0.96f * visible.width, 0.94f * visible.height));
    close->addTouchEventListener([this](engine::Ref* sender, TouchType type) {
        if (hooks_.close) hooks_.close(sender, type);
    });
    addChild(close, 5);

    addInputRow(visible, origin, factory);

    history_ = makeHistoryList(visible, origin);
    history_->setAnchorPoint(engine::Vec2::ZERO);
    history_->setPosition(engine::Vec2(columnSize.width + 10, 45));
    addChild(history_, 5);

    // In the strip above the history, clear of the close button.
    turnLine_ = engine::Label::createWithTTF("", factory->fontName, kTurnLineFontSize);
    turnLine_->setTextColor(engine::Color4B(255, 214, 0, 255));
    turnLine_->setName("chatTurn");
    turnLine_->setPosition(engine::Vec2(columnSize.width + 10 + history_->getContentSize().width / 2, visible.height - 8));
    addChild(turnLine_, 5);
    return true;
}

void ChatPanel::showTurn(const std::string& text) {
    if (turnLine_) turnLine_->setString(text);
}

std::string ChatPanel::turnText() const { return turnLine_ ? turnLine_->getString() : ""; }

ListView* ChatPanel::makeTemplateList(const engine::Size& visible, const engine::Vec2& origin, const Utilities* factory,
                                      const TouchHook& phrase) {
    ListView* list = ListView::create();
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    list->setContentSize(engine::Size(origin.x + 0.25f * visible.width, visible.height));
    list->setInnerContainerSize(engine::Size(origin.x + 0.3f * visible.width, visible.height - 50));
    list->setItemsMargin(5);
    const float buttonWidth = origin.x + 0.2f * visible.width;
    const float fontSize = phraseFontSize(factory->fontName, buttonWidth);
    for (const char* text : kTemplatePhrases) {
        const bool spacer = !*text;
        Button* item = spacer ? Button::create() : Button::create("btn_bg_img.png");
        if (!spacer) {
            item->setScale9Enabled(true);
            item->setCapInsets(kPhraseButtonCentre);
            item->setContentSize(engine::Size(buttonWidth, 30));
        }
        setChatTitle(item, text, factory, fontSize);
        item->setName(text);
        item->setOpacity(200);
        if (phrase) item->addTouchEventListener(phrase);
        list->pushBackCustomItem(item);
    }
    return list;
}

ListView* ChatPanel::makeHistoryList(const engine::Size& visible, const engine::Vec2& origin) {
    ListView* list = ListView::create();
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list->setGravity(ListView::Gravity::LEFT);
    list->setContentSize(engine::Size(origin.x + 0.65f * visible.width, visible.height - 60));
    list->setItemsMargin(3);
    list->setColor(engine::Color3B::WHITE);
    return list;
}

// The text field, its well and the "SEND" button along the bottom of the panel, from just right
// of the templates to the right edge: "SEND" keeps to the edge and the well takes what is left,
// so the row fits a 4:3 tablet as well as a wide phone.
void ChatPanel::addInputRow(const engine::Size& visible, const engine::Vec2& origin, const Utilities* factory) {
    send_ = Button::create("btn_bg_img.png");
    setChatTitle(send_, "SEND", factory, kChatFontSize);
    send_->setScale(kSendScale);
    send_->setAnchorPoint(engine::Vec2(1, 0));  // its lower edge at kSendRestY
    const float rowRight = origin.x + visible.width - kEdgeMargin;
    send_->setPosition(engine::Vec2(rowRight, kSendRestY));
    send_->setName("SEND");
    send_->addTouchEventListener([this](engine::Ref* sender, TouchType type) {
        if (hooks_.send) hooks_.send(sender, type);
    });
    addChild(send_, 6);

    const float rowLeft = origin.x + kTemplateColumnShare * visible.width + kEdgeMargin;
    const float wellRight = rowRight - kSendScale * send_->getContentSize().width - kSendGap;
    engine::ui::Scale9Image* well = makeFieldWell(rowLeft, wellRight, kRowCentreY);
    addChild(well, 6);
    well_ = well;

    // The field fills its well but for the room at the right end for the count of characters left.
    field_ = engine::ui::TextField::create("Enter your Message", factory->fontName, kChatFontSize);
    field_->setTextColor(engine::Color4B::WHITE);
    const float fieldLeft = rowLeft + kWellPadding;
    const float fieldRight = wellRight - kCharsLeftWidth;
    field_->setTextAreaSize(engine::Size(std::max(0.0f, fieldRight - fieldLeft), 30));
    field_->setPosition(engine::Vec2((fieldLeft + fieldRight) / 2, kRowCentreY));
    field_->setMaxLength(kMaxCharacters);
    field_->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    field_->addEventListener([this](engine::Ref* sender, engine::ui::TextField::EventType type) {
        if (hooks_.field) hooks_.field(sender, type);
    });
    addChild(field_, 7);

    // How much more the field takes, at the right end of the well, beside the field's text.
    charsLeft_ = engine::Label::createWithTTF("", factory->fontName, kCharsLeftFontSize);
    charsLeft_->setAnchorPoint(engine::Vec2(1, 0.5f));
    charsLeft_->setPosition(engine::Vec2(well->getContentSize().width - kWellPadding, well->getContentSize().height / 2));
    charsLeft_->setName("chatCharsLeft");
    well->addChild(charsLeft_, 1);
    updateCharsLeft();
}

std::string ChatPanel::addHistoryLine(const std::string& text, const Utilities* factory) {
    auto* line = Button::create();
    line->setTitleFontName(factory->fontName);
    line->setTitleFontSize(factory->smallFontSize);
    line->setTitleColor(engine::Color3B::WHITE);
    line->setTitleText(text);
    chattext::fitTitleToWidth(line, history_->getContentSize().width);
    history_->pushBackCustomItem(line);
    history_->jumpToBottom();  // the newest line in sight
    return line->getTitleText();
}

void ChatPanel::updateCharsLeft() {
    const int left = std::max(0, kMaxCharacters - engine::ui::utf8Length(field_->getString()));
    charsLeft_->setString(std::to_string(left) + " left");
    // At the limit the count turns orange: more typing is not taken.
    charsLeft_->setTextColor(left == 0 ? engine::Color4B(255, 148, 0, 255) : engine::Color4B(200, 210, 230, 255));
}

void ChatPanel::raiseInputRow(float lift) {
    moveToY(field_, kRowCentreY + lift);
    moveToY(send_, kSendRestY + lift);
    moveToY(well_, kRowCentreY + lift);
}

void ChatPanel::lowerInputRow() { raiseInputRow(0); }

void ChatPanel::keyboardWillShow(engine::ui::IMEKeyboardNotificationInfo& info) {
    if (hooks_.keyboard) hooks_.keyboard(info, true);
}

void ChatPanel::keyboardWillHide(engine::ui::IMEKeyboardNotificationInfo& info) {
    if (hooks_.keyboard) hooks_.keyboard(info, false);
}

}  // namespace gridlark::match
