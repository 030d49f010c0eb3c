// The match scene's neighbours as tests see them: adverts, leaderboard and social sign-in that
// record what the scene asks of them and never call back on their own, and a scene whose calls
// to the room client are recorded.
#pragma once

#include <string>
#include <vector>

#include "match/gameScene.h"
#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/Social.h"

namespace matchtest {

// Never loads an advert; placements shown and hidden are recorded, in order and by kind.
class RecordingAdverts : public services::Adverts {
public:
    void init() override {}
    void setListener(services::AdvertListener* l) override { listener = l; }
    void removeListener() override { listener = nullptr; }
    void removeListener(services::AdvertListener* l) override {
        if (listener == l) listener = nullptr;
    }
    void cache(const std::string&) override {}
    bool isAvailable(const std::string&) const override { return false; }
    void show(const std::string& name) override {
        shown.push_back(name);
        calls.push_back("show " + name);
    }
    void hide(const std::string& name) override {
        hidden.push_back(name);
        calls.push_back("hide " + name);
    }
    services::AdvertListener* listener = nullptr;
    std::vector<std::string> shown, hidden;
    std::vector<std::string> calls;  // "show NAME" / "hide NAME"
};

// Signed in; submitted scores are recorded.
class RecordingLeaderboard : public services::Leaderboard {
public:
    void init() override {}
    void setListener(services::LeaderboardListener* l) override { listener = l; }
    void removeListener() override { listener = nullptr; }
    void removeListener(services::LeaderboardListener* l) override {
        if (listener == l) listener = nullptr;
    }
    bool isSignedIn() const override { return true; }
    void signin() override {}
    void submitScore(const std::string& board, long long score) override { scores.push_back({board, score}); }
    void getPlayerCenteredScores(const std::string&, int, int, int) override {}
    void showAllLeaderboards() override {}
    struct Score {
        std::string board;
        long long score;
    };
    services::LeaderboardListener* listener = nullptr;
    std::vector<Score> scores;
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

// The scene with its requests to the room client recorded: moves and chat lines it would send,
// and the answers a client that is not connected gives at once (start, system player). With
// `movesReachClient` the moves also go on to the client, as the real scene sends them.
class RecordingScene : public gameScene {
public:
    struct Move {
        int r, c;
        bool horizontal;
        std::string accountId;
    };
    void sendData(int r, int c, bool horizontal, const std::string& accountId) override {
        moves.push_back({r, c, horizontal, accountId});
        if (movesReachClient) gameScene::sendData(r, c, horizontal, accountId);
    }
    void postChat(const std::string& text) override { sent.push_back(text); }
    void onStartGameDone(int) override { ++startRequests; }
    void onSystemPlayerCreated(GridlarkGame::liveroom_struct) override { ++systemPlayerRequests; }

    bool movesReachClient = false;
    std::vector<Move> moves;
    std::vector<std::string> sent;
    int startRequests = 0;
    int systemPlayerRequests = 0;

protected:
    ~RecordingScene() override = default;
};

}  // namespace matchtest
