// Chips from a rewarded video and the bonus for opening the app from its reminder notification.
#include <algorithm>
#include <climits>
#include <cmath>

#include "kit/ActivityIndicator.h"
#include "kit/JavaCalls.h"
#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuParts.h"
#include "engine/Action.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ui/Layout.h"
#include "services/Adverts.h"

namespace {
constexpr int kNotificationBonus = 25000;
const char* const kRewarded = "rewarded";
// How long a tap on FREE CHIPS waits, under the spinner, for a video still loading.
constexpr float kVideoWaitSeconds = 8.0f;
constexpr int kTagVideoWait = 4711;
}  // namespace

const char* const menuScene::kNoVideo = "No video right now, try again soon";

// Formats the stored count once for both labels; either label may be null when its part of the
// menu has not been built.
void menuScene::refreshChipsLabels() {
    const std::string chips = Utilities::suffixNumber(getPlayerScore());
    if (headerChipsLabel) headerChipsLabel->setString(chips);
    if (wheelChipsLabel) wheelChipsLabel->setString(chips);
}

// Every tap answers: the video when it is loaded, otherwise a spinner until it is (or until the
// wait runs out, which says so).
void menuScene::free_chip_Click(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    services::Adverts* adverts = services::Adverts::getInstance();
    adverts->setListener(this);
    advertListenerSet = true;
    adverts->cache(kRewarded);
    if (adverts->isAvailable(kRewarded)) {
        showRewardedVideo();
        return;
    }
    awaitRewardedVideo();
}

void menuScene::showRewardedVideo() {
    videoAwaited = false;
    stopActionByTag(kTagVideoWait);
    hideLoadingOverlay();
    services::Adverts::getInstance()->show(kRewarded);
}

void menuScene::awaitRewardedVideo() {
    if (videoAwaited) return;  // a second tap while waiting keeps the first wait
    videoAwaited = true;
    LoadActivityIndicator();
    if (loadingOverlay) loadingOverlay->setVisible(true);
    if (indicator) indicator->startAnimating();
    auto* timeout = engine::Sequence::create(engine::DelayTime::create(kVideoWaitSeconds),
                                             engine::CallFunc::create([this] { noVideoNow(); }));
    timeout->setTag(kTagVideoWait);
    runAction(timeout);
}

void menuScene::noVideoNow() {
    videoAwaited = false;
    stopActionByTag(kTagVideoWait);
    hideLoadingOverlay();
    renderAlertView(kNoVideo, true, true);
}

void menuScene::adViewDidReceiveAd(const std::string& name) {
    if (name == kRewarded && videoAwaited) showRewardedVideo();
}

void menuScene::reward(const std::string& name, const std::string& currency, double amount) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    hideLoadingOverlay();
    // The amount comes from the advert service: a negative or non-number amount adds nothing,
    // and the wallet stops at the largest count it can hold.
    if (!std::isfinite(amount) || amount < 0) amount = 0;
    const int before = getPlayerScore();
    const double sum = std::min(static_cast<double>(getPlayerScore()) + amount, double(INT_MAX));
    const int total = static_cast<int>(std::trunc(sum));
    if (storage->get(SettingsKeys::appInstalled)) storage->set(SettingsKeys::availablechips, total);
    if (headerChipsLabel) headerChipsLabel->setString(Utilities::suffixNumber(getPlayerScore()));
    engine::log("reward %s currency :%s amount :%f", name.c_str(), currency.c_str(), amount);
    const int added = getPlayerScore() - before;
    if (added > 0) showToast("+" + std::to_string(added) + " chips");
}

void menuScene::adViewDidDismissScreen(const std::string& name) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    hideLoadingOverlay();
    engine::log("adViewDidDismissScreen :%s", name.c_str());
}

void menuScene::adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) {
    engine::log("adViewDidFailToReceiveAdWithError :%s  --- %s", name.c_str(), error.c_str());
    if (name == kRewarded && videoAwaited) {
        noVideoNow();
        return;
    }
    renderAlertView("Something went wrong!\nplease try on later", true, false);
}

// Runs half a second after createScene. The bonus is stored before the label is set, because the
// label reads the store again.
void menuScene::addfreeChips() {
    if (JavaCalls::openThroughNotification()) {
        storage->set(SettingsKeys::availablechips, getPlayerScore() + kNotificationBonus);
        if (headerChipsLabel) headerChipsLabel->setString(Utilities::suffixNumber(getPlayerScore()));
        engine::log("open througn notify... true");
        renderAlertView("Congratulation! \n You won 25000 chips.", true, true);
    } else {
        engine::log("open througn notify... false");
    }
}
