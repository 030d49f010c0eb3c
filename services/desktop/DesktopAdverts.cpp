// Adverts on a desktop. "home" is a banner along the bottom of the screen while shown;
// "gameover" is an interstitial that closes on a tap or by itself after a few seconds;
// "rewarded" is a video that counts down and then grants chips. Caching makes an advert
// available after a short load (or fails it, when the configuration says so).
#include <cmath>

#include "engine/Log.h"
#include "services/desktop/DesktopConfig.h"
#include "services/desktop/DesktopServices.h"
#include "services/desktop/Overlay.h"

namespace services {
namespace {
constexpr int kAdvertZ = 19000;
}

void DesktopAdverts::cache(const std::string& name) {
    State& s = state_[name];
    if (s != State::None) return;
    s = State::Loading;
    const DesktopConfig& cfg = DesktopConfig::get();
    deliverLater(this, "load:" + name, cfg.advertLoadSeconds, [this, name] {
        if (DesktopConfig::get().failAdvertLoading) {
            state_[name] = State::None;
            if (listener_) listener_->adViewDidFailToReceiveAdWithError(name, "no fill");
            return;
        }
        state_[name] = State::Ready;
        if (listener_) listener_->adViewDidReceiveAd(name);
    });
}

bool DesktopAdverts::isAvailable(const std::string& name) const {
    auto it = state_.find(name);
    return it != state_.end() && it->second == State::Ready;
}

void DesktopAdverts::show(const std::string& name) {
    if (name == "home") {
        showBanner();
        return;
    }
    if (!isAvailable(name)) {
        engine::log("adverts: %s is not loaded; nothing shown", name.c_str());
        return;
    }
    if (overlays_.count(name)) return;
    if (name == "rewarded") {
        showRewarded(name);
    } else {
        showInterstitial(name);
    }
}

void DesktopAdverts::hide(const std::string& name) {
    auto it = overlays_.find(name);
    if (it == overlays_.end()) return;
    OverlayHost::get().hide(it->second);
    it->second->release();
    overlays_.erase(it);
}

void DesktopAdverts::showBanner() {
    if (overlays_.count("home")) return;
    engine::Node* banner = makeBanner("AD  |  Gridlark Gold: more tables, more chips");
    banner->retain();
    overlays_["home"] = banner;
    OverlayHost::get().show(banner, kAdvertZ);
}

void DesktopAdverts::showInterstitial(const std::string& name) {
    float seconds = DesktopConfig::get().interstitialSeconds;
    auto* panel = makePanel("Advert", {"Dots, boxes and friends: play Gridlark online!",
                                       "Tap to close"},
                            {}, [this, name] { close(name, false); });
    panel->setName("advert:" + name);
    panel->retain();
    overlays_[name] = panel;
    if (listener_) listener_->adViewWillPresentScreen(name);
    OverlayHost::get().show(panel, kAdvertZ + 1, [this, name] { close(name, false); });
    deliverLater(this, "close:" + name, seconds, [this, name] { close(name, false); });
}

void DesktopAdverts::showRewarded(const std::string& name) {
    int seconds = DesktopConfig::get().rewardedSeconds;
    auto* panel = makePanel("Rewarded video", {"Watch to the end to win chips.",
                                               "Reward in " + std::to_string(seconds) + " s"},
                            {}, nullptr);
    panel->setName("advert:" + name);
    panel->retain();
    overlays_[name] = panel;
    if (listener_) listener_->adViewWillPresentScreen(name);
    // As on a phone, the back key does not cut a rewarded video short: it plays on to its reward.
    OverlayHost::get().show(panel, kAdvertZ + 1, [] {});
    tickRewarded(name, seconds);
}

void DesktopAdverts::tickRewarded(const std::string& name, int secondsLeft) {
    auto it = overlays_.find(name);
    if (it == overlays_.end()) return;
    if (secondsLeft <= 0) {
        close(name, true);
        return;
    }
    setPanelLine(it->second, 1, "Reward in " + std::to_string(secondsLeft) + " s");
    deliverLater(this, "tick:" + name, 1.0f, [this, name, secondsLeft] { tickRewarded(name, secondsLeft - 1); });
}

void DesktopAdverts::close(const std::string& name, bool rewarded) {
    if (!overlays_.count(name)) return;
    cancelDelivery(this, "close:" + name);
    cancelDelivery(this, "tick:" + name);
    hide(name);
    state_[name] = State::None;  // a shown advert is used up; cache it again for the next one
    if (listener_) listener_->adViewWillDismissScreen(name);
    if (rewarded && listener_) listener_->reward(name, "chips", DesktopConfig::get().rewardAmount);
    if (listener_) listener_->adViewDidDismissScreen(name);
}

void DesktopAdverts::reset() {
    for (auto& [name, s] : state_) {
        cancelDelivery(this, "load:" + name);
        cancelDelivery(this, "close:" + name);
        cancelDelivery(this, "tick:" + name);
    }
    while (!overlays_.empty()) hide(overlays_.begin()->first);
    state_.clear();
    listener_ = nullptr;
}

}  // namespace services
