// The room link of the web build: the same frames as over TCP, carried in the binary messages
// of a WebSocket to the server's WebSocket port (library_links.js). The connection attempt's
// steps (look-up, connect, login send) run as the browser's callbacks instead of on a thread;
// the socket's descriptor is the page's WebSocket id.
#include <emscripten/emscripten.h>

#include <cjson/cJSON.h>

#include <map>
#include <memory>

#include "roomclient/ClientCodes.h"
#include "roomclient/ConnectionAttempt.h"
#include "roomclient/HostLookup.h"
#include "roomclient/TcpSocket.h"
#include "roomclient/UdpSocket.h"
#include "roomclient/UrlEncode.h"

extern "C" {
void webFetch(int id, const char* url, int timeoutMs, int maxBytes);
void webSocketOpen(int attempt, const char* url, int timeoutMs);
int webSocketSend(int id, const char* bytes, int length, int maxQueued);
int webSocketQueued(int id);
int webSocketRead(int id, unsigned char* buffer, int capacity);
void webSocketClose(int id);
}

namespace GridlarkGame {
namespace {

// Attempts in progress by id; an attempt the client dropped is gone from here too, so a late
// callback finds nothing.
std::map<int, std::weak_ptr<ConnectionAttempt>>& attempts() {
    static std::map<int, std::weak_ptr<ConnectionAttempt>> all;
    return all;
}
int nextAttempt = 1;
constexpr int kLookupFetchBase = 1 << 30;  // look-up fetches share webFetch's id space with HttpClient

// wss:// beside a page served over https (browsers refuse ws:// there), when the game is set to
// TLS, or when the look-up says the instance takes it; else ws://.
EM_JS(int, webPageIsSecure, (), { return typeof location !== 'undefined' && location.protocol === 'https:' ? 1 : 0; });

std::string socketUrl(const std::string& host, int port, bool tls) {
    std::string scheme = tls || webPageIsSecure() ? "wss://" : "ws://";
    bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
    return scheme + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

void fail(ConnectionAttempt& a, const std::string& why) {
    a.log.push_back(why);
    a.phase.store(PHASE_IDLE, std::memory_order_release);
}

void openSocket(int id, ConnectionAttempt& a, const std::string& host, int port, bool tls) {
    a.connectedHost = host;
    a.connectedPort = port;
    a.connectedTls = tls || webPageIsSecure();
    webSocketOpen(id, socketUrl(host, port, tls).c_str(), ConnectionAttempt::kConnectTimeoutMs);
}

// The look-up's answer: the address, the WebSocket port when it names one, and whether that
// port takes wss://.
bool readLookupAnswer(const std::string& body, std::string& host, int& wsPort, bool& wss) {
    cJSON* root = cJSON_ParseWithLength(body.data(), body.size());
    if (!root) return false;
    const cJSON* address = cJSON_GetObjectItemCaseSensitive(root, "address");
    const cJSON* port = cJSON_GetObjectItemCaseSensitive(root, "wsport");
    bool ok = cJSON_IsString(address) && address->valuestring[0] != '\0';
    if (ok) host = address->valuestring;
    if (cJSON_IsNumber(port) && port->valueint > 0 && port->valueint <= 65535) wsPort = port->valueint;
    wss = cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(root, "wss"));
    cJSON_Delete(root);
    return ok;
}

}  // namespace

ConnectionAttempt::~ConnectionAttempt() {
    if (fd >= 0) webSocketClose(fd);
}

int ConnectionAttempt::takeFd() {
    int taken = fd;
    fd = -1;
    return taken;
}

void initHostLookup() {}

bool startConnectionAttempt(const std::shared_ptr<ConnectionAttempt>& attempt) {
    int id = nextAttempt++;
    attempts()[id] = attempt;
    if (!attempt->host.empty()) {
        openSocket(id, *attempt, attempt->host, attempt->port, attempt->tls);
        return true;
    }
    std::string url = attempt->lookupUrl + "?api=" + urlencode(attempt->apiKey);
    if (!attempt->geo.empty()) url += "&geo=" + urlencode(attempt->geo);
    webFetch(kLookupFetchBase + id, url.c_str(), int(kLookupTotalTimeoutMs), int(kLookupMaxBody));
    return true;
}

}  // namespace GridlarkGame

namespace {

std::shared_ptr<GridlarkGame::ConnectionAttempt> attemptFor(int id, bool finished) {
    auto& all = GridlarkGame::attempts();
    auto it = all.find(id);
    if (it == all.end()) return nullptr;
    auto attempt = it->second.lock();
    if (finished || !attempt) all.erase(it);
    return attempt;
}

}  // namespace

// The look-up has answered (the HTTP client passes fetch ids from kLookupFetchBase on here).
extern "C" EMSCRIPTEN_KEEPALIVE void webLookupDone(int fetchId, int ok, int status, const char* data, int size) {
    int id = fetchId - GridlarkGame::kLookupFetchBase;
    auto attempt = attemptFor(id, false);
    if (!attempt) return;
    std::string host;
    int wsPort = attempt->port;
    bool wss = false;
    if (!ok || !GridlarkGame::readLookupAnswer(std::string(data ? data : "", size_t(size)), host, wsPort, wss)) {
        attemptFor(id, true);
        GridlarkGame::fail(*attempt, "host look-up failed with " + std::to_string(ok ? 500 : (status ? status : 500)));
        return;
    }
    if (attempt->tls && !wss) {
        // Set to TLS, the game never falls back to a plain link (the desktop's rule as well).
        attemptFor(id, true);
        GridlarkGame::fail(*attempt, "the look-up names no TLS WebSocket port for " + host);
        return;
    }
    GridlarkGame::openSocket(id, *attempt, host, wsPort, wss);
}

// The WebSocket is open (socket > 0) or failed: the login goes out, then the client takes over.
extern "C" EMSCRIPTEN_KEEPALIVE void webSocketOpened(int id, int socket, const char* reason) {
    auto attempt = attemptFor(id, true);
    if (!attempt) {
        if (socket > 0) webSocketClose(socket);
        return;
    }
    auto& a = *attempt;
    if (socket <= 0) {
        GridlarkGame::fail(a, std::string(reason ? reason : "") + "; connection to " + a.connectedHost + ":" +
                                  std::to_string(a.connectedPort) + " failed");
        return;
    }
    if (!webSocketSend(socket, a.loginFrame.data(), int(a.loginFrame.size()),
                       int(GridlarkGame::Utility::Socket::kMaxQueuedBytes))) {
        webSocketClose(socket);
        GridlarkGame::fail(a, "login send failed");
        return;
    }
    a.fd = socket;
    a.phase.store(GridlarkGame::PHASE_TCP_CONNECTED, std::memory_order_release);
}

namespace GridlarkGame::Utility {

int openTcpConnection(const std::string&, int, bool, int, std::vector<std::string>& log) {
    log.push_back("no TCP in the browser");
    return -1;
}

bool sendAllWithin(int, const std::string&, int) { return false; }

// TLS is the browser's (wss:// beside a page served over https): no stream of our own.
Socket::Socket(int connectedFd, std::unique_ptr<gridlark::protocol::TlsStream>, std::string) : fd_(connectedFd) {}

Socket::~Socket() { sockDisconnect(); }

// The browser queues every send itself; its buffer stands for the outbox.
bool Socket::sockSend(const char* bytes, int length) {
    if (broken_ || fd_ < 0) return false;
    if (length <= 0) return true;
    if (!webSocketSend(fd_, bytes, length, int(kMaxQueuedBytes))) broken_ = true;
    return !broken_;
}

bool Socket::flush() { return !broken_ && fd_ >= 0; }

bool Socket::drain(int) { return fd_ < 0 || webSocketQueued(fd_) == 0; }

Socket::ReadStatus Socket::checkMessages(unsigned char* buffer, size_t capacity, size_t& got) {
    got = 0;
    if (fd_ < 0) return ReadStatus::Closed;
    int n = webSocketRead(fd_, buffer, int(capacity));
    if (n > 0) {
        got = size_t(n);
        return ReadStatus::Data;
    }
    return n == 0 ? ReadStatus::NothingYet : ReadStatus::Closed;
}

void Socket::sockDisconnect() {
    if (fd_ < 0) return;
    webSocketClose(fd_);
    fd_ = -1;
}

}  // namespace GridlarkGame::Utility

namespace GridlarkGame::Utility {

// A browser has no datagrams: the optional UDP channel never opens.
UdpSocket::~UdpSocket() = default;
int UdpSocket::connect(const std::string&, short) { return 0; }
bool UdpSocket::sockSend(const char*, int) { return false; }
bool UdpSocket::checkMessages(unsigned char*, size_t, size_t& got) {
    got = 0;
    return false;
}
void UdpSocket::disconnect() {}

}  // namespace GridlarkGame::Utility

namespace gridlark::protocol {

// The browser's own TLS carries wss://; the game never makes a stream of its own here.
TlsStream::~TlsStream() = default;

}  // namespace gridlark::protocol
