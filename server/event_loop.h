// The server's single event loop: epoll over the listening socket, a signalfd
// and every client; non-blocking sockets; bounded input and output per client.
#pragma once
#include "server/config.h"
#include "server/frame_reader.h"
#include "server/output_limits.h"
#include "server/server_core.h"
#include "server/ws_link.h"
#include "protocol/TlsContext.h"
#include "protocol/TlsStream.h"

#include <sys/epoll.h>

#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gridlark::server {

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread and the threads it starts later;
// the loop reads them from a signalfd. SIGTERM drains (no new games, running ones may finish
// for --drain-timeout, then what is left is cancelled and refunded); a second SIGTERM, or
// SIGINT, settles at once and stops. SIGHUP calls the reload hook and never stops the server.
void blockStopSignals();

class EventLoop : public Transport {
public:
    static constexpr size_t kReadChunk = 16 * 1024;

    explicit EventLoop(const ServerConfig& config);
    ~EventLoop() override;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Binds and listens; prints "listening on HOST:PORT". False with `error` set on failure.
    bool start(std::string& error);
    void setCore(ServerCore* core) { core_ = core; }
    // Answers wait for their round's commit; the writer's descriptor wakes the loop.
    void setWriter(AccountWriter* writer) { writer_ = writer; }
    // Called about every `seconds` on the loop thread (the cluster heartbeat's snapshot).
    void setTick(double seconds, std::function<void()> tick);
    // Called on the loop thread for every SIGHUP (the key files are read again).
    void setReload(std::function<void()> reload) { reload_ = std::move(reload); }
    // Called on the loop thread at the end of every round (the watchdog, the admin figures).
    void setRoundHook(std::function<void(TimePoint)> hook) { roundHook_ = std::move(hook); }
    void run();  // until stopped (see blockStopSignals)
    int boundPort() const { return boundPort_; }  // the game port it listens on, after start()
    bool draining() const { return draining_; }
    int wsPort() const { return wsPort_; }  // the WebSocket port listened on once started; 0: none
    int tlsPort() const { return tlsPort_; }  // the TLS port listened on once started; 0: none
    // Reads the certificate and key files again, for connections from now on (a renewed
    // certificate); open ones keep theirs. False, the files in use kept, when they do not serve.
    bool reloadTls(std::string& error);

    void send(ConnId conn, const std::string& bytes) override;
    void close(ConnId conn) override;
    void close(ConnId conn, const std::string& reason) override;
    void setSilenceLimit(ConnId conn, double seconds) override;
    std::string addressOf(ConnId conn) const override;

    const OutputCounts& outputCounts() const { return outputCounts_; }
    size_t outputBytesHeld() const { return outputHeld_; }

private:
    struct Connection {
        // What every move reads and writes comes first, close together; the rest after.
        ConnId id = 0;             // 0: the slot is free
        int fd = -1;
        bool closing = false;
        bool paused = false;       // not read until the allowance is back
        bool writing = false;      // EPOLLOUT armed
        bool dirty = false;        // has output queued this round
        bool waitsForWrite = false;  // some of this round's output follows a write of this round
        bool sawFrame = false;
        std::unique_ptr<WsLink> ws;  // set on the WebSocket port: frames arrive inside its messages
        std::unique_ptr<protocol::TlsStream> tls;  // set on the TLS port (or wss): frames arrive inside its records
        bool tlsUndecided = false;  // on the WebSocket port of a server with a certificate, until the first byte
        std::string out;
        size_t outPos = 0;
        uint64_t outBase = 0;      // stream offset of out[0]
        uint64_t releasedEnd = 0;  // stream offset up to which output may go out (later: waits for a commit)
        uint64_t heldFor = 0;      // the round whose commit its held output waits for
        TimePoint lastHeard{};     // last bytes received
        TimePoint partialSince{};  // when the held half frame started; epoch when none
        double requests = 0;       // request allowance (token bucket)
        TimePoint refilled{};
        TimePoint throttledSince{};  // ran out of allowance and has not recovered; epoch when not
        std::string address;       // the peer's IP, for the per-address cap
        FrameReader reader;
        OutputWatch outputWatch;
        std::string peer;
        TimePoint opened{};
        double silenceLimit = 0;   // seconds; 0 until a login announced its keep-alive
        std::string closeReason;
    };
    enum class Door { Plain, WebSocket, Tls };  // which port a connection came in by

    void handleEvents(const epoll_event* events, int n);
    void readEverythingWaiting(std::vector<epoll_event>& events);
    void readSignals();
    void endRound(TimePoint woke);
    void beginDrain(TimePoint now, std::chrono::nanoseconds allowed);
    void checkDrain(TimePoint now);
    Connection* find(ConnId id);
    const Connection* find(ConnId id) const;
    bool listenOn(int port, int& fd, int& boundPort, std::string& error);
    void acceptClients(int listenFd, Door door);
    void acceptOne(int fd, const std::string& address, const std::string& peer, Door door);
    bool takeTlsInput(ConnId id, Connection& c, const char* data, size_t len);
    bool takeWsInput(ConnId id, Connection& c, const char* data, size_t len);
    bool decideWsTls(ConnId id, Connection& c, char first);
    bool sealForWire(Connection& c, std::string& bytes);
    void queueSealed(ConnId id, Connection& c, const std::string& bytes);
    void readClient(ConnId id, Connection& c);
    bool takeInput(ConnId id, Connection& c, const char* data, size_t len);
    void queueOutput(ConnId id, Connection& c, const std::string& bytes);
    void drainFrames(ConnId id, Connection& c);
    void flushClient(ConnId id, Connection& c);
    void releaseRound(uint64_t round);
    template <typename Call> void runCore(Call call);
    void releaseCommitted();
    void releaseUpTo(ConnId id, uint64_t end);
    void closeMarked();
    void markClosing(ConnId id, Connection& c, const std::string& reason);
    void sweepIdle(TimePoint now);
    int waitMillis(TimePoint now) const;
    bool updateInterest(ConnId id, Connection& c);
    bool takeRequest(ConnId id, Connection& c, TimePoint now);
    void refillRequests(Connection& c, TimePoint now);
    void resumePaused(TimePoint now);
    bool addToEpoll(int fd, uint64_t tag, std::string& error);
    bool admitFrom(const std::string& address, TimePoint now);
    void forgetCalmAddresses(TimePoint now);
    void watchOutput(ConnId id, Connection& c, TimePoint now);
    void shedForMemory();

    const ServerConfig& config_;
    ServerCore* core_ = nullptr;
    AccountWriter* writer_ = nullptr;
    // round -> (connection, stream offset its output may go out to once the round commits)
    std::map<uint64_t, std::vector<std::pair<ConnId, uint64_t>>> held_;
    Frame frame_;                  // every frame is read into this one, which keeps its capacity
    std::vector<ConnId> touched_;  // connections given output by the core call running now
    std::function<void()> tick_;
    std::function<void(TimePoint)> roundHook_;
    int boundPort_ = 0;
    std::chrono::nanoseconds tickEvery_{0};
    TimePoint nextTick_{};
    int epoll_ = -1;
    int listen_ = -1;
    int wsListen_ = -1;
    int wsPort_ = 0;
    int tlsListen_ = -1;
    int tlsPort_ = 0;
    std::unique_ptr<protocol::TlsContext> tls_;
    std::string tlsPlain_, tlsWire_;  // scratch of the TLS reads and writes, keeping their capacity
    int signals_ = -1;
    int reserveFd_ = -1;
    uint64_t nextSerial_ = 1;
    std::deque<Connection> slots_;  // by connSlot(id); a deque keeps references across growth
    std::vector<size_t> freeSlots_;
    size_t open_ = 0;               // connections held
    std::vector<ConnId> dirty_;
    std::vector<ConnId> toClose_;
    std::vector<ConnId> paused_;
    std::unordered_map<std::string, size_t> perAddress_;
    struct AcceptAllowance {
        double connections;
        TimePoint refilled;
    };
    std::unordered_map<std::string, AcceptAllowance> accepts_;  // addresses that opened some lately
    TimePoint nextSweep_{};
    bool stop_ = false;
    bool draining_ = false;
    TimePoint drainDeadline_{};
    std::function<void()> reload_;
    size_t outputHeld_ = 0;  // bytes queued over all connections, not yet taken by the kernel
    OutputCounts outputCounts_;
};

}  // namespace gridlark::server
