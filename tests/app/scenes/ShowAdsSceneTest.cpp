// The disconnection notice: the stored kind and text, and OK with and without an advert.
#include <gtest/gtest.h>

#include "AppSceneFixture.h"
#include "app/scenes/ShowAdsScene.h"
#include "engine/Label.h"
#include "engine/ui/Text.h"

namespace {

// The tests open the disconnection notice on a stored kind and message, check how the text is
// shown, and follow what a tap on OK does as the advert goes from loading to ready, shown or
// failed. Where the outcome depends on the advert, time is moved on by step() for the durations in
// the desktop configuration, so the order of waiting and tapping decides which state OK meets. The
// name of the running layer then tells whether the player is still on the notice or back at the
// menu.
class ShowAdsSceneTest : public AppSceneTest {
protected:
    showAdsScene* open() {
        run(showAdsScene::createScene());
        return runningLayer<showAdsScene>();
    }
    engine::Node* okButton(showAdsScene* notice) { return notice->findDescendantByName(showAdsScene::kOkButtonName); }
};

// "tag" 166 is a removal for skipped turns (smaller text), 168 a lost connection; 0 counts as 168.
TEST_F(ShowAdsSceneTest, NoticeShowsTheStoredKindAndText) {
    struct Case {
        const char* id;
        int tag;
        const char* msg;
        int shownTag;
        float fontSize;
        const char* shown;
    };
    const char* skipped = "Sorry! You have skipped two or \n more turn.You are disconnected.";
    const Case cases[] = {
        {"skipped turns", 166, skipped, 166, 13, skipped},
        {"lost connection", 168, "You are disconnected \n due to internet lost.", 168, 18,
         "You are disconnected \n due to internet lost."},
        {"never written", 0, "", 168, 18, "You are disconnected \n due to internet lost."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        store.set(SettingsKeys::tag, c.tag);
        store.set(SettingsKeys::msg, c.msg);
        // Done before each case, so the first one also starts on a new director. The stored kind
        // and text are in place by then, ready for open().
        engine::Director::destroyInstance();
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(480, 320,
                                                                                  engine::ResolutionPolicy::FIXED_HEIGHT);
        showAdsScene* notice = open();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->noticeTag, c.shownTag);
        ASSERT_NE(notice->messageText, nullptr);
        EXPECT_EQ(notice->messageText->getString(), c.shown);
        EXPECT_FLOAT_EQ(notice->messageText->getFontSize(), c.fontSize);
    }
}

// The longest text the match scene stores still fits between the title band and OK.
TEST_F(ShowAdsSceneTest, LongMessageFitsBetweenTheTitleAndOk) {
    const char* text = "gridlark may not be  \n connected to internet \n properly. please restart \n this game again.";
    store.set(SettingsKeys::tag, 168);
    store.set(SettingsKeys::msg, text);
    showAdsScene* notice = open();
    auto* probe = engine::Label::createWithTTF(text, notice->messageText->getFontName(), notice->messageText->getFontSize());
    // With the width fixed and the height left at 0, the label wraps like the message and grows as
    // tall as it needs, which gives the height to compare with the message box.
    probe->setDimensions(notice->messageText->getContentSize().width, 0);
    EXPECT_LE(probe->getContentSize().height, notice->messageText->getContentSize().height);
    engine::Rect message = notice->messageText->getWorldBoundingBox();
    engine::Rect ok = okButton(notice)->getWorldBoundingBox();
    // The top edge of OK is its lower edge plus its height; the message box may touch it but not
    // overlap it.
    EXPECT_GE(message.getMinY(), ok.getMinY() + ok.size.height);
}

TEST_F(ShowAdsSceneTest, OkBeforeTheAdvertIsReadyKeepsThePlayerOnTheNotice) {
    showAdsScene* notice = open();
    // The test steps no time between opening and tapping, so the advert is still loading when OK
    // is pressed.
    tap(okButton(notice));
    step(0.5f);
    EXPECT_EQ(runningLayerName(), "showAdsScene");
}

TEST_F(ShowAdsSceneTest, OkShowsTheAdvertAndItsEndLeadsToTheMenu) {
    showAdsScene* notice = open();
    // Waits the configured loading time and 0.1 seconds more, so the check does not fall exactly
    // on the moment the advert becomes ready.
    step(services::DesktopConfig::get().advertLoadSeconds + 0.1f);
    // Stops here if the advert is not ready, since the tap would then meet a different state from
    // the one under test.
    ASSERT_TRUE(services::desktopAdverts().isAvailable("gameover"));
    tap(okButton(notice));
    step(0.1f);
    EXPECT_EQ(runningLayerName(), "showAdsScene");  // the advert is up over the notice
    // Counted from after the first 0.1 second step, so the advert's full length has passed with
    // some time to spare.
    step(services::DesktopConfig::get().interstitialSeconds + 0.2f);
    EXPECT_EQ(runningLayerName(), "menuScene");
}

// When no advert can come, OK must not leave the player stuck on the notice for good.
TEST_F(ShowAdsSceneTest, OkAfterTheAdvertFailedToLoadLeadsToTheMenu) {
    // Set before open(), so that the load which belongs to this notice is the one that fails.
    services::DesktopConfig::get().failAdvertLoading = true;
    showAdsScene* notice = open();
    // The failure takes the loading time to come about. Tapping earlier would repeat the
    // still-loading case, where OK keeps the player on the notice.
    step(services::DesktopConfig::get().advertLoadSeconds + 0.1f);
    tap(okButton(notice));
    step(0.1f);
    EXPECT_EQ(runningLayerName(), "menuScene");
}

}  // namespace
