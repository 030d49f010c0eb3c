// How scripts see the screen: the front-most node wins, hidden subtrees are not there, an exact
// text beats a containing one, and the dump gives world boxes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/NodeTree.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextField.h"

using namespace engine;

namespace {

class NodeTree : public ::testing::Test {
protected:
    void SetUp() override {
        // A created scene belongs to the autorelease pool, so the fixture takes its own reference
        // and gives it back in TearDown.
        scene_ = engine::Scene::create();
        scene_->retain();
    }
    void TearDown() override {
        scene_->release();
        engine::Director::destroyInstance();
    }
    // The box is in the parent's coordinates: its origin becomes the position, its size the
    // content size. The parent owns the new node, so the returned pointer is good only while the
    // node stays in the tree.
    engine::Node* add(engine::Node* parent, const std::string& name, int z, engine::Rect box) {
        auto* n = engine::Node::create();
        n->setName(name);
        n->setPosition(box.origin);
        n->setContentSize(box.size);
        parent->addChild(n, z);
        return n;
    }
    engine::Label* label(engine::Node* parent, const std::string& text, int z = 0) {
        auto* l = engine::Label::createWithTTF(text, "fonts/arial.ttf", 12);
        parent->addChild(l, z);
        return l;
    }
    engine::Scene* scene_ = nullptr;
};

TEST_F(NodeTree, TheFrontMostNodeWithANameIsFound) {
    auto* back = add(scene_, "dot", 0, {0, 0, 10, 10});
    auto* front = add(scene_, "dot", 2, {20, 0, 10, 10});
    add(scene_, "dot", 1, {40, 0, 10, 10});
    EXPECT_EQ(findFrontNodeByName(scene_, "dot"), front);
    auto* later = add(scene_, "dot", 2, {60, 0, 10, 10});  // same z: the later arrival is drawn on top
    EXPECT_EQ(findFrontNodeByName(scene_, "dot"), later);
    // With z -1 this child lies behind its parent, which is itself behind the others, so it must
    // not win although it is deeper in the tree.
    auto* behindParent = add(back, "dot", -1, {0, 0, 1, 1});  // drawn before its parent
    (void)behindParent;
    later->setVisible(false);
    front->setVisible(false);
    // With both z 2 nodes hidden, the z 1 node is next in front. No pointer to it was kept, so its
    // position (40, 0) identifies it.
    EXPECT_EQ(findFrontNodeByName(scene_, "dot")->getPosition(), engine::Vec2(40, 0));
    EXPECT_EQ(findFrontNodeByName(scene_, "nothing"), nullptr);
}

TEST_F(NodeTree, AHiddenAncestorHidesItsSubtree) {
    auto* panel = add(scene_, "panel", 0, {0, 0, 100, 100});
    label(panel, "Play");
    // Only the panel is hidden, while the label's own visible flag stays set. The text search, the
    // shown check and the dump must each take the ancestor into account.
    panel->setVisible(false);
    EXPECT_EQ(findFrontNodeByText(scene_, "Play"), nullptr);
    EXPECT_FALSE(isTextShown(scene_, "Play"));
    EXPECT_EQ(dumpTree(scene_).find("Play"), std::string::npos);
    panel->setVisible(true);
    // Part of a text is enough for this check: "Pla" matches "Play".
    EXPECT_TRUE(isTextShown(scene_, "Pla"));
}

TEST_F(NodeTree, AnExactTextBeatsAContainingOneInFront) {
    auto* exact = label(scene_, "Play", 0);
    auto* containing = label(scene_, "Play again", 5);
    auto* alsoContaining = label(scene_, "Player", 3);
    // The exact match wins from z 0 although "Play again" at z 5 and "Player" at z 3 also contain
    // the word. Depth decides only when nothing matches exactly, as with "Pla" below.
    EXPECT_EQ(findFrontNodeByText(scene_, "Play"), exact);
    EXPECT_EQ(findFrontNodeByText(scene_, "Pla"), containing);
    (void)alsoContaining;
    EXPECT_EQ(findFrontNodeByText(scene_, "Chess"), nullptr);
}

TEST_F(NodeTree, WidgetsAnswerForTheTextTheyDraw) {
    auto* button = engine::ui::Button::create();
    button->setTitleText("Guest");
    scene_->addChild(button);
    auto* field = engine::ui::TextField::create("Your name", "fonts/arial.ttf", 12);
    scene_->addChild(field);
    EXPECT_EQ(findFrontNodeByText(scene_, "Guest"), button);
    EXPECT_EQ(findFrontNodeByText(scene_, "Your name"), field);  // the placeholder while empty
    // Once the field has content, its placeholder no longer counts as shown text.
    field->setString("Ann");
    EXPECT_EQ(shownText(field), "Ann");
    EXPECT_FALSE(isTextShown(scene_, "Your name"));
}

TEST_F(NodeTree, TheDumpGivesWorldBoxesAndQuotesTexts) {
    auto* board = add(scene_, "board", 0, {100, 50, 200, 100});
    // The scale halves everything below the board. Its own 200 x 100 becomes 100 x 50, and the
    // cell at (40, 20) lands at (100 + 20, 50 + 10) = (120, 60) with size 5 x 5, which puts its
    // centre at (122.5, 62.5).
    board->setScale(0.5f);
    auto* cell = add(board, "B-0-1", 0, {40, 20, 10, 10});
    cell->setTag(7);
    auto* quoted = label(scene_, "say \"hi\"\nnow");
    quoted->setName("note");
    auto* hidden = add(scene_, "hidden", 0, {0, 0, 5, 5});
    hidden->setVisible(false);
    std::string dump = dumpTree(scene_);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the scene is the first row.
    EXPECT_EQ(dump.rfind("Scene name=\"\" tag=-1 box=(0,0,", 0), 0u) << dump;
    // Each level of the tree adds two spaces of indentation, and the line breaks in the pattern
    // pin down the whole row.
    EXPECT_NE(dump.find("\n  Node name=\"board\" tag=-1 box=(100,50,100,50)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n    Node name=\"B-0-1\" tag=7 box=(120,60,5,5)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n  Label name=\"note\" tag=-1 box=("), std::string::npos) << dump;
    // Quotes and line breaks inside a text are escaped, so a node still takes exactly one row of
    // the dump.
    EXPECT_NE(dump.find("text=\"say \\\"hi\\\"\\nnow\"\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("hidden"), std::string::npos) << dump;
    EXPECT_EQ(worldCentre(cell), engine::Vec2(122.5f, 62.5f));
}

// A drawn line takes no touches; a free one does. Two screens compare their drawn lines by it.
TEST_F(NodeTree, TheDumpMarksWidgetsThatTakeNoTouches) {
    struct Case { const char* id; bool touch; bool marked; } cases[] = {
        {"free line", true, false},
        {"drawn line", false, true},
    };
    for (const auto& c : cases) {
        auto* line = engine::ui::Button::create();
        line->setName(c.id);
        line->setTouchEnabled(c.touch);
        scene_->addChild(line);
        std::string dump = dumpTree(scene_);
        size_t at = dump.find(std::string("name=\"") + c.id + "\"");
        ASSERT_NE(at, std::string::npos) << dump;
        // Cuts the row from the name to its line end, so a mark on some other row cannot satisfy
        // the check.
        std::string row = dump.substr(at, dump.find('\n', at) - at);
        EXPECT_EQ(row.find(") touch=off") != std::string::npos, c.marked) << c.id << ": " << row;
        // A drawn line left in the scene would put touch=off into later dumps and break the plain
        // node check after the loop.
        line->removeFromParent();
    }
    auto* plain = add(scene_, "plain node", 0, {0, 0, 5, 5});
    EXPECT_EQ(dumpTree(scene_).find("touch=off"), std::string::npos) << "only widgets answer for touches";
    plain->removeFromParent();
}

// Scripts see what a person sees: a faded node, or one a clipping container hides entirely, is
// not there for taps, expectations or the dump.
struct SeenCase {
    const char* id;
    // Runs inside the test body, because the nodes need the scene that SetUp makes. The label must
    // be named "start" as well, since the test searches by name too.
    std::function<engine::Node*(engine::Scene*)> build;  // returns the label showing "Start"
    bool seen;
};

// Joins the scene fixture with a parameter, so each case gets a new scene.
class NodeSight : public NodeTree, public ::testing::WithParamInterface<SeenCase> {};

TEST_P(NodeSight, ScriptsSeeOnlyWhatIsDrawn) {
    engine::Node* start = GetParam().build(scene_);
    ASSERT_NE(start, nullptr);
    // Four ways of looking, by shown text, text search, name search and dump, must agree for every
    // case. A rule applied in only some of them fails here.
    EXPECT_EQ(isTextShown(scene_, "Start"), GetParam().seen);
    EXPECT_EQ(findFrontNodeByText(scene_, "Start") == start, GetParam().seen);
    EXPECT_EQ(findFrontNodeByName(scene_, "start") == start, GetParam().seen);
    EXPECT_EQ(dumpTree(scene_).find("Start") != std::string::npos, GetParam().seen) << dumpTree(scene_);
}

engine::Label* startLabel(engine::Node* parent, engine::Vec2 at) {
    auto* l = engine::Label::createWithTTF("Start", "fonts/arial.ttf", 12);
    l->setName("start");
    // With the anchor at the lower left corner, the position is where the label begins, so the
    // clipping cases can be worked out from the coordinates without knowing the text's width.
    l->setAnchorPoint({0, 0});
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

// A 100 x 100 clipping panel at (100, 100).
engine::ui::Layout* clippingPanel(engine::Scene* scene) {
    auto* panel = engine::ui::Layout::create();
    panel->setContentSize({100, 100});
    panel->setPosition({100, 100});
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    return panel;
}

// A clipping node at (100, 100) whose stencil is a 50 x 50 square.
engine::ClippingNode* clippingNode(engine::Scene* scene) {
    // The stencil is handed to the clipping node and not added to the scene as a child. It covers
    // 0 to 50 both ways in the clipping node's own coordinates.
    auto* stencil = engine::Node::create();
    stencil->setContentSize({50, 50});
    auto* clip = engine::ClippingNode::create(stencil);
    clip->setPosition({100, 100});
    scene->addChild(clip);
    return clip;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeSight,
    ::testing::Values(
        SeenCase{"opaque", [](engine::Scene* s) { return startLabel(s, {10, 10}); }, true},
        SeenCase{"faded out",
                 [](engine::Scene* s) {
                     auto* l = startLabel(s, {10, 10});
                     l->setOpacity(0);
                     return l;
                 },
                 false},
        SeenCase{"nearly faded",
                 [](engine::Scene* s) {
                     auto* l = startLabel(s, {10, 10});
                     // The lowest opacity above zero still counts as seen; only zero hides a node.
                     l->setOpacity(1);
                     return l;
                 },
                 true},
        SeenCase{"parent faded, opacity passed down",
                 [](engine::Scene* s) {
                     auto* parent = engine::Node::create();
                     // Opacity reaches the children only when this is on. The next case leaves it
                     // off, and there the same faded parent does not hide the label.
                     parent->setCascadeOpacityEnabled(true);
                     s->addChild(parent);
                     auto* l = startLabel(parent, {10, 10});
                     parent->setOpacity(0);
                     return l;
                 },
                 false},
        SeenCase{"parent faded alone (its children keep their own opacity)",
                 [](engine::Scene* s) {
                     auto* parent = engine::Node::create();
                     s->addChild(parent);
                     parent->setOpacity(0);
                     return startLabel(parent, {10, 10});
                 },
                 true},
        SeenCase{"inside a clipping panel", [](engine::Scene* s) { return startLabel(clippingPanel(s), {10, 10}); },
                 true},
        SeenCase{"partly inside a clipping panel",
                 [](engine::Scene* s) { return startLabel(clippingPanel(s), {90, 10}); }, true},
        SeenCase{"scrolled out of a clipping panel",
                 [](engine::Scene* s) { return startLabel(clippingPanel(s), {10, 130}); }, false},
        SeenCase{"out of a panel that does not clip",
                 [](engine::Scene* s) {
                     auto* panel = clippingPanel(s);
                     // The label starts at y 130, 30 above the panel's top edge, and is hidden
                     // there while the panel clips. With clipping off it must be seen.
                     panel->setClippingEnabled(false);
                     return startLabel(panel, {10, 130});
                 },
                 true},
        SeenCase{"inside a clipping panel that is itself clipped away",
                 [](engine::Scene* s) {
                     auto* inner = engine::ui::Layout::create();
                     inner->setContentSize({40, 40});
                     // The label lies well within the inner panel, but that panel starts at x 200
                     // while the outer one ends at 100. The clip of an ancestor further up must
                     // count, not just that of the direct parent.
                     inner->setPosition({200, 0});
                     clippingPanel(s)->addChild(inner);
                     return startLabel(inner, {5, 5});
                 },
                 false},
        SeenCase{"inside a stencil", [](engine::Scene* s) { return startLabel(clippingNode(s), {10, 10}); }, true},
        SeenCase{"outside a stencil", [](engine::Scene* s) { return startLabel(clippingNode(s), {60, 10}); },
                 false},
        SeenCase{"outside an inverted stencil",
                 [](engine::Scene* s) {
                     auto* clip = clippingNode(s);
                     // Inverting shows what lies outside the stencil. The label starts at x 60,
                     // past the 50 wide square, so the spot that is hidden in the case before is
                     // seen here.
                     clip->setInverted(true);
                     return startLabel(clip, {60, 10});
                 },
                 true}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, so spaces,
        // commas and brackets are replaced. Two ids that differ only in such characters would
        // collide. The cast is there because isalnum is undefined for negative char values.
        std::string n = info.param.id;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(NodeTree, AFadedContainerLeavesItsShownChildrenAtItsDepth) {
    auto* panel = add(scene_, "panel", 0, {0, 0, 100, 100});
    // Opacity is not passed down here, so the label stays visible under a panel that is not. The
    // panel's row drops out and the label moves up to its depth, two spaces instead of four.
    panel->setOpacity(0);
    label(panel, "Play")->setName("play");
    std::string dump = dumpTree(scene_);
    EXPECT_EQ(dump.find("panel"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n  Label name=\"play\""), std::string::npos) << dump;
}

}  // namespace
