// One turn-based room: its seats in order, and the game played at it.
// Seats that play the current game are always the first `activeCount` seats:
// newcomers are appended and departures keep the order.
#pragma once
#include "server/board.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gridlark::server {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

struct Player {
    std::string playerId;
    std::string name;
    std::string imageUrl;
    std::string lineColor = "#FFFFFF";
    std::string facebookId;
    int64_t score = 0;
    int64_t gamesPlayed = 0;
    int64_t gamesWon = 0;
    int isVirtual = 0;
};

struct Seat {
    std::string playerId;
    int32_t sessionId = 0;            // the seat's own session, or the host of a system player
    std::optional<Player> system;     // set for a system player, played by its host's device
    bool subscribed = false;
    int missedTurns = 0;              // consecutive turns let run out
};

struct RemovalEffect {
    bool wasPlaying = false;  // the seat took part in the running game
    bool turnMoved = false;   // the seat was on move; the turn went to the next seat
    bool gameEnded = false;   // fewer than two playing seats remain
};

class Room {
public:
    std::string id;
    std::string name;
    int maxUsers = 2;
    int minUsers = 2;
    int turnTimeSetting = 10;
    int goldenRoom = 0;
    TimePoint created{};
    // A friend's table: its id is a short code to share, matchmaking never offers it, and it
    // waits for the friend rather than a system player.
    bool isPrivate = false;
    // Players who asked for a rematch since the last game ended; when every player seated asked,
    // the next game starts at once.
    std::vector<std::string> rematchWishes;

    std::vector<Seat> seats;
    bool running = false;
    int activeCount = 0;
    int turnIndex = 0;
    Board board;
    std::vector<int> scores;  // boxes per seat, one entry per seat
    int lastBoxSeat = -1;
    // False for a game whose playing seats all belong to one device (a player and the system
    // players it asked for): such a game counts for no account.
    bool countsForAccounts = false;
    std::string gameId;           // of the running game whose fees are held; empty once settled
    TimePoint turnDeadline{};     // when the server's clock passes the seat on move
    // The one timer entry that watches turnDeadline: it fires at turnTimerAt and is pushed
    // again when the deadline moved on meanwhile, so a move costs the timer heap nothing.
    TimePoint turnTimerAt{};
    uint64_t turnTimerSerial = 0;  // names that entry; 0: none queued
    uint64_t serial = 0;          // creation order, for matchmaking
    bool listedWaiting = false;   // in its pool's index of rooms with a seat to take

    int seatOf(const std::string& playerId) const;
    bool hasFreeSeat() const { return static_cast<int>(seats.size()) < maxUsers; }
    void addSeat(Seat seat);
    void startGame();
    // Draws a line for the seat on move; on success the turn stays when a box was closed.
    Board::Outcome playLine(bool horizontal, int row, int col);
    void passTurn();
    RemovalEffect removeSeat(int index);
    // Most boxes wins; on a tie, the tied seat that took the last box, else the lowest tied seat.
    int winner() const;
};

}  // namespace gridlark::server
