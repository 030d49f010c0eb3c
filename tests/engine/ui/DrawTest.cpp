/*
 * Compares the draw calls a widget tree makes with an expected list, so the order of drawing and
 * clipping is tested without making a picture. DrawTest::draw() visits the scene with a renderer
 * that draws nothing: it notes a word for each call and keeps the image rectangles and fill
 * colours. The tests then check the order of the words, the positions, and that clips opened
 * during the visit were closed again. The record is not emptied between visits, so a second draw()
 * in one test adds to the first.
 */
#include "UiFixture.h"
#include "engine/Renderer.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Writes down every draw call, with rectangles in world space.
class RecordingRenderer : public Renderer {
public:
    // One word per call, in drawing order; a text entry also carries its string.
    std::vector<std::string> calls;
    std::vector<Rect> imageRects;
    std::vector<Color4F> fills;
    // The number of clips now open, stencils included. It must be back at 0 after a visit, or a
    // widget has left its clip on for whatever is drawn next.
    int depth = 0;
    // True between beginStencil and endStencil. It lets drawImage tell a mask from a visible
    // picture, and widgets can ask for it through isDrawingStencil().
    bool stencil = false;

    void fillRect(const Rect& r, const AffineTransform& t, const Color4F& c) override {
        calls.push_back("fill");
        fills.push_back(c);
        (void)r;
        (void)t;
    }
    void fillPolygon(const Vec2*, size_t, const AffineTransform&, const Color4F&) override { calls.push_back("polygon"); }
    void strokePolygon(const Vec2*, size_t, bool, float, const AffineTransform&, const Color4F&) override {
        calls.push_back("stroke");
    }
    void fillCircle(Vec2, float, const AffineTransform&, const Color4F&) override { calls.push_back("circle"); }
    void strokeCircle(Vec2, float, float, const AffineTransform&, const Color4F&) override { calls.push_back("ring"); }
    void drawLine(Vec2, Vec2, float, const AffineTransform&, const Color4F&) override { calls.push_back("line"); }
    void drawImage(Texture2D*, const Rect&, const Rect& dest, const AffineTransform& t, const Color4F&, bool,
                   bool) override {
        // Mask pictures get their own word, but their rectangles go into imageRects along with the
        // visible ones, so indices there count both.
        calls.push_back(stencil ? "mask" : "image");
        // The widget passes a rectangle in its own space; applying the transform lets tests
        // compare positions in the scene.
        imageRects.push_back(t.applyToRect(dest));
    }
    void drawText(const std::string& text, const TextStyle&, const Size&, const AffineTransform&, const Color4F&,
                  const TextEffects*) override {
        calls.push_back("text:" + text);
    }
    void pushClipRect(const Rect&, const AffineTransform&) override {
        ++depth;
        calls.push_back("clip");
    }
    // No "override": this call is newer than some builds of the interface.
    void pushClipPolygon(const Vec2*, size_t, const AffineTransform&) {
        ++depth;
        // The same word as for a rectangular clip, so the expected lists hold whichever of the two
        // calls a widget uses.
        calls.push_back("clip");
    }
    void beginStencil(float, bool) override {
        ++depth;
        stencil = true;
        calls.push_back("stencil");
    }
    void endStencil() override {
        // The depth stays as it is: endStencil only ends the drawing of the mask. The clip opened
        // by beginStencil still applies to what follows, until popClip.
        stencil = false;
        calls.push_back("end-stencil");
    }
    void popClip() override {
        --depth;
        calls.push_back("pop");
    }
    bool isDrawingStencil() const override { return stencil; }
};
}  // namespace

class DrawTest : public UiTest {
protected:
    // The identity transform makes the recorded rectangles plain scene coordinates in design
    // points.
    void draw() { scene->visit(out, AffineTransform::IDENTITY); }
    RecordingRenderer out;
};

// The slices of the 90 x 60 button are moved by its position (100, 50). The top left corner, at
// (0, 50) in the button, lands at (100, 100), and the bottom right one, at (80, 0), at (180, 50).
TEST_F(DrawTest, NineSliceButtonDrawsNinePiecesWhereItStands) {
    addPicture("Line7.png", 30, 30);
    Button* b = Button::create("Line7.png");
    b->setScale9Enabled(true);
    b->setAnchorPoint(Vec2(0, 0));
    b->setContentSize(Size(90, 60));
    b->setPosition(Vec2(100, 50));
    scene->addChild(b);
    draw();
    ASSERT_EQ(out.imageRects.size(), 9u);
    expectRect(out.imageRects[0], 100, 100, 10, 10);  // top left corner
    expectRect(out.imageRects[4], 110, 60, 70, 40);   // the stretched centre
    expectRect(out.imageRects[8], 180, 50, 10, 10);   // bottom right corner
}

TEST_F(DrawTest, ClippingLayoutWrapsOnlyItsChildrenAndBalancesItsClip) {
    Layout* l = Layout::create();
    l->setContentSize(Size(100, 100));
    l->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    l->setBackGroundColor(Color3B(0, 53, 107));
    l->setBackGroundColorOpacity(50);
    l->setOpacity(128);
    l->setClippingEnabled(true);
    addPicture("dot.png", 10, 10);
    l->addChild(ImageView::create("dot.png"));
    scene->addChild(l);
    draw();
    // The layout's own background comes before the clip; only the child is drawn inside it.
    EXPECT_EQ(out.calls, (std::vector<std::string>{"fill", "clip", "image", "pop"}));
    EXPECT_EQ(out.depth, 0);
    // The background's opacity is multiplied by the layout's: 50 / 255 * 128 / 255 is about 0.098.
    // The blue part stays at 107 / 255, so the colour is passed on without being multiplied by its
    // alpha.
    EXPECT_NEAR(out.fills[0].a, 50 / 255.f * 128 / 255.f, 0.01f);
    EXPECT_NEAR(out.fills[0].b, 107 / 255.f, 0.01f);
}

TEST_F(DrawTest, ListViewClipsAndSwitchMasksItsSlidingPictures) {
    ListView* list = ListView::create();
    list->setContentSize(Size(100, 100));
    scene->addChild(list);
    for (const char* name : {"mask.png", "on.png", "off.png", "thumb.png"}) addPicture(name, 40, 20);
    list->pushBackCustomItem(Switch::create("mask.png", "on.png", "off.png", "thumb.png"));
    draw();
    // The first clip is the list's. The switch then draws its mask and two pictures limited by it,
    // and the first pop ends that mask. The last picture is therefore free of the mask but still
    // inside the list's clip, which the final pop closes.
    EXPECT_EQ(out.calls, (std::vector<std::string>{"clip", "stencil", "mask", "end-stencil", "image", "image", "pop",
                                                   "image", "pop"}));
    EXPECT_EQ(out.depth, 0);
}

TEST_F(DrawTest, HiddenWidgetsDrawNothing) {
    addPicture("btn.png", 20, 20);
    Button* b = Button::create("btn.png");
    b->setTitleText("OK");
    scene->addChild(b);
    b->setVisible(false);
    draw();
    // The hidden pass must leave the record empty, which also means that the list checked after
    // the second draw() comes from that draw alone: the image first, with the title over it.
    EXPECT_TRUE(out.calls.empty());
    b->setVisible(true);
    draw();
    EXPECT_EQ(out.calls, (std::vector<std::string>{"image", "text:OK"}));
}
