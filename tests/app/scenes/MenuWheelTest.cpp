// The daily wheel: the once-a-day gate, the spin, the prize and its agreement with the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "MenuFixture.h"
#include "app/scenes/SpinWheel.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/render/CairoRenderer.h"
#include "engine/ui/Layout.h"

namespace {

constexpr time_t kDay = 24 * 60 * 60;

const char* const kCongratulation = "congratulation \n you won $%d chips today!! \n Please come tomorrow\n for win more chip.";
const char* const kComeBack = "you won $%d chips today!! \n Please come back tomorrow\n for win more chip.";

std::string format(const char* pattern, int prize) {
    char text[200];
    std::snprintf(text, sizeof text, pattern, prize);
    return text;
}

class MenuWheelTest : public MenuTest {
protected:
    // Opens the wheel of a menu started on the current day.
    menuScene* openWheel() {
        menuScene* m = startMenu();
        tap(m->getChildByName(menuScene::kDailyBonusName));
        EXPECT_TRUE(m->spinLayer && m->spinLayer->isVisible());
        return m;
    }
    void pressSpin(menuScene* m) { tap(m->spinLayer->getChildByName(menuScene::kSpinButtonName)); }
    void closeWheelAlert(menuScene* m) {
        engine::Node* alert = m->spinLayer->getChildByTag(menuScene::kTagAlert);
        ASSERT_NE(alert, nullptr);
        step(0.4f);
        tap(alert->getChildByTag(menuScene::kTagAlertBox)->getChildByTag(menuScene::kTagAlertClose));
        step(0.05f);
    }
};

TEST(SpinWheelPrizes, SegmentBoundaries) {
    struct {
        float angle;
        int prize;
    } cases[] = {
        {0, 5500},    {20, 5500},   {20.5f, 3200}, {40, 3200},   {40.5f, 5000}, {154, 2200}, {180, 4800},
        {180.5f, 1200}, {200, 1200}, {200.5f, 4200}, {340, 3600}, {340.5f, 3000}, {359.5f, 3000},
    };
    for (const auto& c : cases) EXPECT_EQ(spinwheel::prizeForAngle(c.angle), c.prize) << c.angle;
}

TEST(SpinWheelPrizes, AngleIsReducedBelow360) {
    struct {
        float in, out;
    } cases[] = {{0, 0}, {359, 359}, {360, 0}, {380, 20}, {1234, 154}, {2000 + 359, 199}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(spinwheel::reduceAngle(c.in), c.out) << c.in;
}

TEST_F(MenuWheelTest, FirstSpinOnInstallDayPaysThePrize) {
    nextSpin = 1234;  // 154 degrees: 2200
    menuScene* m = openWheel();
    pressSpin(m);
    EXPECT_FALSE(m->isSpinAllowed);
    EXPECT_EQ(soundsPlayed("spin-wheel.wav"), 1u);
    step(1.0f);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 50000);  // paid when the wheel stops
    step(1.1f);
    EXPECT_TRUE(m->isSpinAllowed && m->isSpinFinished);
    EXPECT_EQ(m->prize, 2200);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 52200);
    EXPECT_EQ(store().get(SettingsKeys::chipcount), 2200);
    EXPECT_EQ(store().get(SettingsKeys::bonustime), engine::Clock::localTime().tm_yday);
    EXPECT_EQ(m->headerChipsLabel->getString(), "52.2K");
    EXPECT_EQ(m->wheelChipsLabel->getString(), "52.2K");
    EXPECT_EQ(alertText(alertOnWheel()), format(kCongratulation, 2200));
    for (const auto& play : engine::AudioEngine::getInstance()->getPlays())
        if (play.file == "spin-wheel.wav") {
            EXPECT_TRUE(play.stopped);
        }
}

TEST_F(MenuWheelTest, SecondSpinTheSameDayIsRefusedWithThePreviousPrize) {
    nextSpin = 1234;
    menuScene* m = openWheel();
    pressSpin(m);
    step(2.1f);
    closeWheelAlert(m);
    const float turned = m->wheelSprite->getRotation();

    pressSpin(m);
    EXPECT_EQ(alertText(alertOnWheel()), format(kComeBack, 2200));
    step(2.1f);
    EXPECT_EQ(spinsDrawn, 1);
    EXPECT_EQ(m->wheelSprite->getRotation(), turned);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 52200);

    // A new menu the same day still refuses; the next day spins again.
    m = openWheel();
    pressSpin(m);
    EXPECT_EQ(alertText(alertOnWheel()), format(kComeBack, 2200));
    engine::Clock::advance(kDay);
    m = openWheel();
    nextSpin = 400;  // 40 degrees: 3200
    pressSpin(m);
    step(2.1f);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 55400);
    EXPECT_EQ(alertText(alertOnWheel()), format(kCongratulation, 3200));
}

TEST_F(MenuWheelTest, PressingSpinWhileTheWheelTurnsDoesNothing) {
    nextSpin = 1000;  // 280 degrees: 1000
    menuScene* m = openWheel();
    pressSpin(m);
    step(1.0f);
    pressSpin(m);
    pressSpin(m);
    EXPECT_EQ(spinsDrawn, 1);
    EXPECT_EQ(alertOnWheel(), nullptr);
    step(1.1f);
    EXPECT_EQ(m->wheelSprite->getRotation(), 1000);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 51000);
    EXPECT_EQ(soundsPlayed("spin-wheel.wav"), 1u);
}

TEST_F(MenuWheelTest, InALaterYearTheGateGrants) {
    install();
    store().set(SettingsKeys::bonustime, 300);
    store().set(SettingsKeys::bonusyear, 2025);  // a spin late last year
    menuScene* m = openWheel();
    pressSpin(m);
    step(2.1f);
    EXPECT_EQ(spinsDrawn, 1);
    EXPECT_EQ(store().get(SettingsKeys::bonusyear), 2026);
}

TEST_F(MenuWheelTest, LeavingWhileTheWheelTurnsStillPays) {
    nextSpin = 1234;
    menuScene* m = openWheel();
    pressSpin(m);
    step(0.5f);
    m->openMatch();
    step(0.1f);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 52200);
    EXPECT_EQ(store().get(SettingsKeys::chipcount), 2200);
}

TEST_F(MenuWheelTest, CloseHidesTheWheel) {
    menuScene* m = openWheel();
    const size_t clicks = soundsPlayed("button-sound.wav");
    tap(m->spinLayer->getChildByName(menuScene::kSpinCloseName));
    EXPECT_FALSE(m->spinLayer->isVisible());
    EXPECT_EQ(soundsPlayed("button-sound.wav"), clicks + 2);  // on press and on release
}

// The picture: segment i spans 340 - 20 i .. 360 - 20 i degrees clockwise from 12 o'clock when
// the wheel is unturned, and the wheel turns clockwise. So after the spins, the colour under the
// pointer must be the colour the unturned wheel shows in the middle of the paid segment.
class WheelPictureTest : public MenuWheelTest {
protected:
    // Colour of the wheel picture at a radius and an angle (clockwise from 12) from its centre.
    engine::Color4B sample(engine::CairoRenderer& renderer, menuScene* m, float radius, float degrees) {
        renderer.renderRunningScene();
        const double a = degrees * M_PI / 180.0;
        const engine::Vec2 centre = m->wheelSprite->convertToWorldSpaceAR(engine::Vec2());
        const engine::Vec2 at(centre.x + radius * static_cast<float>(std::sin(a)),
                              centre.y + radius * static_cast<float>(std::cos(a)));
        const engine::Vec2 pixel = engine::Director::getInstance()->getOpenGLView()->designToFrame(at);
        return renderer.pixelAt(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }
    static int distance(engine::Color4B a, engine::Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
};

TEST_F(WheelPictureTest, ThePrizeIsTheSegmentUnderThePointer) {
    // Between the hub and the amounts the segments show their plain colour.
    constexpr float kRadius = 40;
    // Each total stops at least 4 degrees away from a divider, so the sample is clearly inside.
    const int spins[] = {1234, 416, 1500, 777, 1999, 624};
    menuScene* m = openWheel();
    engine::CairoRenderer renderer;
    engine::Color4B unturned[spinwheel::kSegments];
    for (int i = 0; i < spinwheel::kSegments; ++i) unturned[i] = sample(renderer, m, kRadius, 350.0f - 20.0f * i);
    for (int i = 0; i < spinwheel::kSegments; ++i)
        ASSERT_GT(distance(unturned[i], unturned[(i + 1) % spinwheel::kSegments]), 60) << "neighbours look alike";

    float total = 0;
    for (int spin : spins) {
        nextSpin = spin;
        total += static_cast<float>(spin);
        pressSpin(m);
        step(2.1f);
        closeWheelAlert(m);
        EXPECT_FLOAT_EQ(std::fmod(m->wheelSprite->getRotation(), 360.0f), std::fmod(total, 360.0f)) << spin;
        EXPECT_FLOAT_EQ(m->wheelAngle, std::fmod(total, 360.0f)) << spin;
        const int segment = spinwheel::segmentForAngle(m->wheelAngle);
        EXPECT_EQ(m->prize, spinwheel::kPrizes[static_cast<size_t>(segment)]) << spin;
        const engine::Color4B under = sample(renderer, m, kRadius, 0);
        EXPECT_LT(distance(under, unturned[segment]), 40)
            << "spin " << spin << ": the pointer is not over the paid segment " << segment;
        engine::Clock::advance(kDay);
    }
}

}  // namespace

namespace {

// One spin per calendar day, 1 January included (it used to grant every press that day).
TEST_F(MenuWheelTest, OneSpinOnFirstOfJanuary) {
    constexpr time_t kNewYear2027 = 1798804800;  // 2027-01-01 12:00 UTC
    struct {
        const char* id;
        bool installedThatDay;
    } cases[] = {{"installed earlier", false}, {"installed on 1 January", true}};
    for (const auto& c : cases) {
        engine::Director::destroyInstance();  // no menu may hold the store that is dropped
        setFrame(960, 640);
        std::filesystem::remove(engine::UserDefault::getFilePath());
        engine::UserDefault::destroyInstance();
        engine::Clock::setFixed(c.installedThatDay ? kNewYear2027 : kInstallDay);
        install();
        engine::Clock::setFixed(kNewYear2027);
        spinsDrawn = 0;
        menuScene* m = openWheel();
        pressSpin(m);
        step(2.1f);
        closeWheelAlert(m);
        pressSpin(m);
        step(2.1f);
        EXPECT_EQ(spinsDrawn, 1) << c.id;
        EXPECT_EQ(alertText(alertOnWheel()), format(kComeBack, 2200)) << c.id;
    }
}

}  // namespace
