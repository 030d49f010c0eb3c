// Leaderboard plug-in with one leaderboard, "Gridlark_leaderboard". Events arrive on the main thread.
#pragma once

#include <string>

namespace services {

class LeaderboardListener {
public:
    virtual ~LeaderboardListener() = default;
    virtual void onConnectionStatusChanged(int /*status*/) {}
    virtual void onScoreSubmitted(const std::string& /*name*/, long long /*score*/) {}
    virtual void onMyScore(const std::string& /*name*/, int /*time*/, int /*collection*/, long long /*score*/) {}
    virtual void onMyScoreError(const std::string& /*name*/, int /*time*/, int /*collection*/, int /*code*/, const std::string& /*error*/) {}
    virtual void onPlayerCenteredScores(const std::string& /*name*/, int /*time*/, int /*collection*/, const std::string& /*json*/) {}
    virtual void onPlayerCenteredScoresError(const std::string& /*name*/, int /*time*/, int /*collection*/,
                                             int /*code*/, const std::string& /*error*/) {}
    virtual void onAchievementUnlocked(const std::string& /*name*/, bool /*newlyUnlocked*/) {}
    virtual void onAchievementUnlockError(const std::string& /*name*/, int /*code*/, const std::string& /*error*/) {}
    virtual void onAchievementsLoaded(bool /*reload*/, const std::string& /*json*/) {}
    virtual void onSetSteps(const std::string& /*name*/, double /*steps*/) {}
    virtual void onSetStepsError(const std::string& /*name*/, double /*steps*/, int /*code*/, const std::string& /*error*/) {}
    virtual void onReveal(const std::string& /*name*/, bool /*hidden*/) {}
    virtual void onRevealError(const std::string& /*name*/, int /*code*/, const std::string& /*error*/) {}
};

class Leaderboard {
public:
    static constexpr const char* kName = "Gridlark_leaderboard";
    static Leaderboard* getInstance();
    static void setInstance(Leaderboard* leaderboard);
    virtual ~Leaderboard() = default;
    virtual void init() = 0;
    virtual void setListener(LeaderboardListener* listener) = 0;
    virtual void removeListener() = 0;
    // Detaches `listener` only while it is still the one set.
    virtual void removeListener(LeaderboardListener* /*listener*/) {}
    virtual bool isSignedIn() const = 0;
    virtual void signin() = 0;
    virtual void submitScore(const std::string& leaderboard, long long score) = 0;
    virtual void getPlayerCenteredScores(const std::string& leaderboard, int time, int collection, int count) = 0;
    virtual void showAllLeaderboards() = 0;
};

}  // namespace services
