// The login JSON and the system-player JSON, both signed with the login signature.
#pragma once

#include <string>

#include "roomclient/Records.h"

namespace GridlarkGame {

// What the player gave to connect().
struct LoginProfile {
    std::string userName;
    std::string socialId;
    std::string imageUrl;
    int score = 0;
    std::string accountId;
    bool isRegistration = false;
    bool isGuest = false;
    int gamesPlayed = 0;
    int gamesWon = 0;
    int isVirtual = 0;
    std::string deviceToken;
    std::string version;
};

// The login object, members in the server's order; "playerid" only when not registering.
std::string buildLoginJson(const LoginProfile& profile, const std::string& timestamp, const std::string& secretKey,
                           int recoveryAllowance);

// The system-player request object for a player seated by this device in roomId.
std::string buildSystemPlayerJson(const player_struct& player, const std::string& roomId,
                                  const std::string& timestamp, const std::string& secretKey,
                                  int recoveryAllowance);

}  // namespace GridlarkGame
