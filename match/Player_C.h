// One seat of a match: who sits there, what they hold, and the picture their boxes show.
// A plain value: copies are deep, moves move the strings.
#pragma once

#include <string>

namespace engine {
class Sprite;
}

struct Player_C {
    std::string name;           // display name
    std::string accountId;      // room server account; also the sender id of moves
    std::string userName;       // name sent at login
    int chips = 0;
    int gamesPlayed = 0;
    int isVirtual = 0;          // 1 for a seat played by a system player
    int gamesWon = 0;
    std::string lineColor;
    std::string image;          // asset file name, or an "https://" profile picture
    std::string facebookId;
    std::string playerId;       // second copy of the account id, for seats from the server
    std::string deviceToken;
    std::string versionNumber;
    engine::Sprite* avatarSprite = nullptr;  // not owned: the seat's picture on the board
};
