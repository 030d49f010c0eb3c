// The board on screen: its geometry for several screens, the nodes it is made of, and how a
// drawn line and an owned box look.
#include "harness/ComputerTable.h"
#include "engine/Sprite.h"
#include "engine/ui/Layout.h"

namespace {

struct CellCase {
    const char* id;
    float w, h;
    float cellW, cellH;
};

struct FactorCase {
    const char* id;
    float w, h;
    float factor;
};

}  // namespace

TEST(BoardGeometry, CellSizesFollowTheVisibleSize) {
    const CellCase cases[] = {
        {"1280 x 720", 1280, 720, 115, 112},
        {"1920 x 1080", 1920, 1080, 173, 167},
        {"480 x 320 (factor 0.4, not below it)", 480, 320, 38, 50},
        {"factor 0.38 widens the cells", 1000, 633.3f, 98, 98},
    };
    for (const CellCase& c : cases) {
        const engine::Size cell = gameScene::boardCellSize(engine::Size(c.w, c.h), 4, 7);
        EXPECT_EQ(cell.width, c.cellW) << c.id;
        EXPECT_EQ(cell.height, c.cellH) << c.id;
    }
}

TEST(BoardGeometry, BoardWidthFactor) {
    // f = 1.44 x 0.8 h / w; 0.7 <= f < 0.75 becomes 1.37 x 0.8 h / w; f >= 0.8 becomes 1.44 x 0.6 h / w.
    const FactorCase cases[] = {
        {"0.72 is narrowed", 1000, 625, 1.37f * 0.8f * 625 / 1000},
        {"0.76 is kept", 1000, 659.72f, 0.76f},
        {"0.7 is narrowed", 1000, 607.7f, 1.37f * 0.8f * 607.7f / 1000},
        {"0.69 is kept", 1000, 598.96f, 0.69f},
        {"0.8 uses the 0.6 height", 1000, 694.45f, 1.44f * 0.6f * 694.45f / 1000},
        {"480 x 320", 480, 320, 0.768f},
    };
    for (const FactorCase& c : cases)
        EXPECT_NEAR(gameScene::boardWidthFactor(engine::Size(c.w, c.h)), c.factor, 1e-4) << c.id;
}

TEST_F(SceneTest, BoardAt1280x720HasEveryNodeInPlace) {
    setScreen(1280, 720, 1280, 720);
    scene = openTable();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->cellWidth, 115);
    EXPECT_EQ(scene->cellHeight, 112);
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

    engine::ui::Button* h40 = line("H-4-0");
    ASSERT_NE(h40, nullptr);
    EXPECT_FLOAT_EQ(h40->getPosition().x, 12.5f - 10);
    EXPECT_FLOAT_EQ(h40->getPosition().y, 10 + 4 * 112);
    EXPECT_FLOAT_EQ(h40->getContentSize().width, 115);
    EXPECT_NEAR(h40->getContentSize().height, 14.666667, 1e-4);
    EXPECT_EQ(h40->getRotation(), 0);
    EXPECT_EQ(h40->getOpacity(), 150);

    engine::ui::Button* v27 = line("V-2-7");
    ASSERT_NE(v27, nullptr);
    EXPECT_FLOAT_EQ(v27->getPosition().x, 12.5f + 7 * 115);
    EXPECT_FLOAT_EQ(v27->getPosition().y, 10 + 2 * 112 + 6.6f);
    EXPECT_FLOAT_EQ(v27->getContentSize().width, 112);
    EXPECT_EQ(v27->getRotation(), -90);

    engine::Node* box = scene->boardLayout->getChildByName("B-3-6");
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getPosition().x, 12.5f + 6 * 115 + 115 / 2.0f - 6.82f);
    EXPECT_FLOAT_EQ(box->getPosition().y, 10 + 3 * 112 + 112 / 2.0f + 6.82f);
    EXPECT_NEAR(box->getScaleX() * box->getContentSize().width, 108, 1e-3);
    EXPECT_NEAR(box->getScaleY() * box->getContentSize().height, 105, 1e-3);
}

TEST_F(SceneTest, CellsAt1920x1080) {
    setScreen(1920, 1080, 1920, 1080);
    scene = openTable();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->cellWidth, 173);
    EXPECT_EQ(scene->cellHeight, 167);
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
    EXPECT_EQ(drawn->getColor(), engine::Color3B(255, 255, 0));
    EXPECT_FALSE(drawn->isTouchEnabled());
    seconds(0.5f);
    EXPECT_EQ(drawn->getOpacity(), 255);
}
