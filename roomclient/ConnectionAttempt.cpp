#include "roomclient/ConnectionAttempt.h"

#include <unistd.h>

#include <system_error>
#include <thread>

#include "roomclient/ClientCodes.h"
#include "roomclient/HostLookup.h"
#include "roomclient/TcpSocket.h"
#include "roomclient/TlsConnect.h"

namespace GridlarkGame {

ConnectionAttempt::~ConnectionAttempt() {
    if (fd >= 0) close(fd);
}

// Leaves -1 behind so the destructor won't close the taken descriptor; a second call returns -1.
int ConnectionAttempt::takeFd() {
    int taken = fd;
    fd = -1;
    return taken;
}

namespace {
void failAttempt(ConnectionAttempt& a, int fd, const std::string& why) {
    if (fd >= 0) close(fd);
    a.log.push_back(why);
    a.phase.store(PHASE_IDLE, std::memory_order_release);
}

// The login, in a TLS record when the link is TLS.
bool sendLogin(ConnectionAttempt& a, int fd) {
    std::string wire;
    if (a.tlsStream && !a.tlsStream->send(a.loginFrame.data(), a.loginFrame.size(), wire)) return false;
    return Utility::sendAllWithin(fd, a.tlsStream ? wire : a.loginFrame, ConnectionAttempt::kLoginSendTimeoutMs);
}
}  // namespace

void runConnectionAttempt(ConnectionAttempt& a) {
    std::string host = a.host;
    int port = a.port;
    bool tls = a.tls;
    if (host.empty()) {
        HostLookupResult found = lookUpHost(a.lookupUrl, a.apiKey, a.geo, a.caFile);
        if (found.status != 200) {
            a.log.push_back("host look-up failed with " + std::to_string(found.status));
            a.phase.store(PHASE_IDLE, std::memory_order_release);
            return;
        }
        host = found.host;
        if (found.port > 0) port = found.port;  // else the configured serverport
        // The look-up says where the instance takes TLS; a game set to TLS never goes without.
        if (found.tlsPort > 0) {
            port = found.tlsPort;
            tls = true;
        } else if (tls) {
            return failAttempt(a, -1, "the look-up named no TLS port for " + host + ": not connecting without TLS");
        }
    }
    a.connectedHost = host;
    a.connectedPort = port;
    a.connectedTls = tls;
    int fd = Utility::openTcpConnection(host, port, a.resolveHost, ConnectionAttempt::kConnectTimeoutMs, a.log);
    if (fd < 0) return failAttempt(a, -1, "connection to " + host + ":" + std::to_string(port) + " failed");
    if (tls) {
        std::string error;
        a.tlsStream = Utility::handshakeTls(fd, host, a.caFile, ConnectionAttempt::kTlsHandshakeTimeoutMs, a.early, error);
        if (!a.tlsStream) return failAttempt(a, fd, "TLS to " + host + ":" + std::to_string(port) + " failed: " + error);
        a.log.push_back("TLS to " + host + ":" + std::to_string(port) + " established");
    }
    // The login goes out before the hand-over, so only this thread ever writes to the socket
    // before the main thread owns it.
    if (!sendLogin(a, fd)) return failAttempt(a, fd, "login send failed");
    a.fd = fd;
    a.phase.store(PHASE_TCP_CONNECTED, std::memory_order_release);
}

bool startConnectionAttempt(const std::shared_ptr<ConnectionAttempt>& attempt) {
    try {
        // The lambda holds its own shared_ptr copy, which keeps the attempt alive until the
        // detached thread ends.
        std::thread([attempt] { runConnectionAttempt(*attempt); }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace GridlarkGame
