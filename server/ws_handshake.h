// The opening handshake of a WebSocket connection: the client's HTTP upgrade request read
// and answered. No I/O; the loop hands in what the socket delivered.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gridlark::server {

struct WsHandshake {
    enum class State { Incomplete, Accepted, Refused };
    State state = State::Incomplete;
    size_t consumed = 0;   // bytes of the input that were the request (the rest is frames)
    std::string answer;    // the HTTP answer to send: 101 when accepted, 4xx when refused
    std::string error;     // why it was refused
};

constexpr size_t kMaxHandshakeBytes = 8 * 1024;  // a browser's upgrade request is well below this

// Reads the upgrade request at the start of `input`: Incomplete until its blank line
// arrives (Refused when it grows past kMaxHandshakeBytes first).
WsHandshake readWsHandshake(std::string_view input);

// Sec-WebSocket-Accept for a client's Sec-WebSocket-Key.
std::string wsAcceptKey(std::string_view clientKey);

}  // namespace gridlark::server
