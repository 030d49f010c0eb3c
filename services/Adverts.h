// Advert plug-in, by advert name: "home" (a banner), "gameover" (an interstitial), "rewarded"
// (a video that grants chips). Events arrive on the main thread.
#pragma once

#include <string>

namespace services {

class AdvertListener {
public:
    virtual ~AdvertListener() = default;
    virtual void adViewDidReceiveAd(const std::string& /*name*/) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string& /*name*/, const std::string& /*error*/) {}
    virtual void adViewWillPresentScreen(const std::string& /*name*/) {}
    virtual void adViewDidDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillLeaveApplication(const std::string& /*name*/) {}
    virtual void reward(const std::string& /*name*/, const std::string& /*currency*/, double /*amount*/) {}
};

class Adverts {
public:
    static Adverts* getInstance();
    static void setInstance(Adverts* adverts);
    virtual ~Adverts() = default;
    virtual void init() = 0;
    virtual void setListener(AdvertListener* listener) = 0;  // not owned
    virtual void removeListener() = 0;
    // Detaches `listener` only while it is still the one set, so an object going away never drops
    // its successor's registration.
    virtual void removeListener(AdvertListener* /*listener*/) {}
    virtual void cache(const std::string& name) = 0;
    virtual bool isAvailable(const std::string& name) const = 0;
    virtual void show(const std::string& name) = 0;
    virtual void hide(const std::string& name) = 0;
};

}  // namespace services
