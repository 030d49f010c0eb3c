// One thread of the load generator: its own epoll, its own rooms, each room
// played by `seats` client connections that log in, match and play.
#pragma once
#include "protocol/TlsContext.h"
#include "protocol/TlsStream.h"
#include "server/board.h"
#include "tools/loadgen/load_options.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <vector>

namespace gridlark::loadgen {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

struct WorkerTotals {
    uint64_t movesSent = 0;
    uint64_t movesConfirmed = 0;  // seen by every seat of the room
    uint64_t refused = 0;         // refused moves or starts
    uint64_t failures = 0;        // lost connections, unexpected answers
    uint64_t lost = 0;            // sent, not confirmed by the end
    uint64_t gamesFinished = 0;
    std::vector<uint32_t> latencyMicros;     // move send to notice at another seat
    std::vector<uint32_t> endingLatencyMicros;  // the same for moves that end a game (they commit)
};

class LoadWorker {
public:
    LoadWorker(const LoadOptions& options, int index, int rooms, std::atomic<int>& roomsReady,
               std::atomic<int>& roomsPlaying);
    ~LoadWorker();
    LoadWorker(const LoadWorker&) = delete;
    LoadWorker& operator=(const LoadWorker&) = delete;
    // Runs until `stop` or `hardStop`; latencies count only from measureFrom. Rooms whose seats
    // are all subscribed start their first game at a random moment of the warm-up that follows
    // `startFromNs` (set once every room is ready), so games do not all end together.
    void run(TimePoint setupDeadline, const std::atomic<int64_t>& startFromNs,
             const std::atomic<int64_t>& measureFromNs, TimePoint hardStop, const std::atomic<bool>& stop);
    WorkerTotals& totals() { return totals_; }
    bool setupFailed() const { return setupFailed_; }
    std::vector<std::string> roomHosts() const;

private:
    enum class Step { Connecting, LoggingIn, Idle, Matching, Creating, Joining, Subscribing, Playing };
    struct Conn {
        int fd = -1;
        int room = 0;
        int seat = 0;
        Step step = Step::Connecting;
        int session = 0;
        std::string playerId;
        std::string in;
        std::string out;
        std::unique_ptr<gridlark::protocol::TlsStream> tls;  // with --tls-ca-file
    };
    struct RoomState {
        std::vector<int> conns;
        std::string id;
        int table = 0;
        std::string host;  // where its seats connect
        int subscribed = 0;
        bool playing = false;
        bool counted = false;
        gridlark::server::Board board;
        int turn = 0;
        bool awaiting = false;
        bool startDue = false;  // restart after the pause that follows a game
        bool ready = false;     // every seat subscribed; the first start waits for the warm-up
        std::string pendingMove;
        int pendingSeen = 0;
        TimePoint sentAt{};
        TimePoint nextMoveAt{};
    };

    void openConnections(TimePoint now);
    void onReadable(int connIndex, TimePoint now);
    void onMessage(int connIndex, char kind, int code, int result, const std::string& json, TimePoint now);
    void onMoveNotice(RoomState& room, Conn& c, const std::string& json, TimePoint now);
    void sendLogin(Conn& c);
    void sendHeaded(Conn& c, int code, const std::string& json);
    void queue(Conn& c, const std::string& bytes);  // in a TLS record when the link is TLS
    bool takeInput(Conn& c, const char* data, size_t length);
    void flush(Conn& c);
    void matchNextSeat(RoomState& room);
    void startGame(RoomState& room);
    void sendMoves(TimePoint now);
    void scheduleFirstStarts(int64_t startFromNs);
    void armTimer();
    void pushDue(int64_t atNs, int room);
    uint64_t nextRandom();
    void fail(const char* what);

    const LoadOptions& options_;
    int index_;
    std::unique_ptr<gridlark::protocol::TlsContext> tls_;
    std::string tlsWire_;  // scratch
    static constexpr uint64_t kTimerTag = ~uint64_t{0};
    int epoll_ = -1;
    int timer_ = -1;
    int64_t armedFor_ = 0;  // the due time the timer is set to; 0: disarmed
    bool firstStartsScheduled_ = false;
    std::vector<Conn> conns_;
    std::vector<RoomState> rooms_;
    size_t opened_ = 0;
    std::atomic<int>& roomsReady_;
    std::atomic<int>& roomsPlaying_;
    int64_t measureFromNs_ = INT64_MAX;
    uint64_t rng_;
    WorkerTotals totals_;
    bool setupFailed_ = false;
    std::priority_queue<std::pair<int64_t, int>, std::vector<std::pair<int64_t, int>>, std::greater<>> due_;
};

}  // namespace gridlark::loadgen
