// The phone's services as scene tests see them: adverts, leaderboard and social sign-in that
// record what a scene asks of them and never call back on their own. Shared by the match scene's
// harness and the app's scene tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/Social.h"

namespace servicestest {

// Never loads an advert by itself; placements cached, shown and hidden are recorded, in order and
// by kind. `available` is what isAvailable answers for every placement.
class RecordingAdverts : public services::Adverts {
public:
    void init() override {}
    void setListener(services::AdvertListener* l) override { listener = l; }
    void removeListener() override { listener = nullptr; }
    void removeListener(services::AdvertListener* l) override {
        if (listener == l) listener = nullptr;
    }
    void cache(const std::string& name) override { cached.push_back(name); }
    bool isAvailable(const std::string&) const override { return available; }
    void show(const std::string& name) override {
        shown.push_back(name);
        calls.push_back("show " + name);
    }
    void hide(const std::string& name) override {
        hidden.push_back(name);
        calls.push_back("hide " + name);
    }

    // The video shown last plays to its end: the listener is granted `amount` chips, then the
    // video closes.
    void finishVideo(double amount) {
        ASSERT_NE(listener, nullptr);
        ASSERT_FALSE(shown.empty());
        listener->reward(shown.back(), "chips", amount);
        listener->adViewDidDismissScreen(shown.back());
    }

    services::AdvertListener* listener = nullptr;
    bool available = false;
    std::vector<std::string> cached, shown, hidden;
    std::vector<std::string> calls;  // "show NAME" / "hide NAME"
};

// Signed in unless `signedIn` says otherwise; every request is recorded, submitted scores also
// with their board.
class RecordingLeaderboard : public services::Leaderboard {
public:
    void init() override {}
    void setListener(services::LeaderboardListener* l) override { listener = l; }
    void removeListener() override { listener = nullptr; }
    void removeListener(services::LeaderboardListener* l) override {
        if (listener == l) listener = nullptr;
    }
    bool isSignedIn() const override { return signedIn; }
    void signin() override {
        calls.push_back("signin");
        signedIn = true;
    }
    void submitScore(const std::string& board, long long score) override {
        scores.push_back({board, score});
        calls.push_back("submit");
    }
    void getPlayerCenteredScores(const std::string& name, int time, int collection, int count) override {
        calls.push_back("scores " + name + " " + std::to_string(time) + " " + std::to_string(collection) + " " +
                        std::to_string(count));
    }
    void showAllLeaderboards() override { calls.push_back("show"); }

    struct Score {
        std::string board;
        long long score;
    };
    services::LeaderboardListener* listener = nullptr;
    bool signedIn = true;
    std::vector<Score> scores;
    std::vector<std::string> calls;  // "signin", "submit", "scores NAME TIME COLLECTION COUNT", "show"
};

// Never signed in; login attempts are counted.
class SilentSocial : public services::Social {
public:
    void init() override {}
    void setListener(services::SocialListener* l) override { listener = l; }
    void removeListener() override { listener = nullptr; }
    void login(const std::vector<std::string>&) override { ++logins; }
    void logout() override {}
    bool isLoggedIn() const override { return false; }
    services::SocialListener* listener = nullptr;
    int logins = 0;
};

}  // namespace servicestest
