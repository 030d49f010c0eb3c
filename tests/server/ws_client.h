// A WebSocket client for the protocol tests, on wslay's client side: it upgrades a loopback
// connection to the server's WebSocket port and sends and reads whole messages. WsBridge puts
// one behind a plain TCP port, so the raw-socket helpers drive a WebSocket player unchanged.
#pragma once
#include <cstdint>
#include <string>
#include <thread>

#include "loopback_bridge.h"

struct wslay_event_context;

namespace servertest {

class WsClient {
public:
    // Connects; sends `request` as the upgrade request when given, else a browser's.
    explicit WsClient(int port, const std::string& request = "");
    ~WsClient();
    WsClient(const WsClient&) = delete;
    WsClient& operator=(const WsClient&) = delete;

    bool upgraded() const { return ctx_ != nullptr; }
    const std::string& answer() const { return answer_; }  // the server's HTTP answer
    int fd() const { return fd_; }

    void sendMessage(const std::string& payload, bool binary = true);
    void sendPing(const std::string& payload);
    void sendRaw(const std::string& bytes);  // bytes on the socket as they are
    // Reads for up to timeoutMs (0: what is there now); false once the server has closed.
    bool pump(int timeoutMs);
    // True when the server closes the connection within timeoutMs.
    bool closedByServer(int timeoutMs);
    std::string takeReceived();  // payloads of the data messages read so far, in order
    int pongs() const { return pongs_; }
    uint16_t closeCode() const { return closeCode_; }  // the server's close frame; 0 when none

private:
    bool upgrade(const std::string& request);
    void flush();

    int fd_ = -1;
    wslay_event_context* ctx_ = nullptr;
    std::string answer_;
    std::string received_;
    std::string pending_;  // bytes read after the HTTP answer
    int pongs_ = 0;
    uint16_t closeCode_ = 0;
    bool peerClosed_ = false;
    friend struct WsClientCallbacks;
};

// A plain TCP port on loopback whose one connection is relayed into a WebSocket connection
// to the server (each read becomes one binary message; each message's payload goes back as bytes).
class WsBridge {
public:
    explicit WsBridge(int wsPort);
    int port() const { return bridge_.port(); }

private:
    static void relay(int wsPort, int tcp, int stopFd);

    LoopbackBridge bridge_;
};

}  // namespace servertest
