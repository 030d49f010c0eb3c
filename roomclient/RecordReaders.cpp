#include "roomclient/RecordReaders.h"

#include <cjson/cJSON.h>

#include "engine/Log.h"
#include "roomclient/JsonReaders.h"
#include "roomclient/ParsedPayload.h"

namespace GridlarkGame {

void readRoomData(room_struct& room, const cJSON* root) {
    room.roomId = json::getString(root, "roomid");
    room.turnTime = json::getInt(root, "turntime");
    room.minUsers = json::getInt(root, "minuser");
    room.isActive = json::getBool(root, "isactive") ? 1 : 0;
    room.maxUsers = json::getInt(root, "maxuser");
    if (json::member(root, "goldenroom")) room.goldenRoom = json::getInt(root, "goldenroom");
}

void readLobbyData(lobby_struct& lobby, const cJSON* root) {
    lobby.id = json::getString(root, "id");
    lobby.owner = json::getString(root, "owner");
    lobby.maxUsers = json::getInt(root, "maxuser");
    lobby.name = json::getString(root, "name");
    lobby.isPrimary = json::getBool(root, "isPrimary");
}

move_struct readMoveEvent(const cJSON* root) {
    move_struct move;
    move.sender = json::getString(root, "sender");
    move.nextTurn = json::getString(root, "nextturn");
    move.moveData = json::getString(root, "movedata");
    move.roomId = json::getString(root, "id");
    move.nextTurnIndex = json::getInt(root, "nextturnindex");
    return move;
}

// Keep the second parse in a named local: the loop follows child and next pointers that were
// obtained from it.
std::vector<move_struct> readMoveHistory(const cJSON* root) {
    std::vector<move_struct> moves;
    std::string text = json::getObjectAsString(root, "history");
    ParsedPayload history(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // cJSON_IsArray is also false for a null root, so text that did not parse and JSON of another
    // kind both give an empty list.
    if (!cJSON_IsArray(history.root())) return moves;
    for (const cJSON* e = history.root()->child; e != nullptr; e = e->next) {
        // nextTurnIndex is not read for history entries and stays 0.
        move_struct move;
        move.roomId = json::getString(e, "id");
        move.moveData = json::getString(e, "movedata");
        move.nextTurn = json::getString(e, "nextturn");
        move.sender = json::getString(e, "sender");
        moves.push_back(std::move(move));
    }
    return moves;
}

PropertyMap readProperties(const cJSON* root, const char* name) {
    PropertyMap map;
    std::string text = json::getString(root, name);
    ParsedPayload object(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (object.root() == nullptr) return map;
    // Elements of a JSON array have no key, so the null test skips them and an array gives an
    // empty map. emplace leaves an existing key alone, which is how the first duplicate wins.
    for (const cJSON* m = object.root()->child; m != nullptr; m = m->next)
        if (m->string != nullptr) map.emplace(m->string, json::stringValue(m));
    return map;
}

std::vector<std::string> splitAtSemicolons(const std::string& text) {
    std::vector<std::string> items;
    std::string current;
    for (char c : text) {
        if (c == ';') {
            // Pushed even when empty, so neighbouring separators keep their place: "a;;b;" gives
            // a, an empty string and b.
            items.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return items;
}

// One walk over the array, and no more entries than the room has seats: a server that sent a
// hundred thousand would otherwise hold the game for minutes (each entry was looked up from
// the start of the array) and hand the scene seats that do not exist.
std::vector<player_struct> readSeatPlayers(const cJSON* root, const SeatFields& fields) {
    std::vector<player_struct> players;
    const int seats = json::getInt(root, "maxuser");
    const size_t most = seats >= 1 && seats <= kMostSeats ? static_cast<size_t>(seats) : kMostSeats;
    const cJSON* array = json::memberNoCase(root, "players");
    for (const cJSON* e = array ? array->child : nullptr; e != nullptr && players.size() < most; e = e->next) {
        auto str = [&](const char* key) { return json::stringValue(json::memberNoCase(e, key)); };
        auto num = [&](const char* key) { return json::intValue(json::memberNoCase(e, key)); };
        player_struct p;
        p.playerId = str("playerid");
        p.name = str("playername");
        p.imageUrl = str("playerimageurl");
        p.lineColor = str("playerlinecolor");
        p.sessionId = num("playersessionid");
        p.socialId = str("playerfacebookid");
        engine::log(fields.socialIdLog, p.socialId.c_str());
        if (fields.scores) {
            p.score = num("playerscore");
            p.gamesWon = num("playergamewin");
            p.gamesPlayed = num("playergameplayed");
        }
        if (fields.virtualFlag) p.isVirtual = num("playervirtual");
        players.push_back(std::move(p));
    }
    return players;
}

std::vector<room_struct> readMatchedRooms(const cJSON* root) {
    std::vector<room_struct> rooms;
    // The test is false for a null root, which must not be dereferenced below, and for an array,
    // whose elements have no key to use as a room id.
    if (!cJSON_IsObject(root)) return rooms;
    for (const cJSON* m = root->child; m != nullptr; m = m->next) {
        room_struct room;
        // The id is the member's key, not part of its value: {"r7": {"name": "Den"}} gives roomId
        // r7 and name Den. Fields not set here, such as minUsers and turnTime, stay 0.
        room.roomId = m->string != nullptr ? m->string : "";
        room.name = json::getString(m, "name");
        room.owner = json::getString(m, "owner");
        room.maxUsers = json::getInt(m, "maxUsers");
        rooms.push_back(std::move(room));
    }
    return rooms;
}

void buildRoomData(room_struct& room, const unsigned char* payload, int size) {
    // The temporary ParsedPayload lives until the full expression ends, so its root can be used
    // during the whole call. Keeping root() in a variable past this statement would break that.
    readRoomData(room, ParsedPayload(payload, size).root());
}

void buildLobbyData(lobby_struct& lobby, const unsigned char* payload, int size) {
    readLobbyData(lobby, ParsedPayload(payload, size).root());
}

move_struct buildMoveEvent(const unsigned char* payload, int size) {
    return readMoveEvent(ParsedPayload(payload, size).root());
}

std::vector<move_struct> buildMoveHistory(const unsigned char* payload, int size) {
    return readMoveHistory(ParsedPayload(payload, size).root());
}

}  // namespace GridlarkGame
