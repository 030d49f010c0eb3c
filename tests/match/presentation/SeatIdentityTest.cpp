// Telling seats apart online: two guests get different names and pictures, each seat's lines and
// boxes take its own colour, and each panel counts its boxes as the match runs.
#include <gtest/gtest.h>

#include "harness/OnlineTable.h"
#include "engine/Sprite.h"

namespace matchtest {
namespace {

class SeatIdentity : public OnlineSceneTest {
protected:
    static GridlarkGame::player_struct guest(const std::string& id) {
        GridlarkGame::player_struct p = seat(id, "Guest");
        p.imageUrl = "avtar.png";  // every guest's login picture
        return p;
    }
    std::string boxCount(int seat) const {
        engine::Node* badge = panel(seat)->getChildByName("boxCount");
        auto* label = badge ? dynamic_cast<engine::Label*>(badge->getChildByName("boxCountText")) : nullptr;
        return label && badge->isVisible() ? label->getString() : "<none>";
    }
};

TEST_F(SeatIdentity, TwoGuestsGetTheirOwnNamesAndPictures) {
    open();
    seatPlayers({guest(kMe), guest(kBen)});
    EXPECT_EQ(panelTitle(0, gameScene::kTagSeatName), "Guest F6");
    EXPECT_EQ(panelTitle(1, gameScene::kTagSeatName), "Guest B0");
    ASSERT_EQ(scene->players.size(), 2u);
    EXPECT_NE(scene->players[0].image, scene->players[1].image);
    EXPECT_NE(scene->players[0].image, "avtar.png");
    // A named seat and a chosen picture stay as they are; a social seat keeps its own picture.
    struct {
        std::string name, picture, socialId;
        std::string shownName, keptPicture;
    } cases[] = {
        {"Lily", "gamePlayer9.png", "0", "Lily", "gamePlayer9.png"},
        {"Guest", "https://pictures.example/p.png", "12345", "Guest B0", "https://pictures.example/p.png"},
    };
    for (const auto& c : cases) {
        GridlarkGame::player_struct other = seat(kBen, c.name);
        other.imageUrl = c.picture;
        other.socialId = c.socialId;
        seatPlayers({guest(kMe), other});
        EXPECT_EQ(panelTitle(1, gameScene::kTagSeatName), c.shownName) << c.name;
        EXPECT_EQ(scene->players[1].image, c.keptPicture) << c.name;
    }
}

TEST_F(SeatIdentity, LinesAndBoxesTakeTheColourOfTheSeatThatDrewThem) {
    open();
    startGame({seat(kMe, "Ana"), seat(kBen, "Ben")});
    EXPECT_EQ(boxCount(0), "0");
    EXPECT_EQ(boxCount(1), "0");
    // Ben closes box (0, 0) with its fourth side: three sides are there already.
    scene->hedge[1][0] = 1;
    scene->vedge[0][0] = 1;
    scene->vedge[0][1] = 1;
    scene->boxSides[0][0] = 3;
    scene->boxSides[0][1] = 1;  // V-0-1 is the left side of the next box as well,
    scene->boxSides[1][0] = 1;  // and H-1-0 the top of the box below
    scene->matchState.setMover(1);
    scene->onMoveCompleted(move(kBen, "H-0-0", 1));
    auto* line = dynamic_cast<engine::ui::Button*>(scene->boardLayout->getChildByName("H-0-0"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getColor(), gameScene::seatColour(1));
    auto* box = dynamic_cast<engine::Sprite*>(scene->boardLayout->getChildByName("B-0-0"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->getColor(), gameScene::seatColour(1));
    ticks(1);
    EXPECT_EQ(boxCount(1), "1");
    EXPECT_EQ(boxCount(0), "0");
}

// The badges count the boxes of the board on screen: a restarted match's empty board shows
// 0 from its count-down on, not the last game's count.
TEST_F(SeatIdentity, TheBadgesStartAgainFromZeroWithTheNextBoard) {
    open();
    startGame({seat(kMe, "Ana"), seat(kBen, "Ben")});
    scene->scores[0] = 28;
    scene->scores[1] = 0;
    scene->updateSeatBoxCounts();
    ASSERT_EQ(boxCount(0), "28");
    scene->gameRunning = false;
    scene->restartGame();
    EXPECT_EQ(boxCount(0), "0");
    EXPECT_EQ(boxCount(1), "0");
}

// A guest's name keeps its tag on the plate at every screen shape: the plate's font gives way
// first, and a name too long even for the smallest font is still cut within the plate.
TEST_F(SeatIdentity, TheNamePlateShowsAGuestsWholeNameAtEveryShape) {
    struct {
        float w, h;
    } screens[] = {{960, 640}, {2400, 1080}, {2048, 1536}};
    for (const auto& s : screens) {
        setScreen(s.w, s.h);
        open();
        seatPlayers({guest(kMe), seat(kBen, "WWWWWWWWWWWWWWWW")});  // too wide even in the smallest font
        const std::string at = std::to_string(int(s.w)) + "x" + std::to_string(int(s.h));
        EXPECT_EQ(panelTitle(0, gameScene::kTagSeatName), "Guest F6") << at;
        EXPECT_NE(panelTitle(1, gameScene::kTagSeatName).find(".."), std::string::npos)
            << at << ": " << panelTitle(1, gameScene::kTagSeatName);
        for (int i = 0; i < 2; ++i) {
            auto* plate = dynamic_cast<engine::ui::Button*>(panel(i)->getChildByTag(gameScene::kTagSeatName));
            ASSERT_NE(plate, nullptr);
            engine::Label* probe =
                engine::Label::createWithTTF(plate->getTitleText(), plate->getTitleFontName(), plate->getTitleFontSize());
            EXPECT_LE(probe->getContentSize().width, plate->getContentSize().width) << at << " seat " << i;
            EXPECT_GE(plate->getTitleFontSize(), 6.0f) << at << " seat " << i << ": still readable";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SeatIdentity, SeatColoursStayApartForColourBlindPlayers) {
    // No two seats in the red-green confusion: under a deuteranope's view (red and green merged)
    // every pair still differs clearly in blue or in lightness.
    for (int a = 0; a < gameScene::kMaxSeats; ++a)
        for (int b = a + 1; b < gameScene::kMaxSeats; ++b) {
            const engine::Color3B x = gameScene::seatColour(a), y = gameScene::seatColour(b);
            const int redGreenX = (x.r + x.g) / 2, redGreenY = (y.r + y.g) / 2;
            const int apart = std::abs(redGreenX - redGreenY) + std::abs(x.b - y.b);
            EXPECT_GT(apart, 60) << a << " " << b;
        }
}

}  // namespace
}  // namespace matchtest
