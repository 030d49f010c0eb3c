// The per-frame pump: hand-over from the connection thread, failure reports, the socket reads
// and the receive path.
#include "engine/Log.h"
#include "roomclient/Client.h"
#include "roomclient/ConnectionAttempt.h"
#include "roomclient/PumpScope.h"
#include "roomclient/TcpSocket.h"
#include "roomclient/UdpSocket.h"

namespace GridlarkGame {

// Drives the connection once per frame. update() first settles a pending attempt by taking over
// its socket, reporting its failure or waiting; with a socket it checks the login deadline,
// flushes queued output, then reads TCP and UDP once each. TCP bytes pass through reader_, which
// yields whole messages for dispatchMessage, and a lost connection ends in
// reportConnectionFailure. PumpScope counts nested entries, so a terminate() made by a listener
// frees the client only when the outermost one unwinds.
PumpScope::PumpScope(Client* client) : client_(client) { ++client_->pumpDepth_; }

// Going from 2 to 1 does nothing; going from 1 to 0 may destroy the client, so nothing may touch
// it after the outermost scope ends.
PumpScope::~PumpScope() {
    if (--client_->pumpDepth_ == 0 && client_->terminatePending_) destroyClient(client_);
}

void Client::update(float dt) {
    PumpScope scope(this);
    if (attempt_) {
        // The acquire pairs with the release store of the phase, so log lines written before that
        // store are visible here.
        int phase = attempt_->phase.load(std::memory_order_acquire);
        if (phase == PHASE_TCP_CONNECTED) {
            takeOverAttempt();
        } else if (phase == PHASE_IDLE) {
            for (const std::string& line : attempt_->log) engine::log("%s", line.c_str());
            // Cleared before the report, because a listener may call connect() from its callback
            // and connect() refuses while attempt_ is set.
            attempt_.reset();
            reportConnectionFailure();
            return;
        } else {
            return;  // the thread is still working
        }
    }
    if (!socket_) return;
    if (loginAnswerOverdue(dt)) {
        dropConnection("no answer to the login");
        return;
    }
    if (!socket_->flush()) {
        dropConnection("send failed");
        return;
    }
    readSocketOnce();
    // Checked again because a listener may have disconnected during the read. terminate() leaves
    // socket_ in place, hence the separate flag.
    if (socket_ && udpSocket_ && !terminatePending_) readUdpOnce();
}

void Client::takeOverAttempt() {
    std::shared_ptr<ConnectionAttempt> attempt = std::move(attempt_);
    for (const std::string& line : attempt->log) engine::log("%s", line.c_str());
    if (attempt->host.empty()) {  // the look-up's answer: a recovery goes back to it
        host_ = attempt->connectedHost;
        port_ = attempt->connectedPort;
        tls_ = attempt->connectedTls;
    }
    reader_.reset();
    socket_ = std::make_unique<Utility::Socket>(attempt->takeFd(), std::move(attempt->tlsStream), std::move(attempt->early));
    loginWaitSeconds_ = 0;
}

// Engine time, so a stopped frame loop (the app in the background) does not count.
bool Client::loginAnswerOverdue(float dt) {
    if (connectionState_ != STATE_CONNECTING && connectionState_ != STATE_RECOVERING) return false;
    loginWaitSeconds_ += dt;
    return loginWaitSeconds_ >= kLoginAnswerTimeoutSeconds;
}

// A failed attempt or a lost connection, reported once on the main thread.
void Client::reportConnectionFailure() {
    unscheduleKeepAlive();
    discardSocket();
    switch (connectionState_) {
    case STATE_DISCONNECTING:
        engine::log("disconnecting..");
        connectionState_ = STATE_DISCONNECTED;
        session_.RoomSessionID = 0;
        if (connectionListener_ != nullptr) connectionListener_->onDisconnectDone(RESULT_SUCCESS);
        return;
    case STATE_DISCONNECTED:
        return;
    default:
        break;
    }
    engine::log("disconnected..");
    connectionState_ = STATE_DISCONNECTED;
    if (session_.RoomSessionID != 0 && session_.RECOVERY_ALLOWANCE_TIME > 0) {
        engine::log("disconnected..RECOVERY_ALLOWANCE_TIME");
        if (connectionListener_ != nullptr) connectionListener_->onConnectDone(RESULT_CONNECTION_ERROR_RECOVERABLE);
        return;
    }
    session_.RoomSessionID = 0;
    engine::log("disconnected..connection_error");
    if (connectionListener_ != nullptr) connectionListener_->onConnectDone(RESULT_CONNECTION_ERROR);
}

void Client::dropConnection(const char* why) {
    engine::log("connection lost: %s", why);
    reportConnectionFailure();
}

void Client::readSocketOnce() {
    unsigned char buffer[Utility::Socket::kReadSize];
    size_t got = 0;
    switch (socket_->checkMessages(buffer, sizeof buffer, got)) {
    case Utility::Socket::ReadStatus::Data:
        socketNewMsgCallback(buffer, static_cast<int>(got));
        break;
    case Utility::Socket::ReadStatus::NothingYet:
        break;
    case Utility::Socket::ReadStatus::Closed:
        dropConnection("closed by the server");
        break;
    }
}

void Client::readUdpOnce() {
    unsigned char datagram[Utility::UdpSocket::kDatagramSize];
    size_t got = 0;
    if (!udpSocket_->checkMessages(datagram, sizeof datagram, got) || got == 0) return;
    // A datagram has a 4-byte header: 10 bytes give 6 of payload, while 3 bytes give an empty
    // payload pointing at the end.
    const unsigned char* payload = datagram + (got > 4 ? 4 : got);
    size_t payloadSize = got > 4 ? got - 4 : 0;
    // A datagram is whole by itself; it never joins the TCP stream's reassembly.
    if (datagram[0] == 1) udpresponse(buildResponse(datagram, got, payload, payloadSize));
    else if (datagram[0] == 2) udpnotify(buildNotify(datagram, got, payload, payloadSize));
}

void Client::socketNewMsgCallback(const unsigned char* bytes, int length) {
    PumpScope scope(this);
    engine::log("Numbed Length %d", length);
    if (bytes == nullptr || length <= 0) return;
    reader_.feed(bytes, static_cast<size_t>(length));
    // discardSocket() raises the epoch, so a changed value means reader_ was reset while a message
    // was being handled.
    const unsigned epoch = connectionEpoch_;
    MessageReader::Message message;
    for (;;) {
        MessageReader::Result result = reader_.next(message);
        if (result == MessageReader::Result::Incomplete) {
            if (reader_.heldBytes() > 0) engine::log("Waiting for Data");
            return;
        }
        if (result == MessageReader::Result::Error) {
            engine::log("%s", reader_.error().c_str());
            reader_.reset();
            dropConnection("unreadable data from the server");
            return;
        }
        dispatchMessage(message);
        // A listener may have disconnected, reconnected or terminated: the rest is stale.
        if (epoch != connectionEpoch_ || terminatePending_) return;
    }
}

void Client::dispatchMessage(const MessageReader::Message& m) {
    // The first header byte is an ASCII digit, so '1' (49) logs as 1. Datagrams carry a binary 1
    // or 2 instead.
    engine::log("canDecodeData %d", static_cast<int>(static_cast<signed char>(m.header[0])) - '0');
    engine::log("String Length %zu", m.payloadSize);
    if (m.header[0] == '1') {
        handleResponse(buildResponse(m.header, MessageReader::kHeaderSize, m.payload, m.payloadSize));
    } else {
        handleNotify(buildNotify(m.header, MessageReader::kHeaderSize, m.payload, m.payloadSize));
    }
}

}  // namespace GridlarkGame
