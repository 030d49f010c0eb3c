// Steps of a session as the game's devices perform them, for the protocol tests.
#pragma once
#include "BoardLines.h"
#include "raw_client.h"

#include <memory>
#include <string>
#include <vector>

namespace servertest {

using Player = std::unique_ptr<RawClient>;
// The clients behind `players`, as the room steps below take them.
std::vector<RawClient*> raw(const std::vector<Player>& players);

// The device token is the one the player registered with (a registration gets a fresh one,
// which registerPlayer remembers); give `deviceToken` to log in from another device.
std::string loginJson(const std::string& name, bool registration, const std::string& playerId = "",
                      int recoverySeconds = 0, int score = 50000, const std::string* deviceToken = nullptr);
std::string deviceTokenOf(const std::string& playerId);
// A registration signed with `key` at `stamp` (empty: now), as a device holding that key sends it.
std::string signedLoginJson(const std::string& name, const std::string& key, const std::string& stamp = "");
// Connects and logs in; the client carries its session id and player id afterwards.
Player registerPlayer(int port, const std::string& name, int recoverySeconds = 0, int score = 50000);
Player loginAgain(int port, const std::string& playerId, int recoverySeconds = 0);
// The same on a server that listens on another loopback address.
Player registerPlayerOn(const std::string& host, int port, const std::string& name);

// The first player creates a room of `seats` at `table`; the others join it in
// range; everybody subscribes. Returns the room id.
std::string seatPlayers(const std::vector<RawClient*>& players, int seats, int table = 1);
void startGame(const std::vector<RawClient*>& players, const std::string& roomId);
std::string moveJson(const std::string& roomId, const std::string& moveData, const std::string& turnPlayerId);
std::string roomJson(const std::string& roomId);
// Draws the lines in board order, whoever is on move; the winning seat of the game-over notice
// (-1 and a test failure when a notice did not come).
int playToTheEnd(const std::vector<RawClient*>& players, const std::string& roomId);
// A headed request frame as the game writes it (the session field padded with spaces), so
// several can go out in one write.
std::string headedFrame(int code, int session, const std::string& json);
// The login timestamp of now in the form the game writes (month and day padded, time parts not).
std::string loginTimestampNow();
// `count` room-state requests of the client's session in one string, for floods.
std::string roomRequestBurst(const RawClient& client, const std::string& roomId, int count);

}  // namespace servertest
