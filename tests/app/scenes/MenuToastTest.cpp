// The menu's toasts: Rate, Share and rewarded chips say what they did, and the toast goes by itself.
#include <gtest/gtest.h>

#include <filesystem>

#include "MenuFixture.h"
#include "kit/SettingsKeys.h"
#include "engine/Device.h"
#include "services/Share.h"

namespace {

class MenuToastTest : public MenuTest {};

// A share plug-in that answers with the state it is given.
class AnsweringShare : public services::Share {
public:
    void init() override {}
    void setListener(services::ShareListener* l) override { listener = l; }
    // The answer comes inside the call itself, before share returns, and only if a listener is
    // set. State 4 alone carries a message.
    void share(const services::ShareInfo&) override {
        if (listener) listener->onShareState(state, state == 4 ? "disk full" : "");
    }
    services::ShareListener* listener = nullptr;
    int state = 3;
};

TEST_F(MenuToastTest, RateSaysWhetherTheStoreOpened) {
    struct {
        bool storeOpens;
        const char* toast;
    } cases[] = {
        {true, "Thanks! The store opens to rate Gridlark"},
        {false, "No store app here to rate Gridlark"},
    };
    for (const auto& c : cases) {
        engine::Device::reset();
        engine::DeviceHooks hooks;
        hooks.openURL = [&c](const std::string&) { return c.storeOpens; };
        engine::Device::setHooks(hooks);
        install();
        menuScene* m = startMenu();
        engine::Node* rate = nullptr;
        // A std::function because the lambda calls itself to walk the tree. An entry directly
        // under the settings layer is passed over even if it has the tag; of the deeper widgets
        // that match, the last one visited is kept.
        std::function<void(engine::Node*)> find = [&](engine::Node* n) {
            if (n->getTag() == menuScene::kTagRateEntry && dynamic_cast<engine::ui::Widget*>(n) &&
                n->getParent() != m->settingsLayer)
                rate = n;
            for (engine::Node* child : n->getChildren()) find(child);
        };
        find(m->settingsLayer);
        ASSERT_NE(rate, nullptr);
        // The handler is called directly with the end of a touch, so the settings need not be open
        // on screen.
        m->settingMenu_Click(rate, menuScene::TouchType::ENDED);
        EXPECT_EQ(m->toastText(), c.toast) << c.storeOpens;
        step(2.1f);
        EXPECT_EQ(m->toastText(), "") << "the toast goes by itself";
    }
}

TEST_F(MenuToastTest, ShareSaysHowItWent) {
    std::filesystem::create_directories(dir + "/share/");
    struct {
        int state;
        const char* toast;
    } cases[] = {
        {3, "Shared. Thanks for telling your friends!"},
        {4, "Sharing failed"},
        {5, "Sharing cancelled"},
    };
    // One plug-in serves all three cases: it is installed before the first menu starts, and only
    // its state changes between rounds.
    AnsweringShare share;
    services::Share::setInstance(&share);
    for (const auto& c : cases) {
        share.state = c.state;
        install();
        menuScene* m = startMenu();
        tap(m->getChildByName(menuScene::kShareButtonName));
        step(0.2f);  // the capture completes on the next frame
        EXPECT_EQ(m->toastText(), c.toast) << c.state;
    }
    // Leaving lets go of the plug-in, so a late answer reaches no menu that is gone.
    menu()->openLogin();
    EXPECT_EQ(share.listener, nullptr);
    // The plug-in is local to this test, so the global pointer must not outlive it.
    services::Share::setInstance(nullptr);
}

TEST_F(MenuToastTest, ARewardedVideoShowsTheChipsItAdded) {
    install();
    store().set(SettingsKeys::availablechips, 50000);
    menuScene* m = startMenu();
    m->reward("rewarded", "chips", 300);
    EXPECT_EQ(m->toastText(), "+300 chips");
    // The first toast has to be gone before the zero reward, or its text would still be there and
    // hide what that call did.
    step(2.1f);
    EXPECT_EQ(m->toastText(), "");
    m->reward("rewarded", "chips", 0);  // nothing granted, nothing said
    EXPECT_EQ(m->toastText(), "");
}

TEST_F(MenuToastTest, ARewardBeforeTheFirstRunSaysNothing) {
    menuScene* m = startMenu();
    // Starting the menu marks the app as installed, so the flag is taken back afterwards; reward
    // must then find it false and show no toast, even for 300 chips.
    store().set(SettingsKeys::appInstalled, false);
    m->reward("rewarded", "chips", 300);
    EXPECT_EQ(m->toastText(), "");
}

}  // namespace
