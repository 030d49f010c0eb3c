// Framing and sending a request on the main thread.
#include "engine/Log.h"
#include "roomclient/Client.h"
#include "roomclient/TcpSocket.h"

namespace GridlarkGame {

bool Client::isConnected() const { return connectionState_ == STATE_CONNECTED && socket_ != nullptr; }

bool Client::sendFrame(const std::string& frame, int code) {
    if (!socket_) {
        engine::log("request %d not sent: not connected", code);
        return false;
    }
    if (frame.empty()) return true;
    // A failed send marks the socket broken; the pump reports the lost connection next frame.
    if (!socket_->sockSend(frame.data(), static_cast<int>(frame.size()))) {
        engine::log("request %d not sent: connection lost", code);
        return false;
    }
    return true;
}

void Client::sendHeaded(int code, const std::string& json) {
    sendFrame(buildHeadedFrame(code, session_.RoomSessionID, json), code);
}

void Client::sendBare(int code, const std::string& json) {
    int length = 0;
    sendFrame(buildRoomRequest(code, json, length, 0), code);
}

}  // namespace GridlarkGame
