// The menu's screens on two window shapes: every control inside the visible area and none over
// another. With GRIDLARK_SHOT_DIR set, the menu, the open wheel and the settings panel are also
// written there as pictures for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "MenuFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/render/CairoRenderer.h"
#include "engine/ui/ListView.h"

namespace {

// Measures the menu's screens on four window sizes through the world bounding boxes of their
// nodes. Each test runs once per Frame: SetUp applies the frame before a menu exists, the test
// opens a screen and steps time until it is in place, and the checks then compare boxes with the
// visible area and with each other. shot comes after the checks and writes a picture only on
// request, so the layout results do not depend on it.
struct Frame {
    int width, height;
};

class MenuScreenTest : public MenuTest, public ::testing::WithParamInterface<Frame> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // After the base SetUp, which sets 960 x 640, and before startMenu, so the menu is laid
        // out for this size.
        setFrame(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height));
    }
    void shot(const std::string& name) {
        const char* folder = std::getenv("GRIDLARK_SHOT_DIR");
        // An unset or empty variable means no picture. Otherwise the file name carries the frame,
        // as in menu-960x640.png.
        if (!folder || !*folder) return;
        engine::CairoRenderer renderer;
        renderer.renderRunningScene();
        const std::string path = std::string(folder) + "/" + name + "-" + std::to_string(GetParam().width) + "x" +
                                 std::to_string(GetParam().height) + ".png";
        EXPECT_TRUE(renderer.saveToFile(path)) << path;
    }
    static engine::Rect visibleRect() {
        auto* d = engine::Director::getInstance();
        return {d->getVisibleOrigin(), d->getVisibleSize()};
    }
    static bool inside(const engine::Rect& outer, const engine::Rect& r) {
        // Half a unit of slack for rounding: with a right edge at 480, a box may end at 480.5 but
        // not at 480.6.
        constexpr float e = 0.5f;
        return r.origin.x >= outer.origin.x - e && r.origin.y >= outer.origin.y - e &&
               r.origin.x + r.size.width <= outer.origin.x + outer.size.width + e &&
               r.origin.y + r.size.height <= outer.origin.y + outer.size.height + e;
    }
    // Strict comparisons, so boxes that only touch do not overlap: one from 0 to 100 and one
    // starting at 100 give 100 < 100, which is false.
    static bool overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
               a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
    }
    // Every node on screen, inside the visible area, none over another.
    static void expectClearLayout(const std::vector<std::pair<std::string, engine::Node*>>& nodes) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            ASSERT_NE(nodes[i].second, nullptr) << nodes[i].first;
            const engine::Rect a = nodes[i].second->getWorldBoundingBox();
            EXPECT_TRUE(inside(visibleRect(), a)) << nodes[i].first << " is cut off";
            // Starting at i + 1 takes each pair once; the eleven menu controls make 55 pairs.
            for (size_t j = i + 1; j < nodes.size(); ++j)
                EXPECT_FALSE(overlap(a, nodes[j].second->getWorldBoundingBox()))
                    << nodes[i].first << " overlaps " << nodes[j].first;
        }
    }
};

TEST_P(MenuScreenTest, MenuControlsAreClear) {
    menuScene* m = startMenu();
    step(0.5f);
    expectClearLayout({
        {"profile", m->getChildByName(menuScene::kProfileButtonName)},
        {"chips", m->headerChipsLabel->getParent()},
        {"share", m->getChildByName(menuScene::kShareButtonName)},
        {"leaderboard", m->getChildByName(menuScene::kLeaderboardButtonName)},
        {"settings", m->getChildByName(menuScene::kSettingsButtonName)},
        {"computer table", m->getChildByTag(menuScene::kTagComputerTable)},
        {"1000 table", m->getChildByTag(menuScene::kTag1000Table)},
        {"2000 table", m->getChildByTag(menuScene::kTag2000Table)},
        {"10000 table", m->getChildByTag(menuScene::kTag10000Table)},
        {"daily bonus", m->getChildByName(menuScene::kDailyBonusName)},
        {"free chips", m->getChildByName(menuScene::kFreeChipsName)},
    });
    // Labels fit inside their buttons.
    auto* name = m->findDescendantByName("playerNameLabel");
    EXPECT_TRUE(inside(m->getChildByName(menuScene::kProfileButtonName)->getWorldBoundingBox(),
                       name->getWorldBoundingBox()));
    for (const char* button : {menuScene::kFreeChipsName, menuScene::kDailyBonusName}) {
        engine::Node* b = m->getChildByName(button);
        EXPECT_TRUE(inside(b->getWorldBoundingBox(),
                           b->getChildByTag(menuScene::kTagIconButtonLabel)->getWorldBoundingBox()))
            << button;
    }
    shot("menu");
}

TEST_P(MenuScreenTest, WheelIsClear) {
    menuScene* m = startMenu();
    tap(m->getChildByName(menuScene::kDailyBonusName));
    step(0.2f);
    engine::Node* layer = m->spinLayer;
    expectClearLayout({
        {"pointer", m->arrowSprite},
        {"close", layer->getChildByName(menuScene::kSpinCloseName)},
        {"chips", m->wheelChipsLabel},
    });
    // The wheel is held against the screen only. It is left out of the list above, where its
    // pointer would have to keep clear of it.
    EXPECT_TRUE(inside(visibleRect(), m->wheelSprite->getWorldBoundingBox()));
    // The wheel's own controls stay clear of the menu's buttons under the dimmed cover.
    const std::vector<std::pair<std::string, engine::Node*>> menuButtons = {
        {"share", m->getChildByName(menuScene::kShareButtonName)},
        {"leaderboard", m->getChildByName(menuScene::kLeaderboardButtonName)},
        {"settings", m->getChildByName(menuScene::kSettingsButtonName)},
        {"daily bonus", m->getChildByName(menuScene::kDailyBonusName)},
        {"free chips", m->getChildByName(menuScene::kFreeChipsName)},
    };
    const std::vector<std::pair<std::string, engine::Node*>> wheelParts = {
        {"close", layer->getChildByName(menuScene::kSpinCloseName)},
        {"current win chips", m->wheelChipsLabel},
    };
    for (const auto& [partName, part] : wheelParts)
        for (const auto& [buttonName, button] : menuButtons) {
            ASSERT_NE(button, nullptr) << buttonName;
            EXPECT_FALSE(overlap(part->getWorldBoundingBox(), button->getWorldBoundingBox()))
                << partName << " covers the menu's " << buttonName;
        }
    for (engine::Node* child : layer->getChildren()) {
        // The caption is found by its text, as a label among the layer's direct children.
        auto* label = dynamic_cast<engine::Label*>(child);
        if (!label || label->getString() != "CURRENT WIN") continue;
        for (const auto& [buttonName, button] : menuButtons)
            EXPECT_FALSE(overlap(label->getWorldBoundingBox(), button->getWorldBoundingBox()))
                << "CURRENT WIN covers the menu's " << buttonName;
    }
    shot("wheel");
    // Fixes the draw, so the prize in the picture is the same on each run. The picture is taken
    // 2.5 s after the tap, and no layout is checked after the spin.
    nextSpin = 1234;
    tap(layer->getChildByName(menuScene::kSpinButtonName));
    step(2.5f);
    shot("wheel-prize");
}

TEST_P(MenuScreenTest, SettingsPanelIsClear) {
    menuScene* m = startMenu();
    tap(m->getChildByName(menuScene::kSettingsButtonName));
    // The panel starts outside the right edge, so the check below holds only once the slide has
    // finished.
    step(0.5f);
    EXPECT_TRUE(inside(visibleRect(), m->settingsLayer->getWorldBoundingBox()));
    shot("settings");
    tap(m->settingsLayer->findDescendantByName("settingsClose"));
    step(0.5f);
}

// With the height fixed at 320 units the visible widths come out at 480, 568.9, 711.1 and 426.7,
// so the set covers screens both wider and narrower than the 480-unit design.
INSTANTIATE_TEST_SUITE_P(Frames, MenuScreenTest, ::testing::Values(Frame{960, 640}, Frame{1280, 720}, Frame{2400, 1080},
                                                                    Frame{2048, 1536}),
                         [](const ::testing::TestParamInfo<Frame>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace

namespace {

// Belongs to the same suite although it follows the instantiation: GoogleTest combines tests and
// parameters when the program starts, so this runs for the four frames too.
TEST_P(MenuScreenTest, DialogsAreClear) {
    install();
    menuScene* m = startMenu();
    tap(m->getChildByTag(menuScene::kTag1000Table));
    step(0.4f);
    engine::Node* dialog = scene()->getChildByTag(menuScene::kTagPlayerCountDialog);
    ASSERT_NE(dialog, nullptr);
    // The dialog's first child is the box that holds its controls. The close button alone may
    // stick out over the box's edge.
    engine::Node* box = dialog->getChildren()[0];
    for (engine::Node* child : box->getChildren())
        EXPECT_TRUE(inside(box->getWorldBoundingBox(), child->getWorldBoundingBox()) || child->getName() == "playerCountClose")
            << child->describe() << " " << child->getTag();
    shot("players");
    tap(dialog->findDescendantByName("playerCountClose"));
    step(0.1f);

    tap(m->getChildByName(menuScene::kSettingsButtonName));
    step(0.5f);
    for (engine::Node* node : {static_cast<engine::Node*>(m->settingsLayer)}) {
        engine::Node* how = nullptr;
        // A depth-first search with its own stack. It ends at the first node with the tag and
        // skips the panel itself, so a tag on the panel cannot match.
        std::vector<engine::Node*> todo{node};
        while (!todo.empty() && !how) {
            engine::Node* n = todo.back();
            todo.pop_back();
            if (n->getTag() == menuScene::kTagHowToPlayEntry && n != node) how = n;
            for (engine::Node* c : n->getChildren()) todo.push_back(c);
        }
        ASSERT_NE(how, nullptr);
        tap(how);
    }
    // Gives the settings panel time to slide away, which the tap on its entry also starts.
    step(0.5f);
    engine::Node* panel = scene()->getChildByName(menuScene::kTextPanelName);
    ASSERT_NE(panel, nullptr);
    // Measures the panel's first child, not the panel node itself.
    EXPECT_TRUE(inside(visibleRect(), panel->getChildren()[0]->getWorldBoundingBox()));
    shot("rules");
}

}  // namespace

namespace {

TEST_P(MenuScreenTest, SmallAlertIsClear) {
    // Set before startMenu, because the menu asks for it and shows the bonus alert while it
    // starts.
    openedFromNotification = true;
    startMenu();
    step(0.4f);
    engine::Node* alert = alertOnScene();
    ASSERT_NE(alert, nullptr);
    engine::Node* box = alert->getChildByTag(menuScene::kTagAlertBox);
    // The small alert is 360 * 0.8 = 288 units wide, which leaves room even on the narrowest frame
    // at 426.7 units.
    EXPECT_TRUE(inside(visibleRect(), box->getWorldBoundingBox()));
    const engine::Rect text = box->getChildByName("alertText")->getWorldBoundingBox();
    EXPECT_TRUE(inside(box->getWorldBoundingBox(), text));
    shot("bonus");
}

}  // namespace
