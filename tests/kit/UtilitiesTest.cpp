#include <gtest/gtest.h>

#include "KitFixture.h"
#include "kit/Utilities.h"
#include "engine/ClippingNode.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextField.h"

using engine::Color3B;
using engine::Label;
using engine::Node;
using engine::Vec2;
using engine::ui::Button;

namespace {

class UtilitiesTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        writePicture("btn.png", 200, 60);
        writePicture("icon.png", 40, 30);
        utilities = Utilities::create();
        layout = engine::ui::Layout::create();
        layout->setContentSize(engine::Size(480, 320));
        scene->addChild(layout);
    }
    Utilities* utilities = nullptr;
    engine::ui::Layout* layout = nullptr;
};

TEST_F(UtilitiesTest, CarriesTheStandardDefaults) {
    EXPECT_EQ(utilities->fontName, "fonts/Arial Bold.ttf");
    EXPECT_EQ(utilities->bmFontName, "fonts/font.fnt");
    EXPECT_EQ(utilities->titleFontSize, 18);
    EXPECT_EQ(utilities->smallFontSize, 11);
    EXPECT_EQ(utilities->largeFontSize, 50);
    EXPECT_EQ(utilities->tinyFontSize, 8);
    EXPECT_EQ(utilities->pinkTint, Color3B(255, 61, 113));
    EXPECT_EQ(utilities->navyTint, Color3B(5, 51, 114));
    EXPECT_EQ(utilities->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(utilities->getOpacity(), 255);
}

// The three icon-and-label buttons differ in tags, the label's name and the gap.
struct IconButtonCase {
    const char* id;
    int expectedIconTag;
    int expectedLabelTag;
    const char* labelName;
    float gap;
};

const IconButtonCase kIconButtons[] = {
    {"addButtonWithLabel", 1001, 1100, "", 2},
    {"addButtonWithReturnLabel", Node::INVALID_TAG, 1002, "", 2},
    {"addButtonWithLabelInLayout", Node::INVALID_TAG, Node::INVALID_TAG, "labelInBtn", 8},
};

// Builds one of the three with the given text; returns the button.
Button* buildIconButton(Utilities* u, engine::ui::Layout* layout, const std::string& id, const std::string& text,
                        int z) {
    const Vec2 at(100, 80);
    const Color3B white(255, 255, 255), ignored(1, 2, 3);
    if (id == "addButtonWithLabel")
        return u->addButtonWithLabel("btn.png", "icon.png", text, u->fontName, 12, at, white, ignored, nullptr,
                                     layout, z, 1100);
    if (id == "addButtonWithReturnLabel") {
        Label* label = u->addButtonWithReturnLabel("btn.png", "icon.png", text, u->fontName, 12, at, white, ignored,
                                                   nullptr, layout, z, true, 1002);
        return dynamic_cast<Button*>(label->getParent());
    }
    return u->addButtonWithLabelInLayout("btn.png", "icon.png", text, u->fontName, 12, at, white, ignored, nullptr,
                                         layout, z);
}

// Children of the button: the icon first, the label second.
engine::ui::ImageView* iconOf(Button* b) { return dynamic_cast<engine::ui::ImageView*>(b->getChildren().at(0)); }
Label* labelOf(Button* b) { return dynamic_cast<Label*>(b->getChildren().at(1)); }

TEST_F(UtilitiesTest, IconButtonsPlaceIconAndLabelSideBySide) {
    for (const IconButtonCase& c : kIconButtons) {
        Button* button = buildIconButton(utilities, layout, c.id, "Play", 3);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->getParent(), layout) << c.id;
        EXPECT_EQ(button->getLocalZOrder(), 3) << c.id;
        EXPECT_EQ(button->getPosition(), Vec2(100, 80)) << c.id;
        ASSERT_EQ(button->getChildrenCount(), 2u) << c.id;
        auto* icon = iconOf(button);
        Label* label = labelOf(button);
        ASSERT_TRUE(icon && label) << c.id;
        const engine::Size box = button->getContentSize(), iconSize = icon->getContentSize();
        ASSERT_GT(iconSize.width, 0) << c.id;

        EXPECT_EQ(icon->getAnchorPoint(), Vec2(0, 0)) << c.id;
        EXPECT_FLOAT_EQ(icon->getPosition().x, box.width * 0.11f) << c.id;
        EXPECT_FLOAT_EQ(icon->getPosition().y, box.height / 2 - iconSize.height / 2) << c.id;
        EXPECT_EQ(icon->getTag(), c.expectedIconTag) << c.id;

        EXPECT_EQ(label->getString(), "Play") << c.id;
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0)) << c.id;
        EXPECT_FLOAT_EQ(label->getPosition().x, icon->getPosition().x + iconSize.width + c.gap) << c.id;
        EXPECT_FLOAT_EQ(label->getPosition().y, box.height / 2 - label->getContentSize().height / 2) << c.id;
        EXPECT_EQ(label->getTag(), c.expectedLabelTag) << c.id;
        EXPECT_EQ(label->getName(), c.labelName) << c.id;
        EXPECT_EQ(label->getFontName(), utilities->fontName) << c.id;
        EXPECT_EQ(label->getSystemFontSize(), 12) << c.id;
    }
}

TEST_F(UtilitiesTest, IconButtonsCentreTheIconWithoutLabelText) {
    for (const IconButtonCase& c : kIconButtons) {
        Button* button = buildIconButton(utilities, layout, c.id, "", 1);
        auto* icon = iconOf(button);
        const engine::Size box = button->getContentSize(), iconSize = icon->getContentSize();
        EXPECT_FLOAT_EQ(icon->getPosition().x, box.width / 2 - iconSize.width / 2) << c.id;
        EXPECT_FLOAT_EQ(icon->getPosition().y, box.height / 2 - iconSize.height / 2) << c.id;
    }
}

TEST_F(UtilitiesTest, ReturnLabelGivesTheLabelInsideTheButton) {
    Label* label = utilities->addButtonWithReturnLabel("btn.png", "icon.png", "50K", utilities->fontName, 12,
                                                       Vec2(10, 10), Color3B(255, 255, 255), Color3B(), nullptr,
                                                       layout, 1, false, 1002);
    EXPECT_EQ(label->getParent()->getChildByTag(1002), label);
    EXPECT_EQ(label->getParent()->getParent(), layout);
}

TEST_F(UtilitiesTest, IconButtonWithoutIconImageStillLaysOutItsLabel) {
    Button* button = utilities->addButtonWithLabel("btn.png", "", "Login with Guest", utilities->fontName, 13,
                                                   Vec2(240, 160), Color3B(255, 255, 255), Color3B(), nullptr,
                                                   layout, 1, 1100);
    Node* label = button->getChildByTag(1100);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getPosition().x, button->getContentSize().width * 0.11f + 2);
}

TEST_F(UtilitiesTest, AddButtonTakesTitleAndCallback) {
    int began = 0;
    auto onTouch = [&](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::BEGAN) ++began;
    };
    Button* button = utilities->addButton("btn.png", "Go", utilities->fontName, 18, Vec2(240, 160),
                                          Color3B(255, 0, 0), Color3B(), onTouch, scene, 4);
    EXPECT_EQ(button->getParent(), scene);
    EXPECT_EQ(button->getLocalZOrder(), 4);
    EXPECT_EQ(button->getTitleText(), "Go");
    EXPECT_EQ(button->getTitleFontName(), utilities->fontName);
    EXPECT_EQ(button->getTitleFontSize(), 18);
    EXPECT_EQ(button->getTitleColor(), Color3B(255, 0, 0));
    EXPECT_FALSE(button->isScale9Enabled());
    frames(1);
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 1, Vec2(240, 160));
    events->dispatchTouch(engine::EventTouch::EventCode::ENDED, 1, Vec2(240, 160));
    EXPECT_EQ(began, 1);
}

TEST_F(UtilitiesTest, ButtonInLayoutIsScale9TintedAndRightAligned) {
    Button* button = utilities->addButtonInLayout("btn.png", "Spin", utilities->fontName, 11, Vec2(50, 60),
                                                  Color3B(5, 51, 114), Color3B(), nullptr, layout, 2);
    EXPECT_EQ(button->getParent(), layout);
    EXPECT_TRUE(button->isScale9Enabled());
    EXPECT_EQ(button->getColor(), Color3B(5, 51, 114));
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    EXPECT_EQ(button->getTitleRenderer()->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);

    Button* bare = utilities->addButtonInLayout("", "Only a title", utilities->fontName, 11, Vec2(50, 60),
                                                Color3B(255, 255, 255), Color3B(), nullptr, layout, 2);
    EXPECT_EQ(bare->getContentSize(), bare->getTitleRenderer()->getContentSize());
}

TEST_F(UtilitiesTest, TitleLabelsAreLeftTopAlignedInTheTextColour) {
    const engine::Color4B colour(10, 20, 30, 200);
    Label* onLayer = utilities->addtitleLabel("Hi", utilities->fontName, 14, Vec2(5, 6), colour, scene, 7);
    Label* inLayout = utilities->addtitleLabelInLayout("Hi", utilities->fontName, 14, Vec2(5, 6), colour, layout, 7);
    for (Label* label : {onLayer, inLayout}) {
        EXPECT_EQ(label->getKind(), Label::Kind::TTF);
        EXPECT_EQ(label->getTextColor(), colour);
        EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
        EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::TOP);
        EXPECT_EQ(label->getDimensions(), engine::Size::ZERO);
        EXPECT_EQ(label->getPosition(), Vec2(5, 6));
        EXPECT_EQ(label->getLocalZOrder(), 7);
    }
    EXPECT_EQ(onLayer->getParent(), scene);
    EXPECT_EQ(inLayout->getParent(), layout);
}

TEST_F(UtilitiesTest, SpritesArePlacedAndAMissingFileGivesAnEmptySprite) {
    engine::Sprite* sprite = utilities->addSpriteInLayout("icon.png", Vec2(30, 40), layout, 2);
    EXPECT_EQ(sprite->getParent(), layout);
    EXPECT_EQ(sprite->getPosition(), Vec2(30, 40));
    EXPECT_NE(sprite->getTexture(), nullptr);

    engine::Sprite* missing = utilities->addSprite("no-such-picture.png", Vec2(1, 2), scene, 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getParent(), scene);
    EXPECT_EQ(missing->getTexture(), nullptr);
}

TEST_F(UtilitiesTest, TextFieldTruncatesTheSizeAndKeepsAnEmptyInitialTextUnset) {
    auto* empty = utilities->addTextFieldInLayout("Your name", "", utilities->fontName, 12.7f, Color3B(0, 0, 255),
                                                  Vec2(100, 100), layout, 3);
    EXPECT_EQ(empty->getFontSize(), 12);
    EXPECT_EQ(empty->getPlaceHolder(), "Your name");
    EXPECT_TRUE(empty->isShowingPlaceHolder());
    EXPECT_EQ(empty->getColor(), Color3B(0, 0, 255));
    EXPECT_EQ(empty->getParent(), layout);

    auto* filled = utilities->addTextFieldInLayout("Your name", "Guest", utilities->fontName, 12, Color3B(),
                                                   Vec2(100, 100), layout, 3);
    EXPECT_EQ(filled->getString(), "Guest");
}

TEST_F(UtilitiesTest, ProgressRadialSitsInATaggedClippingNode) {
    writePicture("ring.png", 64, 64);
    engine::ProgressTimer* timer = utilities->addProgressRadialInLayout(
        "ring.png", "ring.png", true, 75, Vec2(60, 70), engine::Size(40, 20), layout, 5);
    auto* clip = dynamic_cast<engine::ClippingNode*>(timer->getParent());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getTag(), 148);
    EXPECT_EQ(clip->getParent(), layout);
    EXPECT_EQ(clip->getLocalZOrder(), 5);
    EXPECT_EQ(clip->getPosition(), Vec2(60, 70));

    Node* stencil = clip->getStencil();
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->getOpacity(), 0);
    EXPECT_FLOAT_EQ(stencil->getContentSize().width * stencil->getScaleX(), 40);
    EXPECT_FLOAT_EQ(stencil->getContentSize().height * stencil->getScaleY(), 20);

    EXPECT_EQ(timer->getType(), engine::ProgressTimer::Type::RADIAL);
    EXPECT_EQ(timer->getMidpoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(timer->isReverseDirection());
    EXPECT_EQ(timer->getPercentage(), 75);
    EXPECT_FLOAT_EQ(timer->getContentSize().width * timer->getScaleX(), 40);
    EXPECT_FLOAT_EQ(timer->getContentSize().height * timer->getScaleY(), 20);
}

}  // namespace
