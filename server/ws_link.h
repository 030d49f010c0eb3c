// One WebSocket connection's framing, on wslay's event API with our own buffers: the loop
// hands in the bytes it read and gets back the payloads of whole messages (the game's frames,
// unchanged) and the bytes to send; wslay never touches the socket.
#pragma once
#include "server/ws_handshake.h"

#include <cstddef>
#include <string>

struct wslay_event_context;

namespace gridlark::server {

class WsLink {
public:
    // A message longer than this is refused with close code 1009 (what the frame reader holds
    // at once is the real bound; this keeps wslay's own buffer as small).
    explicit WsLink(size_t maxMessageBytes);
    ~WsLink();
    WsLink(const WsLink&) = delete;
    WsLink& operator=(const WsLink&) = delete;

    // Bytes from the socket. Payloads of the messages they complete are appended to
    // `payloads`, bytes to send (the handshake's answer, pongs, a close) to `out`. False with
    // `error` when the connection must end (a refused upgrade, a protocol fault).
    bool receive(const char* data, size_t len, std::string& payloads, std::string& out, std::string& error);
    // Wraps one message of the game's bytes as a binary message, appended to `out`. False when
    // no more may be sent (the close was sent).
    bool wrap(const std::string& message, std::string& out);

    bool open() const { return ctx_ != nullptr; }         // the upgrade was accepted
    bool midMessage() const;  // holds part of a message or of the upgrade request
    bool finished() const;    // the close handshake is over: nothing more to read or send

private:
    bool pump(std::string& payloads, std::string& out, std::string& error);

    size_t maxMessageBytes_;
    wslay_event_context* ctx_ = nullptr;
    std::string request_;             // the upgrade request while it arrives
    const char* input_ = nullptr;     // what receive() was given, while wslay reads it
    size_t inputLeft_ = 0;
    std::string* payloads_ = nullptr;
    std::string* out_ = nullptr;
    bool inMessage_ = false;

    friend struct WsCallbacks;
};

}  // namespace gridlark::server
