// The board on screen: its geometry for several screens, the nodes it is made of, and how a
// drawn line and an owned box look.
#include "harness/ComputerTable.h"
#include "engine/Sprite.h"
#include "engine/ui/Layout.h"

namespace matchtest {

namespace {

struct ShapeCase {
    const char* id;
    float w, h;     // the visible size in design points
    float cell;     // the square cell
};

// The screen shapes from 4:3 to 20:9 at the fixed 320-point height, and two at other heights.
const ShapeCase kShapes[] = {
    {"4:3 tablet", 426.67f, 320, 40},
    {"3:2 (960 x 640)", 480, 320, 45},
    {"16:9", 568.89f, 320, 53},
    {"19.5:9 (2340 x 1080)", 693.33f, 320, 53},
    {"20:9 (2400 x 1080)", 711.11f, 320, 53},
    {"1280 x 720 points", 1280, 720, 125},
    {"1920 x 1080 points", 1920, 1080, 189},
};

}  // namespace

TEST(BoardGeometry, CellsAreSquareAndFillTheTighterSideOfTheArea) {
    for (const ShapeCase& c : kShapes) {
        const engine::Size area = gameScene::boardArea(engine::Size(c.w, c.h));
        const engine::Size cell = gameScene::boardCellSize(area, 4, 7);
        EXPECT_EQ(cell.width, c.cell) << c.id;
        EXPECT_EQ(cell.height, c.cell) << c.id;
        const engine::Size extent = gameScene::boardExtent(cell, 4, 7);
        EXPECT_LE(extent.width, area.width) << c.id;
        EXPECT_LE(extent.height, area.height) << c.id;
        // One more point per cell would not fit: the board is as large as it can be.
        const engine::Size bigger = gameScene::boardExtent(engine::Size(c.cell + 1, c.cell + 1), 4, 7);
        EXPECT_TRUE(bigger.width > area.width || bigger.height > area.height) << c.id;
    }
    EXPECT_EQ(gameScene::boardCellSize(engine::Size(100, 100), 0, 7), engine::Size(0, 0));
}

// The board sits in the middle of the gap between the seat columns and never under a panel or
// its turn ring, whatever the screen's shape.
TEST_F(SceneTest, TheBoardIsCentredBetweenTheSeatPanelsOnEveryShape) {
    for (const ShapeCase& c : kShapes) {
        if (c.h != 320) continue;
        setScreen(c.w * 3, 960, 480, 320);
        scene = openTable();
        ASSERT_NE(scene, nullptr) << c.id;
        const engine::Rect board = scene->boardLayout->getWorldBoundingBox();
        const engine::Rect left = scene->seatPanel(0)->getWorldBoundingBox();
        const engine::Rect right = scene->seatPanel(1)->getWorldBoundingBox();
        const float ring = 8;  // the turn ring's overhang beyond a panel
        EXPECT_GT(board.getMinX(), left.getMaxX() + ring) << c.id;
        EXPECT_LT(board.getMaxX(), right.getMinX() - ring) << c.id;
        EXPECT_GE(left.getMinX() - ring, 0) << c.id << ": the left ring is cut off";
        EXPECT_LE(right.getMaxX() + ring, c.w + 0.01f) << c.id << ": the right ring is cut off";
        const float gapLeft = board.getMinX() - left.getMaxX(), gapRight = right.getMinX() - board.getMaxX();
        EXPECT_NEAR(gapLeft, gapRight, 1) << c.id;
        engine::Node* box = scene->boardLayout->getChildByName("B-0-0");
        ASSERT_NE(box, nullptr);
        const engine::Rect b = box->getBoundingBox();
        EXPECT_NEAR(b.size.width, b.size.height, 0.01) << c.id << ": boxes are square";
        EXPECT_NEAR(scene->cellWidth(), c.cell, 0.01) << c.id;
        // The first column of dots is clear of the left panel.
        engine::Node* v00 = line("V-0-0");
        ASSERT_NE(v00, nullptr);
        EXPECT_GT(v00->getWorldBoundingBox().getMinX(), left.getMaxX() + ring) << c.id;
    }
}

TEST_F(SceneTest, BoardAt1280x720HasEveryNodeInPlace) {
    setScreen(1280, 720, 1280, 720);
    scene = openTable();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->cellWidth(), 125);
    EXPECT_EQ(scene->cellHeight(), 125);
    int dots = 0, hLines = 0, vLines = 0, boxes = 0, hiddenBoxes = 0;
    for (engine::Node* child : scene->boardLayout->getChildren()) {
        const std::string& name = child->getName();
        if (name.empty()) {
            dots += dynamic_cast<engine::Sprite*>(child) != nullptr;
        } else if (name[0] == 'H') {
            ++hLines;
        } else if (name[0] == 'V') {
            ++vLines;
        } else if (name[0] == 'B') {
            ++boxes;
            hiddenBoxes += !child->isVisible();
        }
    }
    EXPECT_EQ(dots, 40);
    EXPECT_EQ(hLines, 35);
    EXPECT_EQ(vLines, 32);
    EXPECT_EQ(boxes, 28);
    EXPECT_EQ(hiddenBoxes, 28);

    const float line = gameScene::kLineThickness;
    engine::ui::Button* h40 = this->line("H-4-0");
    ASSERT_NE(h40, nullptr);
    EXPECT_FLOAT_EQ(h40->getPosition().x, line - 10);
    EXPECT_FLOAT_EQ(h40->getPosition().y, 4 * 125);
    EXPECT_FLOAT_EQ(h40->getContentSize().width, 125);
    EXPECT_NEAR(h40->getContentSize().height, 14.666667, 1e-4);
    EXPECT_EQ(h40->getRotation(), 0);
    EXPECT_EQ(h40->getOpacity(), 150);

    engine::ui::Button* v27 = this->line("V-2-7");
    ASSERT_NE(v27, nullptr);
    EXPECT_FLOAT_EQ(v27->getPosition().x, line + 7 * 125);
    EXPECT_FLOAT_EQ(v27->getPosition().y, 2 * 125 + 6.6f);
    EXPECT_FLOAT_EQ(v27->getContentSize().width, 125);
    EXPECT_EQ(v27->getRotation(), -90);

    engine::Node* box = scene->boardLayout->getChildByName("B-3-6");
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getPosition().x, line + 6 * 125 + 125 / 2.0f - 6.82f);
    EXPECT_FLOAT_EQ(box->getPosition().y, 3 * 125 + 125 / 2.0f + 6.82f);
    EXPECT_NEAR(box->getScaleX() * box->getContentSize().width, 118, 1e-3);
    EXPECT_NEAR(box->getScaleY() * box->getContentSize().height, 118, 1e-3);
    // The board layout is exactly as large as the grid, so centring it centres the grid.
    EXPECT_EQ(scene->boardLayout->getContentSize(), gameScene::boardExtent(engine::Size(125, 125), 4, 7));
}

TEST_F(SceneTest, TouchedLinesReachTheRightRule) {
    startMatch();
    waitForLocalTurn();
    ASSERT_EQ(scene->turnIndex, 1);
    // Pick one horizontal and one vertical line the computer left free, at the board's far edges.
    const char* name = scene->vedge[2][7] == 0 ? "V-2-7" : "V-3-7";
    const int row = name[2] - '0';
    tap(line(name));
    EXPECT_EQ(scene->vedge[row][7], 1) << name;
    engine::ui::Button* drawn = line(name);
    EXPECT_EQ(drawn->getColor(), gameScene::seatColour(1));  // the local seat's colour
    EXPECT_FALSE(drawn->isTouchEnabled());
    seconds(0.5f);
    EXPECT_EQ(drawn->getOpacity(), 255);
}

}  // namespace matchtest
