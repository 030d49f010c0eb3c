// The room server's protocol and game logic, free of sockets: the event loop
// hands it frames and disconnections, and it answers through a Transport.
#pragma once
#include "server/account_writer.h"
#include "server/conn_id.h"
#include "server/frame_reader.h"
#include "server/room.h"
#include "server/sender_budget.h"
#include "server/signature_memory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gridlark::server {


class Transport {
public:
    virtual ~Transport() = default;
    virtual void send(ConnId conn, const std::string& bytes) = 0;
    virtual void close(ConnId conn) = 0;  // drop the connection (the loop does it later)
    virtual void close(ConnId conn, const std::string& /*reason*/) { close(conn); }
    // Close the connection when it sends nothing for this long (a logged-in player's keep-alive).
    virtual void setSilenceLimit(ConnId /*conn*/, double /*seconds*/) {}
    virtual std::string addressOf(ConnId /*conn*/) const { return {}; }  // the peer's IP address
};

struct CoreConfig {
    double turnSeconds = 10.0;            // turn clock of every room
    std::optional<std::string> secret;    // login signature key; none: signatures not checked
    int maxRecoverySeconds = 600;
    size_t maxRooms = 100000;
    // A logged-in connection silent for longer than the keep-alive its login announces, held
    // to these bounds, is closed (as a drop: its recovery allowance stands).
    double keepAliveFloorSeconds = 60.0;
    double keepAliveCeilingSeconds = 300.0;
    double registrationsPerMinute = 30.0;  // per address, with as many at once; 0: no limit (either)
    double registrationsTotalPerMinute = 1200.0;  // over all addresses, with as many at once
    SenderBudgetLimits othersBudget;       // bytes one session's requests may queue for others
    double signatureGraceSeconds = 2.0;    // another device may sign alike this soon after a first use
    std::string instance = "local";        // names this server in the fee records of its games
};

// Refusals by the limits, kept for whoever reports on the server.
struct LimitCounts {
    uint64_t oversizeText = 0;       // a name, picture, social id, colour, room name or chat too long
    uint64_t throttledRequests = 0;  // refused: the sender was over its budget for others
    uint64_t closedSenders = 0;      // closed: stayed over that budget
    uint64_t reusedSignatures = 0;   // logins refused: their signature was used already
};

struct Session {
    // What every move reads comes first, so a move touches one cache line of each session.
    int32_t id = 0;
    ConnId conn = 0;                      // 0 while dropped and waiting for recovery
    Room* room = nullptr;                 // the room it sits in, while roomId names one
    SenderBudget forOthers;               // what its requests may queue for other players
    Player player;
    std::string deviceTokenHash;          // of the device the account is bound to; never sent
    int recoverySeconds = 0;
    std::string roomId;                   // room it sits in, or empty
    uint64_t recoveryGeneration = 0;
    TimePoint lastIdleStamp{};            // last idle time stamp the device sent
    std::string lastCreatedRoom;          // a session holds at most one room nobody joined yet
};

struct CoreHealth {
    bool draining = false;  // stopping: no new rooms or games
    StoreHealth store;
    bool takesNewGames() const { return !draining && !store.failing && !store.away; }
};

class ServerCore {
public:
    ServerCore(CoreConfig config, AccountWriter& store, Transport& transport);

    void onFrame(ConnId conn, const Frame& frame, TimePoint now);
    void onDisconnect(ConnId conn, TimePoint now);
    void onTimers(TimePoint now);
    // The writer thread answered jobs (logins waiting for their account, score reports).
    void onStoreAnswers(TimePoint now);
    std::optional<TimePoint> nextDeadline() const;
    // Ends the round's writes: the answers made so far wait for the returned round to
    // commit (0: they may go out now).
    uint64_t commitWrites() { return store_.endRound(); }


    size_t roomCount() const { return rooms_.size(); }
    size_t sessionCount() const { return sessions_.size(); }
    std::vector<std::string> fillingPools() const;  // "FEExSEATS" of every pool with a room to join
    size_t timerCount() const { return timers_.size(); }
    // For the admin listener (rooms_view.cpp): each room's id, table, seats, state and age,
    // never a token or anything a client could use to act as a player.
    std::string roomsJson(TimePoint now) const;
    struct RoomStates {
        size_t waiting = 0;
        size_t playing = 0;
    };
    RoomStates roomStates() const;
    // What readiness reports: whether the instance takes new players and games.
    CoreHealth health() const;
    void setDraining(bool draining) { draining_ = draining; }
    void setSecret(std::optional<std::string> secret) { config_.secret = std::move(secret); }
    size_t runningGames() const;
    void cancelRunningGames(TimePoint now);
    void refuseWaitingLogins(const char* reason);  // the server stops before their accounts came
    const LimitCounts& limitCounts() const { return counts_; }

private:
    enum class TimerKind { Turn, Recovery, EmptyRoom };
    struct Timer {
        TimePoint when;
        TimerKind kind;
        uint64_t owner;  // the room's serial, or the dropped session's id (no text to allocate per move)
        uint64_t generation;
        bool operator>(const Timer& o) const { return when > o.when; }
    };

    // login and sessions
    struct WaitingLogin {
        ConnId conn = 0;
        int recovery = 0;
        std::optional<int64_t> keepAlive;
        std::string lineColor;
        bool registration = false;
    };
    void handleLogin(ConnId conn, const std::string& body, TimePoint now);
    void finishLogin(const WaitingLogin& waiting, const JobAnswer& answer);
    void parkLogin(ConnId conn, StoreJob job, const WaitingLogin& waiting);
    bool signatureOk(const std::string& timestamp, const std::string& user, const std::string& signature) const;
    bool mayRegister(ConnId conn, TimePoint now);
    void watchSilence(ConnId conn, std::optional<int64_t> announcedKeepAlive);
    Session& openSession(ConnId conn, const Player& player, const std::string& deviceTokenHash,
                         int recoverySeconds);
    void resumeSession(Session& s, ConnId conn, int recoverySeconds);
    void endSession(int32_t sessionId, TimePoint now);
    Session* sessionOf(ConnId conn);
    void bindConn(ConnId conn, Session& s);
    void unbindConn(ConnId conn);
    bool admitSender(Session& s, int code, TimePoint now);

    // requests (room_requests.cpp)
    void dispatch(Session& s, int code, const std::string& body, TimePoint now);
    void joinInRange(Session& s, const std::string& body, TimePoint now);
    void createRoom(Session& s, const std::string& body, TimePoint now);
    void joinRoom(Session& s, const std::string& body, TimePoint now);
    std::string unusedFriendCode();
    bool everyoneWantsARematch(Room& room, Session& s);
    void subscribe(Session& s, const std::string& body);
    void liveRoom(Session& s, const std::string& body, TimePoint now);
    void startGame(Session& s, const std::string& body, TimePoint now);
    void stopGame(Session& s, const std::string& body);
    void move(Session& s, const std::string& body, TimePoint now);
    void chat(Session& s, const std::string& body);
    void signOut(Session& s, const std::string& body, TimePoint now);
    void scoreUpdate(Session& s, const std::string& body);
    void idleStamp(Session& s, const std::string& body);
    void topTen(Session& s);
    void systemPlayer(Session& s, const std::string& body);

    // rooms and games
    Room* roomOf(Session& s);
    Room* findRoom(const std::string& roomId);
    Room* waitingRoomFor(int table, int seats);
    bool offeredToNewcomers(const Room& room) const;
    void seatPlayer(Session& s, Room& room);
    void leaveCurrentRoom(Session& s, TimePoint now);
    void removeSeat(Room& room, int index, TimePoint now);
    void removeHostedSystemPlayers(Room& room, int32_t hostSession, TimePoint now);
    void finishIfEmpty(Room& room);  // closes a room without human seats
    void eraseRoom(const std::string& roomId);
    // Into or out of its pool's index as it has a seat to take (none once it is closing).
    void updateWaiting(Room& room, bool closing = false);
    void applyPass(Room& room, std::string senderId, const std::string& moveData, TimePoint now);
    void endGame(Room& room, const std::string& senderId, const std::string& lastMove);
    void settleFees(Room& room);
    void armTurnClock(Room& room, TimePoint now, bool firstTurn);
    void queueTurnTimer(Room& room);
    void onTurnTimer(Room& room, TimePoint now);
    void onTurnTimeout(Room& room, TimePoint now);
    const Player& playerOf(const Seat& seat) const;
    bool mayPlaySeat(const Session& s, const Seat& seat) const;

    // output
    void respond(Session& s, int code, int resultCode, const std::string& json);
    void refuse(Session& s, int code, int resultCode, const char* reason);
    void notifySeats(const Room& room, int type, const std::string& json, int32_t exceptSession = 0);
    void notifyMove(const Room& room, std::string_view senderId, std::string_view moveData);
    void sendToSession(int32_t sessionId, const std::string& bytes);

    void addTimer(TimePoint when, TimerKind kind, uint64_t owner, uint64_t generation);
    bool timerIsLive(const Timer& t) const;
    void dropStaleTimers();
    int32_t newSessionId();

    CoreConfig config_;
    AccountWriter& store_;
    Transport& transport_;
    struct ConnEntry {
        ConnId conn = 0;
        Session* session = nullptr;  // sessions_ is node-based: the pointer holds until the erase
    };
    std::vector<ConnEntry> bySlot_;  // the session of each logged-in connection, by its slot
    std::unordered_map<int32_t, Session> sessions_;
    std::unordered_map<std::string, int32_t> sessionByPlayer_;
    std::unordered_map<std::string, Room> rooms_;
    // (table, seats) -> the rooms not playing with a seat free, oldest first; kept up to date
    // as rooms fill, start, end and lose seats, so neither matchmaking nor the heartbeat's
    // summary walks the rooms that play. rooms_ is node-based: the pointers hold until the erase.
    std::map<std::pair<int, int>, std::map<uint64_t, Room*>> waitingRooms_;
    uint64_t nextRoomSerial_ = 1;
    std::unordered_map<uint64_t, Room*> roomsBySerial_;  // what room timers name
    // A min-heap (std::push_heap with greater): re-arming pushes a new entry and bumps the
    // owner's generation (a room's turn clock pushes one only when its deadline comes sooner
    // than its entry's); stale entries are dropped whenever they outnumber the live owners.
    std::vector<Timer> timers_;
    uint64_t nextTurnTimerSerial_ = 1;
    int32_t nextSessionId_ = 1;
    std::string moveNotice_;  // the buffer every move notice is written into
    // The session whose request is being handled: what goes to others is charged to it.
    int32_t sender_ = 0;
    SenderBudget* senderBudget_ = nullptr;
    LimitCounts counts_;
    SignatureMemory signatures_;
    struct Allowance {
        double left = 0;
        TimePoint refilled{};
    };
    std::unordered_map<std::string, Allowance> registrations_;  // by address
    Allowance allRegistrations_{-1, {}};                        // over all addresses; -1: not started
    std::unordered_map<ConnId, uint64_t> loginsWaiting_;        // connection -> its login's job
    std::unordered_map<uint64_t, WaitingLogin> waitingByTicket_;
    std::unordered_map<uint64_t, int32_t> scoresWaiting_;       // score job -> session
    bool draining_ = false;
};

}  // namespace gridlark::server
