// The login scene: a guest login that goes straight to the menu, and a social login that waits
// for the user's profile, stores it as the local player and then goes to the menu. Entering it
// closes any room-server connection left over from a match and signs in to the leaderboard.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "engine/ui/Widget.h"
#include "services/Share.h"
#include "services/Social.h"

class ActivityIndicator;

class homeScene : public engine::LayerColor, public services::SocialListener, public services::ShareListener {
public:
    using TouchType = engine::ui::Widget::TouchEventType;

    static constexpr int kTagLoadingOverlay = 157;
    static constexpr int kTagButtonLabel = 1100;
    static constexpr const char* kGuestButtonName = "guestLoginButton";
    static constexpr const char* kSocialButtonName = "facebookLoginButton";

    static engine::Scene* createScene();
    static homeScene* create();
    bool init() override;
    ~homeScene() override;

    // The social network's address of a user's picture.
    static std::string pictureUrlFor(const std::string& userId);

    void renderLayout();
    void LoadActivityIndicator();
    void guestLoginClick(engine::Ref* sender, TouchType type);
    void facebookButtonClick(engine::Ref* sender, TouchType type);
    void playSound();
    void replaceScene(float dt);
    void onBackKey();

    // services::SocialListener
    void onLogin(bool loggedIn, const std::string& message) override;
    void onGetUserInfo(const services::SocialProfile& profile) override;
    // services::ShareListener: only logged
    void onShareState(int state, const std::string& error) override;

    std::string describe() const override { return "homeScene"; }

    std::string versionName;
    engine::LayerColor* loadingOverlay = nullptr;  // tag 157
    ActivityIndicator* indicator = nullptr;

private:
    void closeLeftoverConnection();
    void signInToLeaderboard();
    void listenForBackKey();
    void storeSocialPlayer(const services::SocialProfile& profile);
    bool socialListenerSet = false;
};
