// Fill records from a received payload. The payload forms take the raw bytes; the tree forms
// take a payload parsed once (ParsedPayload) and give the same values.
#pragma once

#include <string>
#include <vector>

#include "roomclient/Records.h"

struct cJSON;

namespace GridlarkGame {

// --- payload forms ---
void buildRoomData(room_struct& room, const unsigned char* payload, int size);
void buildLobbyData(lobby_struct& lobby, const unsigned char* payload, int size);
move_struct buildMoveEvent(const unsigned char* payload, int size);
std::vector<move_struct> buildMoveHistory(const unsigned char* payload, int size);

// --- tree forms ---
void readRoomData(room_struct& room, const cJSON* root);    // roomid, turntime, minuser, isactive, maxuser
void readLobbyData(lobby_struct& lobby, const cJSON* root);  // id, owner, maxuser, name, isPrimary
move_struct readMoveEvent(const cJSON* root);
std::vector<move_struct> readMoveHistory(const cJSON* root);

// The string member `name` holds an object's JSON text; each member becomes key -> string value
// (the first of a repeated key wins; a non-string value gives "").
PropertyMap readProperties(const cJSON* root, const char* name);

// Items end at each ';'; text after the last ';' is not an item ("a;b;" and "a;b" -> a, b and a).
std::vector<std::string> splitAtSemicolons(const std::string& text);

constexpr size_t kMostSeats = 4;  // the largest table the game has

// Which members of each element of "players" a message carries.
struct SeatFields {
    bool scores = true;         // playerscore, playergamewin, playergameplayed
    bool virtualFlag = false;   // playervirtual
    const char* socialIdLog;    // logged with each element's social id
};
std::vector<player_struct> readSeatPlayers(const cJSON* root, const SeatFields& fields);

// An object keyed by room id, each member holding "name", "owner" and "maxUsers".
std::vector<room_struct> readMatchedRooms(const cJSON* root);

}  // namespace GridlarkGame
