// Desktop implementations of the four services.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/Share.h"
#include "services/Social.h"

namespace engine {
// A forward declaration is enough here, because this header only stores pointers to Node.
class Node;
}

namespace services {

// Events are delivered from the engine's scheduler, so always on the main thread and never
// inside the call that caused them.
void deliverLater(const void* owner, const std::string& key, float delay, std::function<void()> fn);
// Pass the same owner and key as were given to deliverLater(); DesktopSocial::reset() uses this to
// drop a pending "social-login" answer.
void cancelDelivery(const void* owner, const std::string& key);

// login() returns before there is an answer. completeLogin() and cancelLogin() report the outcome
// to the listener later, and the first of them also writes it to disk.
class DesktopSocial : public Social {
public:
    void init() override;
    void setListener(SocialListener* l) override { listener_ = l; }
    void removeListener() override { listener_ = nullptr; }
    void login(const std::vector<std::string>& permissions) override;
    void logout() override;
    bool isLoggedIn() const override;
    void reset();  // forget the in-memory state (tests)

private:
    void completeLogin(const SocialProfile& p);
    void cancelLogin();
    std::string stateFile() const;
    // Not owned, and null when nobody listens. Delayed events read it when they fire, not when
    // they are queued, so a listener removed in the meantime hears nothing.
    SocialListener* listener_ = nullptr;
    // Non-null exactly while the sign-in dialog is up, which is how login() detects a second call.
    // OverlayHost holds the reference that keeps the node alive, so clear this pointer whenever
    // the dialog is hidden.
    engine::Node* dialog_ = nullptr;
    // Becomes 0 or 1 after the first read; mutable lets the const isLoggedIn() fill it in.
    mutable int loggedIn_ = -1;  // -1: not read from disk yet
};

class DesktopShare : public Share {
public:
    void init() override {}
    void setListener(ShareListener* l) override { listener_ = l; }
    void share(const ShareInfo& info) override;

private:
    ShareListener* listener_ = nullptr;
    // Makes folder names differ when two shares fall on the same clock reading.
    int count_ = 0;
};

class DesktopAdverts : public Adverts {
public:
    void init() override {}
    void setListener(AdvertListener* l) override { listener_ = l; }
    void removeListener() override { listener_ = nullptr; }
    // If A registers, then B, a late removal by A leaves B in place.
    void removeListener(AdvertListener* l) override {
        if (listener_ == l) listener_ = nullptr;
    }
    void cache(const std::string& name) override;
    bool isAvailable(const std::string& name) const override;
    void show(const std::string& name) override;
    void hide(const std::string& name) override;
    void reset();  // drop every advert and overlay (tests)

private:
    // None comes first and so is the zero value: a name newly inserted by operator[] on state_
    // starts as None.
    enum class State { None, Loading, Ready };
    void showBanner();
    void showInterstitial(const std::string& name);
    void showRewarded(const std::string& name);
    void close(const std::string& name, bool rewarded);
    void tickRewarded(const std::string& name, int secondsLeft);
    AdvertListener* listener_ = nullptr;
    std::map<std::string, State> state_;
    std::map<std::string, engine::Node*> overlays_;
};

class DesktopLeaderboard : public Leaderboard {
public:
    void init() override {}
    void setListener(LeaderboardListener* l) override { listener_ = l; }
    void removeListener() override { listener_ = nullptr; }
    // A listener that has already been replaced cannot remove its successor.
    void removeListener(LeaderboardListener* l) override {
        if (listener_ == l) listener_ = nullptr;
    }
    bool isSignedIn() const override { return signedIn_; }
    void signin() override;
    void submitScore(const std::string& leaderboard, long long score) override;
    void getPlayerCenteredScores(const std::string& leaderboard, int time, int collection, int count) override;
    void showAllLeaderboards() override;
    std::map<std::string, long long> scores() const;  // as stored in the data folder
    void reset();

private:
    std::string file() const;
    LeaderboardListener* listener_ = nullptr;
    bool signedIn_ = false;
    engine::Node* overlay_ = nullptr;
};

DesktopSocial& desktopSocial();
DesktopAdverts& desktopAdverts();
DesktopLeaderboard& desktopLeaderboard();
DesktopShare& desktopShare();

// Registers the four above as the services getInstance() hands out.
void useDesktopServices();

}  // namespace services
