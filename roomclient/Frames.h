// The bytes of every frame the client sends, and the two decoded records of what it receives.
//
// Sent:     headed  = two code digits, "00", a ten-byte session-id field, the JSON text
//           login   = "0000" and the JSON text
//           bare    = the JSON text alone (no code)
//           binary  = a 16-byte header and raw bytes (peer updates)
// Received: a 4-byte header (type, code, result/reserved, payload type) and a JSON value, or the
//           8-byte binary notification frame; cut from the stream by MessageReader.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace GridlarkGame {

constexpr size_t kHeadedHeaderSize = 14;
constexpr size_t kSessionFieldOffset = 4;
constexpr size_t kSessionFieldSize = 10;
// Fills the session-id field after the digits. A space is not a digit, and the server reads the
// id from the field's leading digits, so the filler can never change the id.
constexpr char kSessionFieldFiller = ' ';
constexpr size_t kBinaryHeaderSize = 16;
constexpr unsigned char kBinaryFlagTcp = 0;
constexpr unsigned char kBinaryFlagUdp = 2;

// The body of a headed, login or bare request: exactly the payload's bytes. code and flag are
// not part of the body.
std::string buildRoomRequest(int code, const std::string& payload, int& length, unsigned char flag);

// A whole binary request: 16-byte header (0, code, session id, 0, flag, kind, length), then the bytes.
std::string buildRoomRequest(int code, const unsigned char* payload, int payloadLength, int& length,
                             unsigned char flag, int sessionId);

// Two code digits, "00", the session id in decimal padded with kSessionFieldFiller to ten bytes
// (an id of more than ten characters keeps its first ten), then the payload from byte 14.
std::string buildHeadedFrame(int code, int sessionId, const std::string& payload);

// "0000" and the payload: the only frame sent before a session exists.
std::string buildLoginFrame(const std::string& payload);

// A received response. The payload holds payloadSize bytes and one NUL after them.
struct response_struct {
    int messageType = 0;  // header byte 0 - '0' (1 for a response)
    int requestType = 0;  // header byte 1 - '0': the code this answers
    int resultCode = 0;   // header byte 2 - '0'
    int reserved = 0;
    int payloadType = 0;  // header byte 3 as a signed byte
    int payloadSize = 0;
    std::vector<unsigned char> payload;
};

// A received notification. The payload holds payloadSize bytes and one NUL after them.
struct notify_struct {
    int messageType = 0;  // header byte 0 - '0' (2 for a notification)
    int updateType = 0;   // header byte 1 - '0': the notification type
    int reserved = 0;     // header byte 2 - '0'
    int payloadType = 0;  // header byte 3 as a signed byte
    int payloadSize = 0;
    std::vector<unsigned char> payload;
};

// Header bytes past headerLength read as 0 (a datagram may be shorter than a header).
response_struct buildResponse(const unsigned char* header, size_t headerLength, const unsigned char* payload,
                              size_t payloadSize);
notify_struct buildNotify(const unsigned char* header, size_t headerLength, const unsigned char* payload,
                          size_t payloadSize);

}  // namespace GridlarkGame
