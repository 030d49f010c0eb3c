#include "roomclient/Frames.h"

#include "roomclient/NumberText.h"

namespace GridlarkGame {

namespace {

// Overwrites four existing bytes, so out must already reach at + 4. For example, 0x01020304 is
// stored as 01 02 03 04.
void putBigEndian(std::string& out, size_t at, unsigned int v) {
    out[at] = static_cast<char>((v >> 24) & 0xFF);
    out[at + 1] = static_cast<char>((v >> 16) & 0xFF);
    out[at + 2] = static_cast<char>((v >> 8) & 0xFF);
    out[at + 3] = static_cast<char>(v & 0xFF);
}

// The signed cast turns a byte of 0xFF into -1, not 255.
int headerByte(const unsigned char* header, size_t headerLength, size_t index) {
    return index < headerLength ? static_cast<signed char>(header[index]) : 0;
}

// The character '3' gives 3. A byte past the header reads as 0 and so gives -48, which no digit
// can produce.
int codeByte(const unsigned char* header, size_t headerLength, size_t index) {
    return headerByte(header, headerLength, index) - '0';
}

// The extra zero lets the payload be read as a C string. With size 0 the pointer is never read.
std::vector<unsigned char> terminatedCopy(const unsigned char* payload, size_t size) {
    std::vector<unsigned char> out(size + 1, 0);
    for (size_t i = 0; i < size; ++i) out[i] = payload[i];
    return out;
}

}  // namespace

std::string buildRoomRequest(int, const std::string& payload, int& length, unsigned char) {
    length = static_cast<int>(payload.size());
    return payload;
}

std::string buildRoomRequest(int code, const unsigned char* payload, int payloadLength, int& length,
                             unsigned char flag, int sessionId) {
    size_t n = payloadLength > 0 ? static_cast<size_t>(payloadLength) : 0;
    std::string out(kBinaryHeaderSize + n, '\0');
    out[1] = static_cast<char>(code);
    putBigEndian(out, 2, static_cast<unsigned int>(sessionId));
    out[10] = static_cast<char>(flag);
    out[11] = static_cast<char>((n == 0 || code == 30) ? 1 : 2);
    putBigEndian(out, 12, static_cast<unsigned int>(n));
    if (n > 0) out.replace(kBinaryHeaderSize, n, reinterpret_cast<const char*>(payload), n);
    length = static_cast<int>(out.size());
    return out;
}

std::string buildHeadedFrame(int code, int sessionId, const std::string& payload) {
    std::string out(kHeadedHeaderSize, '0');
    // Keeps the last two decimal digits: 38 gives "38", 7 gives "07" and 138 gives "38".
    out[0] = static_cast<char>('0' + (code / 10) % 10);
    out[1] = static_cast<char>('0' + code % 10);
    // Cutting to ten characters first keeps the subtraction below from wrapping around. Id 42
    // becomes "42" and eight fillers.
    std::string id = ItoA(sessionId).substr(0, kSessionFieldSize);
    std::string field = id + std::string(kSessionFieldSize - id.size(), kSessionFieldFiller);
    out.replace(kSessionFieldOffset, kSessionFieldSize, field);
    return out + payload;
}

std::string buildLoginFrame(const std::string& payload) { return "0000" + payload; }

response_struct buildResponse(const unsigned char* header, size_t headerLength, const unsigned char* payload,
                              size_t payloadSize) {
    response_struct r;
    r.messageType = codeByte(header, headerLength, 0);
    r.requestType = codeByte(header, headerLength, 1);
    r.resultCode = codeByte(header, headerLength, 2);
    r.payloadType = headerByte(header, headerLength, 3);
    r.payloadSize = static_cast<int>(payloadSize);
    r.payload = terminatedCopy(payload, payloadSize);
    return r;
}

notify_struct buildNotify(const unsigned char* header, size_t headerLength, const unsigned char* payload,
                          size_t payloadSize) {
    notify_struct n;
    n.messageType = codeByte(header, headerLength, 0);
    n.updateType = codeByte(header, headerLength, 1);
    n.reserved = codeByte(header, headerLength, 2);
    n.payloadType = headerByte(header, headerLength, 3);
    n.payloadSize = static_cast<int>(payloadSize);
    n.payload = terminatedCopy(payload, payloadSize);
    return n;
}

}  // namespace GridlarkGame
