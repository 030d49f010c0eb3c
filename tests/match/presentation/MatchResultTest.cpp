// The result banner at the end of a match: who won and by how much, what it did to the local
// player's chips, the Leave button, and its going when the next count-down starts.
#include "harness/ComputerTable.h"
#include "harness/OnlineTable.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"

namespace matchtest {

namespace {


// Reads a text of the banner by the name of its label. A missing banner, a missing child and a
// child that is not a label all give the same placeholder text, so a comparison fails with a
// readable value instead of a null pointer crash.
std::string bannerText(gameScene* scene, const char* name) {
    engine::Node* banner = scene->getChildByTag(gameScene::kTagResultBanner);
    auto* label = banner ? dynamic_cast<engine::Label*>(banner->getChildByName(name)) : nullptr;
    return label ? label->getString() : "<none>";
}

TEST_F(SceneTest, TheBannerSaysWhoWonTheLocalMatch) {
    struct {
        const char* id;
        int score0, score1;  // before the local player's last line, which closes one box
        std::string title;   // "{computer}" stands for the computer's name
    } cases[] = {
        {"the player wins", 13, 14, "You win 15\u201313"},
        {"the computer wins", 16, 11, "{computer} wins 16\u201312"},
        {"level", 14, 13, "Draw"},
    };
    for (const auto& c : cases) {
        startMatch();
        waitForLocalTurn();
        ASSERT_EQ(scene->turnIndex, 1) << c.id;
        // The local player sits in seat 1 and H-0-3 closes one box for it: 13 and 14 become 13 and
        // 15, 16 and 11 become 16 and 12, and 14 and 13 become a 14 to 14 draw. Each case thus
        // ends with all 28 boxes owned.
        prepareLastLine(scene, c.score0, c.score1, 0, 3);
        tap(line("H-0-3"));
        ASSERT_FALSE(scene->gameRunning) << c.id;
        std::string title = c.title;
        if (title.rfind("{computer}", 0) == 0) title.replace(0, 10, scene->players[0].name);
        EXPECT_EQ(bannerText(scene, "resultTitle"), title) << c.id;
        EXPECT_EQ(bannerText(scene, "resultChips"), "Free table: no chips won or lost") << c.id;
        // Each panel's badge shows the seat's boxes.
        for (int seat = 0; seat < 2; ++seat) {
            engine::Node* badge = scene->seatPanel(seat)->getChildByName("boxCount");
            ASSERT_NE(badge, nullptr);
            auto* count = dynamic_cast<engine::Label*>(badge->getChildByName("boxCountText"));
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->getString(), std::to_string(scene->scores[static_cast<size_t>(seat)])) << c.id;
        }
        seconds(5.1f);  // the restart's count-down takes the banner away
        EXPECT_EQ(scene->getChildByTag(gameScene::kTagResultBanner), nullptr) << c.id;
        // The fixture is rebuilt by hand so that no case inherits the last one's scene; the
        // closing SetUp pairs with the TearDown the framework runs after the test.
        TearDown();
        SetUp();
    }
}

// The texts themselves are tested plain (tests/match/state/ResultTextTest.cpp); online, their
// facts come from the room: our seat as the live room gave it, the seats' shown names (a guest's
// with its tag) and the table's fee.
class OnlineResult : public OnlineSceneTest {};

TEST_F(OnlineResult, TheBannerNamesTheChipsOfAnOnlineMatch) {
    open();
    seatPlayers({seat(kBen, "Guest"), seat(kMe, "Ana")});
    ASSERT_EQ(scene->mySeatIndex, 1);
    const gameScene::MatchResult loss = scene->matchResult(0, 2000, true);
    EXPECT_EQ(loss.title, gameScene::guestDisplayName("Guest", kBen) + " wins 0\u20130");
    EXPECT_EQ(loss.chips, "-1000 chips");
    const gameScene::MatchResult win = scene->matchResult(1, 2000, true);
    EXPECT_EQ(win.title, "You win 0\u20130");
    EXPECT_EQ(win.chips, "+1000 chips");
    EXPECT_EQ(scene->matchResult(1, 2000, false).chips, "No chips at stake");
}

TEST_F(SceneTest, LeaveOnTheBannerGoesToTheMenuWithoutAsking) {
    bool menuOpened = false;
    gameScene::setMenuSceneFactory([&menuOpened] {
        menuOpened = true;
        return engine::Scene::create();
    });
    startMatch();
    waitForLocalTurn();
    prepareLastLine(scene, 13, 14, 0, 3);
    tap(line("H-0-3"));
    engine::Node* banner = scene->getChildByTag(gameScene::kTagResultBanner);
    ASSERT_NE(banner, nullptr);
    seconds(0.3f);  // its pop-in
    tap(banner->getChildByName("resultLeave"));
    // A frame of no length lets the scene change take effect without moving the clock.
    frame(0);
    EXPECT_TRUE(menuOpened);
    EXPECT_EQ(findScene(), nullptr);
    // The factory is static and its lambda refers to the local menuOpened, so it is cleared before
    // that goes out of scope.
    gameScene::setMenuSceneFactory({});
}

TEST_F(SceneTest, TheCountdownEndsOnTheStartMessage) {
    scene = openTable();
    // The count-down starts 2 s after the table opens, so this lands just inside it.
    seconds(2.05f);
    std::vector<std::string> shown;
    for (int i = 0; i < 50 && !scene->gameRunning; ++i) {
        auto* label = dynamic_cast<engine::Label*>(scene->boardLayout->getChildByTag(gameScene::kTagCountdown));
        ASSERT_NE(label, nullptr);
        // The label is sampled every tick but kept only when its text changes, so each digit
        // appears once however many ticks it stays up.
        if (shown.empty() || shown.back() != label->getString()) shown.push_back(label->getString());
        ticks(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "Game Start now"}));
}

// Phone, wide phones and a tablet.
const engine::Size kScreens[] = {{960, 640}, {1280, 720}, {1920, 1080}, {2340, 1080}, {2400, 1080}, {2048, 1536}};

std::string shapeName(const engine::Size& s) { return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)); }

// Each edge may stick out by slack, half a point by default, so rounding in the layout does not
// fail a fit that looks exact.
bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.5f) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

}  // namespace

// The finished board tells who won: the banner leaves every line, dot and box of it in sight,
// stays on screen with its texts and Leave button inside it, at every shape.
TEST_F(SceneTest, TheBannerKeepsTheBoardInSightAndStaysOnScreenAtEveryShape) {
    for (const engine::Size& s : kScreens) {
        // The height stays at 320 design points and the width follows the shape: 2340 x 1080 gives
        // 693.33 points, 2048 x 1536 gives 426.67.
        setScreen(s.width, s.height, 480, 320);
        scene = openTable();
        ASSERT_NE(scene, nullptr);
        scene->players[0].name = "Wolfgang Amadeus";
        scene->scores[0] = 16;
        scene->scores[1] = 12;
        scene->showResultBanner(0, 0, false);
        seconds(0.3f);  // its pop-in
        engine::Node* banner = scene->getChildByTag(gameScene::kTagResultBanner);
        ASSERT_NE(banner, nullptr);
        const std::string at = shapeName(s);
        const engine::Rect screen(scene->visibleOrigin.x, scene->visibleOrigin.y, scene->visibleSize.width,
                                  scene->visibleSize.height);
        const engine::Rect outer = banner->getWorldBoundingBox();
        EXPECT_TRUE(inside(outer, screen)) << at;
        for (const char* name : {"resultTitle", "resultChips", "resultLeave"}) {
            const engine::Rect inner = banner->getChildByName(name)->getWorldBoundingBox();
            EXPECT_TRUE(inside(inner, outer)) << name << " " << at;
        }
        const engine::Rect title = banner->getChildByName("resultTitle")->getWorldBoundingBox();
        const engine::Rect leave = banner->getChildByName("resultLeave")->getWorldBoundingBox();
        EXPECT_FALSE(title.intersectsRect(leave)) << at;
        EXPECT_GE(leave.size.height, 18.0f) << at << ": the Leave button stays a fair target";
        int covered = 0;
        // Unowned boxes are there but invisible, so they hide nothing; the count-down is text laid
        // over the board, not part of it. Each comparison adds 0 or 1.
        for (const engine::Node* part : scene->boardLayout->getChildren())
            if (part->isVisible() && part->getTag() != gameScene::kTagCountdown)
                covered += part->getWorldBoundingBox().intersectsRect(outer);
        EXPECT_EQ(covered, 0) << at << ": parts of the board under the banner";
        TearDown();
        SetUp();
    }
}

// "Game Start now" is far wider than a digit: it and every digit stay inside the board's width
// at every moment of the count-down, at every shape.
TEST_F(SceneTest, TheCountdownStaysInsideTheBoardAtEveryShape) {
    for (const engine::Size& s : kScreens) {
        setScreen(s.width, s.height, 480, 320);
        scene = openTable();
        ASSERT_NE(scene, nullptr);
        const std::string at = shapeName(s);
        bool sawStart = false;
        // At most 120 steps of 0.05 s, six seconds, so a count-down that never ends fails the
        // checks below instead of hanging the test.
        for (int i = 0; i < 120 && !scene->gameRunning; ++i) {
            frame(0.05f);
            auto* label = dynamic_cast<engine::Label*>(scene->boardLayout->getChildByTag(gameScene::kTagCountdown));
            if (!label) continue;
            sawStart = sawStart || label->getString() == "Game Start now";
            const engine::Rect board = scene->boardLayout->getWorldBoundingBox();
            const engine::Rect shown = label->getWorldBoundingBox();
            EXPECT_GE(shown.getMinX(), board.getMinX()) << at << " " << label->getString() << " at step " << i;
            EXPECT_LE(shown.getMaxX(), board.getMaxX()) << at << " " << label->getString() << " at step " << i;
            EXPECT_GE(shown.getMinY(), board.getMinY()) << at << " " << label->getString() << " at step " << i;
            EXPECT_LE(shown.getMaxY(), board.getMaxY()) << at << " " << label->getString() << " at step " << i;
            // One bad step is enough: stopping here keeps the following steps and shapes from
            // repeating the same failure.
            if (HasFailure()) return;
        }
        // Steps without a label are skipped above, so this proves that the widest text was really
        // measured.
        EXPECT_TRUE(sawStart) << at;
        EXPECT_TRUE(scene->gameRunning) << at;
        TearDown();
        SetUp();
    }
}

}  // namespace matchtest
