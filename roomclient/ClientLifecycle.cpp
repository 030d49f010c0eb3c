// Creation, settings, connect, recovery, disconnect and the UDP channel.
#include "engine/Log.h"
#include "roomclient/Client.h"
#include "roomclient/ConnectionAttempt.h"
#include "roomclient/HostLookup.h"
#include "roomclient/PumpScope.h"
#include "roomclient/TcpSocket.h"
#include "roomclient/Timestamp.h"
#include "roomclient/UdpSocket.h"

namespace GridlarkGame {

Client* Client::_instance = nullptr;

Client::Client() = default;

Client::~Client() = default;

void Client::initialize(const std::string&) {
    if (_instance != nullptr) return;
    initHostLookup();
    _instance = new Client();
}

Client* Client::getInstance() { return _instance; }

const ClientSession& Client::currentSession() {
    static const ClientSession none;
    return _instance != nullptr ? _instance->session_ : none;
}

void Client::pump(float dt) {
    if (_instance != nullptr) _instance->update(dt);
}

void Client::terminate() {
    Client* client = _instance;
    if (client == nullptr) return;
    _instance = nullptr;
    client->attempt_.reset();  // a running thread keeps its own reference
    if (client->pumpDepth_ > 0) {
        client->terminatePending_ = true;  // freed when the pump or dispatch unwinds
        return;
    }
    destroyClient(client);
}

void destroyClient(Client* client) { delete client; }

void Client::setServerAddress(const std::string& host, int port) {
    host_ = host;
    port_ = port;
}

void Client::setLookupUrl(const std::string& url) { lookupUrl_ = url; }
void Client::setSecretKey(const std::string& key) { secretKey_ = key; }
void Client::setApiKey(const std::string& key) { apiKey_ = key; }
void Client::setResolveHost(bool resolve) { resolveHost_ = resolve; }

void Client::setTls(bool tls, const std::string& caFile) {
    tls_ = tls;
    tlsCaFile_ = caFile;
}

void Client::setGeo(const std::string& geo) {
    host_ = kDefaultServerHost;
    geo_ = geo;
}

void Client::setRecoveryAllowance(int seconds) { session_.RECOVERY_ALLOWANCE_TIME = seconds; }

int Client::getConnectionPhase() const {
    if (attempt_) return attempt_->phase.load(std::memory_order_acquire);
    return socket_ ? PHASE_TCP_CONNECTED : PHASE_IDLE;
}

void Client::sendKeepAlive(float) { engine::log("Send Keep Alive method Call"); }

void Client::connect(const std::string& userName, const std::string& socialId, const std::string& imageUrl, int score,
                     const std::string& accountId, bool registration, bool guest, int gamesPlayed, int gamesWon,
                     int isVirtual, const std::string& deviceToken, const std::string& version) {
    // One connection at a time: a second connect must not race the running thread or drop a session.
    if (userName.empty() || socket_ || attempt_) {
        if (connectionListener_ != nullptr) connectionListener_->onConnectDone(RESULT_BAD_REQUEST);
        return;
    }
    profile_ = {userName, socialId, imageUrl, score, accountId, registration, guest,
                gamesPlayed, gamesWon, isVirtual, deviceToken, version};
    session_.accountID = accountId;
    session_.isRegistration = registration;
    session_.isGuest = guest;
    startAttempt(STATE_CONNECTING);
}

void Client::recoverConnection() {
    bool possible = session_.RoomSessionID != 0 && !profile_.userName.empty() && !socket_ && !attempt_ &&
                    connectionState_ == STATE_DISCONNECTED && !host_.empty();
    if (!possible) {
        if (connectionListener_ != nullptr) connectionListener_->onConnectDone(RESULT_BAD_REQUEST);
        return;
    }
    startAttempt(STATE_RECOVERING);
}

void Client::startAttempt(int state) {
    udpSocket_.reset();
    connectionState_ = state;
    auto attempt = std::make_shared<ConnectionAttempt>();
    attempt->host = host_;
    attempt->port = port_;
    attempt->resolveHost = resolveHost_;
    attempt->lookupUrl = lookupUrl_;
    attempt->apiKey = apiKey_;
    attempt->geo = geo_;
    attempt->tls = tls_;
    attempt->caFile = tlsCaFile_;
    // The account id and the flags live in the session: after a login the id is the server's,
    // so a recovery logs in as the same player. Built here so the thread needs neither the
    // clock nor the secret key.
    LoginProfile login = profile_;
    login.accountId = session_.accountID;
    login.isRegistration = session_.isRegistration;
    login.isGuest = session_.isGuest;
    attempt->loginFrame = buildLoginFrame(
        buildLoginJson(login, getODataUTCDateFilter(), secretKey_, session_.RECOVERY_ALLOWANCE_TIME));
    attempt_ = attempt;
    if (!startConnectionAttempt(attempt)) {
        attempt->log.emplace_back("no thread for the connection");
        attempt->phase.store(PHASE_IDLE, std::memory_order_release);  // the pump reports it
    }
}

void Client::disconnect() {
    connectionState_ = STATE_DISCONNECTING;
    attempt_.reset();  // an attempt still running is abandoned; its thread cleans up after itself
    // Frames the kernel has not taken yet (the sign-outs sent just before leaving) go out first;
    // a peer that does not read gets a bounded wait, not a hang.
    if (socket_ && socket_->queuedBytes() > 0 && !socket_->drain(kDisconnectDrainMs))
        engine::log("disconnect: %zu queued bytes not sent", socket_->queuedBytes());
    discardSocket();
    connectionState_ = STATE_DISCONNECTED;
    session_.RoomSessionID = 0;
    if (connectionListener_ != nullptr) connectionListener_->onDisconnectDone(RESULT_SUCCESS);
}

void Client::discardSocket() {
    socket_.reset();
    reader_.reset();
    ++connectionEpoch_;
}

void Client::initUDP() {
    if (udpSocket_) return;
    udpSocket_ = std::make_unique<Utility::UdpSocket>();
    if (udpSocket_->connect(host_, static_cast<short>(port_)) == 1 && udpSocket_->sockSend("", 0)) return;
    udpSocket_.reset();
    if (connectionListener_ != nullptr) connectionListener_->onInitUDPDone(RESULT_CONNECTION_ERROR);
}

}  // namespace GridlarkGame
