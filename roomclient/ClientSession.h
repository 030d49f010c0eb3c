// What the client knows of the player's session: set by connect and the login answer, read by
// the game (through Client::getSession) and sent with every request.
#pragma once

#include <string>

#include "roomclient/Records.h"

namespace GridlarkGame {

struct ClientSession {
    int RoomSessionID = 0;            // 0 when there is no session
    int RECOVERY_ALLOWANCE_TIME = 0;  // seconds; above 0 allows recovery of a lost session
    std::string accountID;            // the player id; replaced by the login answer's "playerid"
    bool isRegistration = false;
    bool isGuest = true;
    player_struct playerref;          // the logged-in player as the server reported it
};

}  // namespace GridlarkGame
