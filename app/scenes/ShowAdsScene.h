// The disconnection notice the match scene opens after it signed the player out of an online
// room: the stored message in an alert box, and behind OK an interstitial advert, after which
// the player is back in the menu.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "engine/ui/Widget.h"
#include "services/Adverts.h"

namespace engine::ui {
class Text;
}

class showAdsScene : public engine::LayerColor, public services::AdvertListener {
public:
    using TouchType = engine::ui::Widget::TouchEventType;

    static constexpr int kTagSkippedTurns = 166;
    static constexpr int kTagConnectionLost = 168;
    static constexpr const char* kConnectionLostText = "You are disconnected \n due to internet lost.";
    static constexpr const char* kAdvertName = "gameover";
    static constexpr const char* kOkButtonName = "okButton";
    static constexpr const char* kMessageName = "message";

    static engine::Scene* createScene();
    static showAdsScene* create();
    bool init() override;
    ~showAdsScene() override;

    void renderAlertlayout(const std::string& message, bool small);
    void showAd_click(engine::Ref* sender, TouchType type);
    void goToMenu();

    // services::AdvertListener
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) override;

    std::string describe() const override { return "showAdsScene"; }

    int noticeTag = kTagConnectionLost;
    engine::ui::Text* messageText = nullptr;

private:
    void listenToAdverts();
    bool advertListenerSet = false;
    bool advertFailed = false;  // no advert will come: OK leads straight back to the menu
};
