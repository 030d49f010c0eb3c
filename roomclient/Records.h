// Plain value records that carry server data to the game. Built empty; filled from the JSON
// members named in the comments; passed to listeners by value.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace GridlarkGame {

using PropertyMap = std::map<std::string, std::string>;

struct room_struct {
    std::string roomId;  // "roomid"; the member key in matched-room lists
    std::string owner;   // "owner" (matched rooms)
    int maxUsers = 0;    // "maxuser"; "maxUsers" in matched rooms
    int minUsers = 0;    // "minuser"
    int isActive = 0;    // "isactive", 1 only for the literal true
    int turnTime = 0;    // "turntime"
    std::string name;    // "name" (matched rooms)
    int result = 0;      // result code, or the notification type
    int spare = 0;       // free for the caller
    int goldenRoom = -1; // "goldenroom" when the answer names the room's table (a join by code), else -1
};

struct player_struct {
    std::string name;      // "playername"; "username" in a subscription answer; "pname" in the top ten
    std::string playerId;  // "playerid"
    std::string userName;  // set by the game for system players
    int score = 0;         // "playerscore"; "pscore" in the top ten
    int sessionId = 0;     // "playersessionid"
    int spare1 = 0;
    int spare2 = 0;
    int gamesPlayed = 0;   // "playergameplayed"; "tpgame" in the top ten
    int gamesWon = 0;      // "playergamewin"; "wgame" in the top ten
    int isVirtual = 0;     // "playervirtual"
    std::string lineColor;  // "playerlinecolor"
    std::string imageUrl;   // "playerimageurl"; "pimgurl" in the top ten
    std::string socialId;   // "playerfacebookid"
    std::string spareString;
    std::string gameTitle;
    std::string gameDescription;
    std::string platform;
    std::string version;
    std::string gamePackage;
};

struct liveroom_struct {
    room_struct room;
    std::string customData;                  // "data"
    std::vector<std::string> joinedUsers;    // "usernames" split at ';'
    std::vector<player_struct> players;      // array "players"
    PropertyMap properties;                  // "properties"
    int result = 0;
    int turnIndex = 0;                       // "turnindex" (sign-out notification)
    int activePlayerCount = 0;               // "activeplayercount" (live-room notification)
    int turnMsLeft = -1;                     // "turnmsleft": the server's clock for the seat on move (-1: not told)
    std::vector<int> score;                  // "score"
    std::vector<std::vector<int>> owner;     // "owner"
    std::vector<std::vector<int>> box;       // "box"
    std::vector<std::vector<bool>> boardH;   // "boardh"
    std::vector<std::vector<bool>> boardV;   // "boardv"
    // The seat that drew each line, -1 for none or not a number; empty or short when the server
    // does not tell.
    std::vector<std::vector<int>> boardHSeat;  // "boardhseat"
    std::vector<std::vector<int>> boardVSeat;  // "boardvseat"
};

struct move_struct {
    std::string sender;     // "sender"
    std::string moveData;   // "movedata"
    std::string nextTurn;   // "nextturn"
    std::string roomId;     // "id"
    int nextTurnIndex = 0;  // "nextturnindex" (move notification only)
};

struct chat_struct {
    std::string chat;        // "chat"
    std::string sender;      // "sender"
    std::string senderName;  // "sendername"
};

struct lobby_struct {
    std::string id;          // "id"
    std::string owner;       // "owner"
    int maxUsers = 0;        // "maxuser"
    std::string name;        // "name"
    bool isPrimary = false;  // "isPrimary"
    int result = 0;
};

struct livelobby_struct {
    room_struct room;
    std::string customData;          // "data"
    std::vector<std::string> users;  // "usernames" split at ';'
    int result = 0;
};

struct liveuser_struct {
    std::string name;        // "name"
    std::string locationId;  // "locationId"
    std::string customData;  // "custom"
    int result = 0;
};

struct liveresult_struct {
    int result = 0;
    std::vector<std::string> list;  // "ids" or "names" split at ';'
};

struct matchedroom_struct {
    int result = 0;
    std::vector<room_struct> rooms;
};

struct top10users_struct {
    int result = 0;
    std::vector<player_struct> players;
};

}  // namespace GridlarkGame
