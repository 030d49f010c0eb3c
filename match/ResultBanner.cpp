// The result banner's layout: one row per line where it has the room, else a band with the
// buttons at its right end and the texts beside them.
#include "match/ResultBanner.h"

#include <algorithm>
#include <utility>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"

namespace gridlark::match {

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

constexpr float kTwoRowHeight = 44;  // from here the compact band gives the title its own row
constexpr float kTextMargin = 8;
constexpr float kButtonGap = 6;      // between the second button and Leave
constexpr float kStripHeight = 3;

// A long name or a narrow screen shrinks the line to its width instead of spilling over.
engine::Label* bannerLabel(const std::string& text, float size, engine::Color3B colour, engine::Vec2 at, float width) {
    engine::Label* label = engine::Label::createWithTTF(text, "fonts/Arial Bold.ttf", size);
    label->setTextColor(engine::Color4B(colour.r, colour.g, colour.b, 255));
    label->setPosition(at);
    const float own = label->getContentSize().width;
    if (own > width) label->setScale(width / own);
    return label;
}

// Scales the button to at most `height` tall (and never above 0.8).
void fitButtonHeight(engine::ui::Button* button, float height) {
    const float own = button->getContentSize().height;
    button->setScale(own > 0 ? std::min(0.8f, height / own) : 0.8f);
}

float shownWidth(const engine::ui::Button* button) { return button->getContentSize().width * button->getScaleX(); }

}  // namespace

ResultBanner* ResultBanner::create(const engine::Size& size, const ResultText& text, const Look& look,
                                   std::function<void()> onLeave, engine::ui::Button* second) {
    return engine::createWithInit<ResultBanner>(size, text, look, std::move(onLeave), second);
}

bool ResultBanner::init(const engine::Size& size, const ResultText& text, const Look& look,
                        std::function<void()> onLeave, engine::ui::Button* second) {
    if (!Layout::init()) return false;
    onLeave_ = std::move(onLeave);
    setContentSize(size);
    setBackGroundColorType(BackGroundColorType::SOLID);
    setBackGroundColor(engine::Color3B(15, 25, 49));
    setBackGroundColorOpacity(235);
    setAnchorPoint(engine::Vec2(0.5f, 0));
    setTouchEnabled(true);  // what lies under it takes no touch
    setTag(kTag);

    // A strip in the winner's colour ties the banner to the winner's lines, boxes and badge.
    auto* strip = engine::ui::Layout::create();
    strip->setContentSize(engine::Size(size.width, kStripHeight));
    strip->setBackGroundColorType(BackGroundColorType::SOLID);
    strip->setBackGroundColor(look.strip);
    strip->setPosition(engine::Vec2(0, size.height - kStripHeight));
    addChild(strip);

    auto* leave = engine::ui::Button::create("btn_bg_img.png");
    leave->setTitleFontName("fonts/Arial Bold.ttf");
    leave->setTitleFontSize(12);
    leave->setTitleColor(engine::Color3B::WHITE);
    leave->setTitleText("Leave");
    leave->setName("resultLeave");
    leave->addTouchEventListener([this](engine::Ref*, TouchType type) {
        if (type != TouchType::ENDED || !onLeave_) return;
        // Leaving may take the banner down with the scene: run a copy.
        const std::function<void()> leaveNow = onLeave_;
        leaveNow();
    });
    addChild(leave, 1);
    if (second) addChild(second, 1);

    if (size.height >= kFullHeight) {
        layOutFull(text, look.title, leave, second);
    } else {
        layOutCompact(text, look.title, leave, second);
    }
    return true;
}

void ResultBanner::popIn() {
    setScale(0.8f);
    runAction(engine::ScaleTo::create(0.2f, 1));
}

// Room enough: the title, the chips line and the buttons each on a row of their own.
void ResultBanner::layOutFull(const ResultText& text, engine::Color3B titleColour, engine::ui::Button* leave,
                              engine::ui::Button* second) {
    const engine::Size size = getContentSize();
    const float textWidth = size.width - 2 * kTextMargin;
    engine::Label* title = bannerLabel(text.title, 20, titleColour, engine::Vec2(size.width / 2, size.height - 26), textWidth);
    title->setName("resultTitle");
    addChild(title, 1);
    engine::Label* chips = bannerLabel(text.chips, 12, engine::Color3B::WHITE, engine::Vec2(size.width / 2, size.height - 50), textWidth);
    chips->setName("resultChips");
    addChild(chips, 1);
    fitButtonHeight(leave, 24);
    leave->setPosition(engine::Vec2(size.width / 2, 20));
    if (!second) return;
    fitButtonHeight(second, 24);
    leave->setPosition(engine::Vec2(size.width / 2 - (shownWidth(second) + kButtonGap) / 2, 20));
    second->setPosition(engine::Vec2(size.width / 2 + (shownWidth(leave) + kButtonGap) / 2, 20));
}

// The band under the board: Leave at the right end, the second button left of it, the texts
// beside them, the title over the chips line where the band holds two rows, else side by side.
void ResultBanner::layOutCompact(const ResultText& text, engine::Color3B titleColour, engine::ui::Button* leave,
                                 engine::ui::Button* second) {
    const engine::Size size = getContentSize();
    const float body = size.height - kStripHeight;
    fitButtonHeight(leave, std::min(24.0f, body - 4));
    const float leaveWidth = shownWidth(leave);
    leave->setPosition(engine::Vec2(size.width - kTextMargin / 2 - leaveWidth / 2, body / 2));
    float buttonsWidth = leaveWidth;
    if (second) {
        fitButtonHeight(second, std::min(24.0f, body - 4));
        const float secondWidth = shownWidth(second);
        second->setPosition(engine::Vec2(leave->getPositionX() - leaveWidth / 2 - kButtonGap - secondWidth / 2, body / 2));
        buttonsWidth += kButtonGap + secondWidth;
    }
    const float textWidth = size.width - buttonsWidth - 2 * kTextMargin;
    const float textCentre = kTextMargin + textWidth / 2;
    engine::Label* title = nullptr;
    engine::Label* chips = nullptr;
    if (size.height >= kTwoRowHeight) {
        title = bannerLabel(text.title, 16, titleColour, engine::Vec2(textCentre, body * 0.68f), textWidth);
        chips = bannerLabel(text.chips, 10, engine::Color3B::WHITE, engine::Vec2(textCentre, body * 0.25f), textWidth);
    } else {
        const float titleWidth = 0.55f * textWidth;
        title = bannerLabel(text.title, 14, titleColour, engine::Vec2(kTextMargin + titleWidth / 2, body / 2), titleWidth);
        chips = bannerLabel(text.chips, 9, engine::Color3B::WHITE,
                            engine::Vec2(kTextMargin + titleWidth + (textWidth - titleWidth) / 2, body / 2),
                            textWidth - titleWidth - kTextMargin / 2);
    }
    title->setName("resultTitle");
    addChild(title, 1);
    chips->setName("resultChips");
    addChild(chips, 1);
}

}  // namespace gridlark::match
