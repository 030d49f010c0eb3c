/*
 * Gives the shared session globals their storage and their starting values.
 */
#include "roomclient/ClientGlobals.h"

namespace GridlarkGame {

int RoomSessionID = 0;
int RECOVERY_ALLOWANCE_TIME = 0;
std::string accountID;
bool isRegistration = false;
bool isGuest = true;
player_struct playerref;

}  // namespace GridlarkGame
