// One connection attempt: look-up (when the host is empty), TCP connect, login send, on its own
// thread. The attempt owns everything the thread touches and is shared with the client, so the
// client may drop it at any time (disconnect, terminate, process exit) and the thread still
// only touches live memory.
//
// Hand-over: the thread writes host, fd and log, then stores the phase with release; the main
// thread reads them only after it loads phase 2 or 3 with acquire.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "protocol/TlsStream.h"

namespace GridlarkGame {

struct ConnectionAttempt {
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kLoginSendTimeoutMs = 10000;
    static constexpr int kTlsHandshakeTimeoutMs = 10000;

    // Set before the thread starts; read-only afterwards.
    std::string host;  // empty: look it up first
    int port = 0;
    bool resolveHost = true;
    std::string lookupUrl;
    std::string apiKey;
    std::string geo;
    std::string loginFrame;
    bool tls = false;    // TLS only: a look-up that names no TLS port is a failed attempt
    std::string caFile;  // the authorities the server's (and an https look-up's) certificate must chain to; "": the system's

    // Written by the thread before it publishes the phase.
    std::string connectedHost;
    int connectedPort = 0;
    bool connectedTls = false;
    int fd = -1;
    std::unique_ptr<gridlark::protocol::TlsStream> tlsStream;  // set when the link is TLS
    std::string early;  // plain text that came with the handshake
    std::vector<std::string> log;

    std::atomic<int> phase{1};  // ConnectionPhase

    ConnectionAttempt() = default;
    ~ConnectionAttempt();  // closes a connection nobody took
    ConnectionAttempt(const ConnectionAttempt&) = delete;
    ConnectionAttempt& operator=(const ConnectionAttempt&) = delete;

    int takeFd();  // main thread, after phase 2
};

// Starts the attempt on a detached thread; false when no thread could be started.
bool startConnectionAttempt(const std::shared_ptr<ConnectionAttempt>& attempt);

// The thread's work; public so tests can run it inline.
void runConnectionAttempt(ConnectionAttempt& attempt);

}  // namespace GridlarkGame
