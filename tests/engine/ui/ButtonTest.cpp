/*
 * Checks how buttons, nine-slice images, image views and text widgets choose their size, answer
 * touches and hand colour and opacity down to the parts they are made of. Pictures are registered
 * with addPicture before a widget loads them by name. The touch tests put the button into the
 * scene and then send BEGAN, MOVED, ENDED or CANCELLED in turn. Results are read back from the
 * widget and its inner renderers, not from drawn pixels; what is drawn is left to the draw tests.
 */
#include "UiFixture.h"

using namespace engine;
using namespace engine::ui;

using ButtonTest = UiTest;

// While held, the image and title scale to 1 plus the zoom amount, which is 0.1 unless set.
// Sliding off, releasing and cancelling must each bring the image back to exactly 1.
TEST_F(ButtonTest, PressedZoomGrowsWhileHeldAndComesBack) {
    addPicture("btn.png", 60, 30);
    Button* b = Button::create("btn.png");
    b->setPosition(Vec2(100, 100));
    b->setTitleText("Play");
    b->setPressedActionEnabled(true);
    scene->addChild(b);
    touch(Code::BEGAN, Vec2(100, 100));
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(b->getTitleRenderer()->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(b->getScale(), 1);  // the button itself (and its hit area) stays
    touch(Code::MOVED, Vec2(300, 300));  // sliding off lets go of the press
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1);
    touch(Code::MOVED, Vec2(101, 100));
    // The amount changes in the middle of a touch. The release must still end at 1, with nothing
    // left over from the old amount, and the next press uses the new one: 1 + 0.2 = 1.2.
    b->setZoomScale(0.2f);
    touch(Code::ENDED, Vec2(101, 100));
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1);
    touch(Code::BEGAN, Vec2(100, 100));
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1.2f);
    touch(Code::CANCELLED, Vec2(100, 100));
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1);
}

// The press action is left off here, so a press swaps pictures instead of scaling. Normal, pressed
// and disabled each have their own renderer, and a state change shows one and hides the one
// before.
TEST_F(ButtonTest, WithoutPressedZoomTheButtonKeepsItsSizeAndShowsThePressedImage) {
    addPicture("n.png", 60, 30);
    addPicture("p.png", 60, 30);
    addPicture("d.png", 60, 30);
    Button* b = Button::create("n.png", "p.png", "d.png");
    b->setPosition(Vec2(100, 100));
    scene->addChild(b);
    touch(Code::BEGAN, Vec2(100, 100));
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScale(), 1);
    EXPECT_TRUE(b->getRendererClicked()->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    touch(Code::ENDED, Vec2(100, 100));
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    b->setEnabled(false);
    EXPECT_TRUE(b->getRendererDisabled()->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
}

// The button takes its size from the image until setContentSize is called. From then on the given
// size wins, even over a newly loaded picture, until ignoreContentAdaptWithSize(true) hands
// control back to the image.
TEST_F(ButtonTest, SizeFollowsTheImageUntilASizeIsGiven) {
    addPicture("line.png", 30, 12);
    Button* b = Button::create("line.png");
    EXPECT_EQ(b->getContentSize(), Size(30, 12));
    b->setScale9Enabled(true);
    b->setContentSize(Size(115, 14.666667f));
    EXPECT_EQ(b->getRendererNormal()->getContentSize(), Size(115, 14.666667f));
    b->loadTextureNormal("line.png");  // a new image keeps the chosen size
    EXPECT_EQ(b->getContentSize(), Size(115, 14.666667f));
    b->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(b->getContentSize(), Size(30, 12));
}

// Unlike Sprite::create, which returns null for a file it cannot find, a button is still created,
// with no texture and zero size. Callers cannot use a null test to notice a wrong picture name.
TEST_F(ButtonTest, MissingImageGivesAnEmptyButtonNotACrash) {
    Button* b = Button::create("no-such-picture.png");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->getRendererNormal()->hasTexture());
    EXPECT_EQ(b->getContentSize(), Size::ZERO);
}

// With no picture the title decides the size, and the size has to be worked out again whenever the
// title's font size changes.
TEST_F(ButtonTest, BareTitleButtonIsAsLargeAsItsTitle) {
    Button* b = Button::create();
    b->setTitleFontName("fonts/Arial Bold.ttf");
    b->setTitleFontSize(12);
    b->setTitleText("Now Your Turn");
    b->setTitleColor(Color3B(255, 53, 0));
    ASSERT_NE(b->getTitleRenderer(), nullptr);
    EXPECT_EQ(b->getTitleText(), "Now Your Turn");
    EXPECT_GT(b->getContentSize().width, 0);
    EXPECT_EQ(b->getContentSize(), b->getTitleRenderer()->getContentSize());
    b->setTitleFontSize(24);  // a new size keeps text and colour
    EXPECT_EQ(b->getTitleRenderer()->getString(), "Now Your Turn");
    EXPECT_EQ(b->getTitleRenderer()->getTextColor(), Color4B(255, 53, 0, 255));
    EXPECT_EQ(b->getContentSize(), b->getTitleRenderer()->getContentSize());
    // The title is held apart from the ordinary children, so code that walks getChildren() does
    // not meet it.
    EXPECT_TRUE(b->getChildren().empty());
}

TEST_F(ButtonTest, TintAndOpacityReachTheImageAndTitle) {
    addPicture("btn.png", 60, 30);
    Button* b = Button::create("btn.png");
    b->setTitleText("SEND");
    scene->addChild(b);
    b->setColor(Color3B(255, 255, 0));
    b->setOpacity(150);
    // The displayed values are the ones in effect after the parents have been applied. Nothing
    // above the button is tinted or faded, so they equal what was set on the button.
    EXPECT_EQ(b->getRendererNormal()->getDisplayedColor(), Color3B(255, 255, 0));
    EXPECT_EQ(b->getRendererNormal()->getDisplayedOpacity(), 150);
    EXPECT_EQ(b->getTitleRenderer()->getDisplayedOpacity(), 150);
}

// A 30 x 30 picture in nine slices: corners stay 10 x 10, edges and centre stretch.
TEST_F(ButtonTest, NineSlicesKeepTheCornersAndShrinkThemWhenTooSmall) {
    addPicture("frame.png", 30, 30);
    Scale9Image* image = Scale9Image::create();
    ASSERT_TRUE(image->loadTexture("frame.png"));
    image->setScale9Enabled(true);
    image->setContentSize(Size(90, 60));
    // Destination rects are in points with y upwards from the bottom left; source rects are in
    // pixels with y downwards from the top. That is why the top left corner has dest y 60 - 10 =
    // 50 but source y 0.
    std::vector<Scale9Image::Slice> s = image->slices();
    ASSERT_EQ(s.size(), 9u);
    // Column by column, top row first.
    expectRect(s[0].dest, 0, 50, 10, 10);
    expectRect(s[0].source, 0, 0, 10, 10);
    expectRect(s[1].dest, 0, 10, 10, 40);
    // With all nine present, the index is column * 3 + row, so 4 is the centre. It gets what the
    // corners leave: 90 - 20 = 70 by 60 - 20 = 40.
    expectRect(s[4].dest, 10, 10, 70, 40);
    expectRect(s[4].source, 10, 10, 10, 10);
    expectRect(s[8].dest, 80, 0, 10, 10);
    expectRect(s[8].source, 20, 20, 10, 10);

    // Two caps of 10 do not fit into a height of 10, so each gets 5 and nothing is left for the
    // middle row. Its three slices are dropped, which leaves 3 columns x 2 rows = 6 and makes
    // index 1 the bottom left corner instead of the left edge.
    image->setContentSize(Size(90, 10));  // thinner than both caps: they share the height
    s = image->slices();
    ASSERT_EQ(s.size(), 6u);
    expectRect(s[0].dest, 0, 5, 10, 5);
    expectRect(s[1].dest, 0, 0, 10, 5);

    // With slicing off, one slice maps the whole picture onto the size given before; the size does
    // not fall back to the picture's own.
    image->setScale9Enabled(false);
    s = image->slices();
    ASSERT_EQ(s.size(), 1u);
    expectRect(s[0].dest, 0, 0, 90, 10);
    expectRect(s[0].source, 0, 0, 30, 30);
}

// An image view starts at its picture's size and does not take touches unless told to. A given
// size goes straight to the inner renderer, here without keeping the proportions.
TEST_F(ButtonTest, ImageViewStretchesToAGivenSize) {
    addPicture("avatar.png", 40, 40);
    ImageView* v = ImageView::create("avatar.png");
    EXPECT_EQ(v->getContentSize(), Size(40, 40));
    EXPECT_EQ(v->getTextureFile(), "avatar.png");
    EXPECT_FALSE(v->isTouchEnabled());
    v->setContentSize(Size(80, 20));
    EXPECT_EQ(v->getImageRenderer()->getContentSize(), Size(80, 20));
}

// The size is measured again on setString, with no separate layout call in between.
TEST_F(ButtonTest, TextWidgetFollowsItsString) {
    Text* t = Text::create("Gridlark", "fonts/Arial Bold.ttf", 18);
    ASSERT_NE(t, nullptr);
    Size one = t->getContentSize();
    EXPECT_GT(one.width, 0);
    t->setString("Gridlark Gridlark");
    EXPECT_GT(t->getContentSize().width, one.width);
    EXPECT_EQ(t->getVirtualRenderer()->getString(), "Gridlark Gridlark");
}

// A height of 0 leaves the height open, while the width is fixed at 100 however short or long the
// text is. "one" still fits on a single line, so its height may differ from the unwrapped text by
// no more than a point.
TEST_F(ButtonTest, TextAreaWithOpenHeightGrowsWithTheText) {
    Text* t = Text::create("one", "fonts/Arial Bold.ttf", 12);
    float oneLine = t->getContentSize().height;
    t->setTextAreaSize(Size(100, 0));  // wrapped to 100 points, as tall as it needs
    EXPECT_FLOAT_EQ(t->getContentSize().width, 100);
    EXPECT_NEAR(t->getContentSize().height, oneLine, 1);
    t->setString(std::string(40, 'w') + " " + std::string(40, 'w') + " and more words to wrap");
    EXPECT_GT(t->getContentSize().height, 2 * oneLine);
    EXPECT_FLOAT_EQ(t->getContentSize().width, 100);
    EXPECT_EQ(t->getContentSize(), t->getVirtualRenderer()->getContentSize());
}

// At scale 2 a picture of 60 x 30 pixels measures 30 x 15 points. A third of it is 20 x 10 pixels
// in the source but 10 x 5 points on the widget. Stretched to 60 x 15, the centre is 60 - 20 = 40
// wide and keeps its height of 5.
TEST_F(ButtonTest, PicturesMeasureInPointsAndSliceInPixels) {
    director->setContentScaleFactor(2);
    addPicture("hd.png", 60, 30);
    Button* b = Button::create("hd.png");
    EXPECT_EQ(b->getContentSize(), Size(30, 15));
    b->setScale9Enabled(true);
    b->setContentSize(Size(60, 15));
    std::vector<Scale9Image::Slice> s = b->getRendererNormal()->slices();
    ASSERT_EQ(s.size(), 9u);
    expectRect(s[0].dest, 0, 10, 10, 5);    // a corner: a third of the picture, in points
    expectRect(s[0].source, 0, 0, 20, 10);  // the same corner in pixels
    expectRect(s[4].dest, 10, 5, 40, 5);
}
