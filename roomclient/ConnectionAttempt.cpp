#include "roomclient/ConnectionAttempt.h"

#include <unistd.h>

#include <system_error>
#include <thread>

#include "roomclient/ClientGlobals.h"
#include "roomclient/HostLookup.h"
#include "roomclient/TcpSocket.h"

namespace GridlarkGame {

ConnectionAttempt::~ConnectionAttempt() {
    if (fd >= 0) close(fd);
}

int ConnectionAttempt::takeFd() {
    int taken = fd;
    fd = -1;
    return taken;
}

void runConnectionAttempt(ConnectionAttempt& a) {
    std::string host = a.host;
    int port = a.port;
    if (host.empty()) {
        HostLookupResult found = lookUpHost(a.lookupUrl, a.apiKey, a.geo);
        if (found.status != 200) {
            a.log.push_back("host look-up failed with " + std::to_string(found.status));
            a.phase.store(PHASE_IDLE, std::memory_order_release);
            return;
        }
        host = found.host;
        if (found.port > 0) port = found.port;  // else the configured serverport
    }
    a.connectedHost = host;
    a.connectedPort = port;
    int fd = Utility::openTcpConnection(host, port, a.resolveHost, ConnectionAttempt::kConnectTimeoutMs, a.log);
    if (fd < 0) {
        a.log.push_back("connection to " + host + ":" + std::to_string(port) + " failed");
        a.phase.store(PHASE_IDLE, std::memory_order_release);
        return;
    }
    // The login goes out before the hand-over, so only this thread ever writes to the socket
    // before the main thread owns it.
    if (!Utility::sendAllWithin(fd, a.loginFrame, ConnectionAttempt::kLoginSendTimeoutMs)) {
        close(fd);
        a.log.push_back("login send failed");
        a.phase.store(PHASE_IDLE, std::memory_order_release);
        return;
    }
    a.fd = fd;
    a.phase.store(PHASE_TCP_CONNECTED, std::memory_order_release);
}

bool startConnectionAttempt(const std::shared_ptr<ConnectionAttempt>& attempt) {
    try {
        std::thread([attempt] { runConnectionAttempt(*attempt); }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace GridlarkGame
