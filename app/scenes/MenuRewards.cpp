// Chips from a rewarded video and the bonus for opening the app from its reminder notification.
#include <algorithm>
#include <climits>
#include <cmath>

#include "kit/ActivityIndicator.h"
#include "kit/JavaCalls.h"
#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuParts.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "services/Adverts.h"

namespace {
constexpr int kNotificationBonus = 25000;
const char* const kRewarded = "rewarded";
}  // namespace

void menuScene::refreshChipsLabels() {
    const std::string chips = Utilities::suffixNumber(getPlayerScore());
    if (headerChipsLabel) headerChipsLabel->setString(chips);
    if (wheelChipsLabel) wheelChipsLabel->setString(chips);
}

void menuScene::free_chip_Click(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    services::Adverts* adverts = services::Adverts::getInstance();
    adverts->cache(kRewarded);
    adverts->setListener(this);
    advertListenerSet = true;
    if (adverts->isAvailable(kRewarded)) adverts->show(kRewarded);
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
    renderAlertView("Something went wrong!\nplease try on later", true, false);
    engine::log("adViewDidFailToReceiveAdWithError :%s  --- %s", name.c_str(), error.c_str());
}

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
