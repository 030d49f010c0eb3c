// The search screens: the cycling pictures, found players taking the opponent slots, the long
// names and odd pictures a server may send, "No Player Found" after 45 s, and Cancel.
#include "SearchFixture.h"

#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

namespace matchtest {
namespace {

class PlayerSearch : public SearchTest {
protected:
    // A node that is not a sprite gives null, so a comparison with a loaded picture fails instead
    // of crashing.
    static engine::Texture2D* textureOf(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite ? sprite->getTexture() : nullptr;
    }
    // Pictures are compared by texture pointer. That works because the cache hands back the same
    // texture when a file is asked for again.
    static engine::Texture2D* picture(const std::string& file) {
        return engine::TextureCache::getInstance()->addImage(file);
    }
    static float shownWidth(const engine::Node* node) { return node->getContentSize().width * node->getScaleX(); }
    // False as soon as one of the three parts is hidden. To prove that a particular part is
    // hidden, check that part itself.
    static bool slotShown(const gameScene::SearchSlot& s) {
        return s.frame->isVisible() && s.picture->isVisible() && s.name->isVisible();
    }
    // The centre is taken in the node's own unscaled coordinates; the conversion then applies its
    // scale and its parents' positions, giving the point a touch needs.
    static engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
};

TEST_F(PlayerSearch, TheTwoSeatPictureCyclesThroughTheTwentySearchPictures) {
    open(2);
    ASSERT_TRUE(scene->isSearchScreenUp());
    ASSERT_EQ(scene->searchScreen->slots().size(), 1u);
    engine::Node* cycling = scene->searchScreen->slots()[0].picture;
    ASSERT_NE(cycling->getActionByTag(gameScene::kTagSearchAnimation), nullptr);
    std::vector<engine::Texture2D*> seen;
    for (int i = 0; i < 20; ++i) {
        seen.push_back(textureOf(cycling));
        ticks(1);
    }
    for (int i = 1; i < 20; ++i) EXPECT_NE(seen[static_cast<size_t>(i)], seen[static_cast<size_t>(i - 1)]) << i;
    EXPECT_EQ(textureOf(cycling), seen[0]);  // twenty pictures of 0.1 s, then round again
    for (int n = 1; n <= 20; ++n)
        EXPECT_NE(std::find(seen.begin(), seen.end(), picture(std::to_string(n) + ".png")), seen.end()) << n;
}

TEST_F(PlayerSearch, TheTwoSeatScreenSlidesInAndShowsTheOpponentFound) {
    open(2);
    const gameScene::SearchSlot& slot = scene->searchScreen->slots()[0];
    const float versusX = scene->searchScreen->getContentSize().width / 2;
    EXPECT_NEAR(slot.frame->getPositionX(), versusX + 50 + shownWidth(slot.frame), 0.01);
    EXPECT_NEAR(slot.picture->getPositionX(), slot.frame->getPositionX(), 0.01);
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});
    EXPECT_EQ(slot.picture->getActionByTag(gameScene::kTagSearchAnimation), nullptr);
    EXPECT_EQ(textureOf(slot.picture), picture("gamePlayer7.png"));
    EXPECT_EQ(slot.name->getString(), "Ben");
    EXPECT_EQ(scene->searchScreen->foundCount(), 1);
    ticks(5);
    EXPECT_EQ(textureOf(slot.picture), picture("gamePlayer7.png"));  // the cycling stays stopped
}

TEST_F(PlayerSearch, TheFourSeatScreenShowsTheNextSlotOnceOneIsFilled) {
    open(4);
    ASSERT_EQ(scene->searchScreen->slots().size(), 3u);
    EXPECT_TRUE(slotShown(scene->searchScreen->slots()[0]));
    EXPECT_FALSE(scene->searchScreen->slots()[1].frame->isVisible());
    EXPECT_FALSE(scene->searchScreen->slots()[2].frame->isVisible());
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});
    EXPECT_EQ(scene->searchScreen->slots()[0].name->getString(), "Ben");
    EXPECT_EQ(textureOf(scene->searchScreen->slots()[0].picture), picture("gamePlayer7.png"));
    EXPECT_TRUE(slotShown(scene->searchScreen->slots()[1]));
    EXPECT_NE(scene->searchScreen->slots()[1].picture->getActionByTag(gameScene::kTagSearchAnimation), nullptr);
    EXPECT_FALSE(slotShown(scene->searchScreen->slots()[2]));
    EXPECT_FALSE(scene->searchScreen->slots()[2].frame->isVisible());
}

TEST_F(PlayerSearch, ARefilledSeatListKeepsEachPlayerInOneSlot) {
    open(4);
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});  // a later rebuild fills every seat again
    EXPECT_EQ(scene->searchScreen->foundCount(), 1);
    EXPECT_EQ(scene->searchScreen->slots()[1].name->getString(), "");
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben"), seat("c0c0c0c0c0c0c0c0c0c0c0c0", "Cy")});
    EXPECT_EQ(scene->searchScreen->slots()[0].name->getString(), "Ben");
    EXPECT_EQ(scene->searchScreen->slots()[1].name->getString(), "Cy");
    EXPECT_EQ(scene->searchScreen->foundCount(), 2);
    EXPECT_TRUE(slotShown(scene->searchScreen->slots()[2]));
}

TEST_F(PlayerSearch, WhatTheServerNamesIsShownSafely) {
    struct Case {
        const char* id;
        std::string name, image;
        std::string expectedPicture;
    } cases[] = {
        {"a name far too long for the slot", std::string(300, 'W'), "gamePlayer7.png", "gamePlayer7.png"},
        {"a picture outside the assets", "Ben", "../../secret.png", "gamePlayer1.png"},
        {"a picture in a folder", "Ben", "/etc/x.png", "gamePlayer1.png"},
        {"no picture", "Ben", "", "gamePlayer1.png"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        open(2);
        auto entry = seat(kBen, k.name);
        entry.imageUrl = k.image;
        seatPlayers({seat(kMe, "Ana"), entry});
        const gameScene::SearchSlot& slot = scene->searchScreen->slots()[0];
        EXPECT_EQ(textureOf(slot.picture), picture(k.expectedPicture));
        EXPECT_LE(slot.name->getContentSize().width, shownWidth(slot.frame));
        if (k.name.size() > 20) {
            EXPECT_EQ(slot.name->getString().substr(0, 3), "WWW");
            EXPECT_EQ(slot.name->getString().substr(slot.name->getString().size() - 2), "..");
        } else {
            EXPECT_EQ(slot.name->getString(), k.name);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PlayerSearch, MoreSeatsThanSlotsAreIgnored) {
    open(2);
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});
    scene->players.push_back(scene->players[1]);
    scene->setSearchPlayerImage(2);   // a third seat at a two-seat table: no slot left
    scene->setSearchPlayerImage(-1);  // and indices outside the seats
    scene->setSearchPlayerImage(9);
    EXPECT_EQ(scene->searchScreen->foundCount(), 1);
}

TEST_F(PlayerSearch, NobodyFoundInFortyFiveSecondsShowsTheNoticeAndSignsOut) {
    open(2);
    seatPlayers({seat(kMe, "Ana")});
    seconds(45.0f - 1.1f - 0.2f);
    EXPECT_FALSE(scene->searchScreen->noPlayerPanel()->isVisible());
    seconds(0.3f);
    EXPECT_TRUE(scene->searchScreen->noPlayerPanel()->isVisible());
    EXPECT_FALSE(storage.get(SettingsKeys::singout));
    scene->putToastNoPlayerFound();  // asked again (a departure) before the sign-out: still one
    seconds(1.1f);
    EXPECT_TRUE(storage.get(SettingsKeys::singout));
    EXPECT_EQ(signOutRequests(), 1);
    seconds(2);
    EXPECT_EQ(signOutRequests(), 1);
}

TEST_F(PlayerSearch, NoNoticeOnceTheSearchScreenHasGone) {
    open(2);
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});
    scene->removeChildByTag(gameScene::kTagSearchScreen);  // the game started
    // 46 s on top of the 1.1 s in open() passes the 45 s mark, so a timer still running would show
    // here as a sign-out.
    seconds(46);
    EXPECT_FALSE(scene->isSearchScreenUp());
    EXPECT_FALSE(storage.get(SettingsKeys::singout));
    EXPECT_EQ(signOutRequests(), 0);
}

// The start notice takes the screen down for good: what still comes for it afterwards (a late
// seat list, a friend's table code) finds no screen and draws nothing.
TEST_F(PlayerSearch, WhatComesAfterTheStartFindsNoScreen) {
    open(2);
    seatPlayers({seat(kMe, "Ana")});
    scene->showFriendCode("K7Q2MX");
    scene->showFriendCode("K7Q2MX");  // told again: one code on the screen
    int codes = 0;
    for (const engine::Node* child : scene->searchScreen->getChildren()) codes += child->getName() == gameScene::kFriendCodeName;
    EXPECT_EQ(codes, 1);
    scene->onGameStarted(kMe, "R1", kMe, 0);
    EXPECT_EQ(scene->searchScreen, nullptr);
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagSearchScreen), nullptr);
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});
    scene->showFriendCode("K7Q2MX");
    EXPECT_EQ(findNamed(scene, gameScene::kFriendCodeName), nullptr);
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagSearchScreen), nullptr);
}

TEST_F(PlayerSearch, CancelLeavesTheRoom) {
    struct Case {
        const char* id;
        int seats;
    } cases[] = {{"two seats", 2}, {"four seats", 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        open(k.seats);
        engine::Node* cancel = scene->searchScreen->getChildByName("cancel");
        ASSERT_NE(cancel, nullptr);
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        // A button press needs both events with the same touch id: BEGAN takes hold of the button
        // and ENDED inside it fires the click. No frame runs before the checks, so Cancel has to
        // sign out at once, unlike the notice with its delay.
        events->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 1, worldCentre(cancel));
        events->dispatchTouch(engine::EventTouch::EventCode::ENDED, 1, worldCentre(cancel));
        EXPECT_TRUE(storage.get(SettingsKeys::singout));
        EXPECT_EQ(signOutRequests(), 1);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace matchtest
