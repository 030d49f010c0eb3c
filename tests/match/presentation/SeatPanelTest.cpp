// A seat panel on its own: what it shows for a seated player, and that emptying the seat takes
// all of it away (a downloaded picture too), so a leaver's face and chips never stay behind.
#include <gtest/gtest.h>

#include "harness/SceneHarness.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "match/SeatPanel.h"

namespace matchtest {
namespace {

using gridlark::match::SeatPanel;

int childrenTagged(const engine::Node* node, int tag) {
    int n = 0;
    for (const engine::Node* child : node->getChildren()) n += child->getTag() == tag;
    return n;
}

std::string badgeText(const SeatPanel* panel) {
    engine::Node* badge = panel->getChildByName(SeatPanel::kBadgeName);
    auto* count = badge ? dynamic_cast<engine::Label*>(badge->getChildByName("boxCountText")) : nullptr;
    return count && badge->isVisible() ? count->getString() : "<hidden>";
}

TEST_F(MatchSceneTest, ASeatPanelShowsItsPlayerAndAnEmptiedSeatShowsNobody) {
    SeatPanel* panel = SeatPanel::create(engine::Size(96, 75), true, true, SeatPanel::kBlankPicture, {});
    ASSERT_NE(panel, nullptr);
    panel->retain();

    panel->showPlayer("Lily", false);
    panel->showChips(5600);
    panel->showPicture("gamePlayer3.png");
    panel->showPicture("gamePlayer4.png");  // a seat filled again keeps one picture
    panel->showRemotePicture(engine::Sprite::create("avtar.png"));
    panel->showBoxCount(3, true, engine::Color3B(230, 159, 0));
    EXPECT_EQ(panel->namePlate()->getTitleText(), "Lily");
    EXPECT_FALSE(panel->chipsPlate()->getTitleText().empty());
    EXPECT_EQ(childrenTagged(panel, SeatPanel::kTagPicture), 1);
    EXPECT_NE(panel->getChildByTag(SeatPanel::kTagRemotePicture), nullptr);
    EXPECT_EQ(badgeText(panel), "3");
    EXPECT_EQ(panel->getOpacity(), 255);

    panel->showEmpty();
    panel->showBoxCount(0, false, engine::Color3B(230, 159, 0));
    EXPECT_EQ(panel->namePlate()->getTitleText(), "");
    EXPECT_EQ(panel->chipsPlate()->getTitleText(), "");
    EXPECT_EQ(panel->getChildByTag(SeatPanel::kTagRemotePicture), nullptr) << "the leaver's downloaded face went";
    EXPECT_EQ(childrenTagged(panel, SeatPanel::kTagPicture), 1);
    EXPECT_EQ(badgeText(panel), "<hidden>");
    EXPECT_LT(panel->getOpacity(), 255) << "an empty seat is faded";

    panel->showPlayer("Ben", true);
    EXPECT_EQ(panel->namePlate()->getTitleText(), "Ben");
    EXPECT_EQ(panel->getOpacity(), 255);
    panel->release();
}

}  // namespace
}  // namespace matchtest
