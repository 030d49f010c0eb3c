// Cuts the byte stream of one client into request frames, in the shape of a
// reply reader: feed(bytes) appends, next(frame) takes one frame out. No I/O.
//
// Frames a client sends:
//   login   "0000" + JSON object
//   headed  two code digits, "00", a ten-byte session field (leading digits
//           are the id, any bytes after them are ignored), then a JSON object
//   bare    a JSON object alone (it carries no request code)
//   binary  0x00, code byte, 4-byte session, 4 zero bytes, flag, kind,
//           4-byte payload length (all big-endian), then the payload
// A JSON body ends where its outermost object closes, found by scanning the
// value itself, never by looking at the last byte of a read.
#pragma once
#include "protocol/JsonEnd.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace gridlark::server {

enum class FrameKind { Login, Headed, Bare, Binary };

struct Frame {
    FrameKind kind = FrameKind::Bare;
    int code = -1;           // request code; -1 for login and bare frames
    int64_t session = 0;     // from the session field; -1 when it has no digits
    std::string body;        // JSON text, or the raw payload of a binary frame
};

class FrameReader {
public:
    enum class Result { Incomplete, Message, Error };

    static constexpr size_t kMaxFrameBytes = 16 * 1024;    // one request, header included
    static constexpr size_t kMaxBufferedBytes = 64 * 1024; // unconsumed input held at once
    static constexpr size_t kMaxBinaryPayload = 999;       // peer updates are below 1000 bytes
    static constexpr size_t kHeadedHeader = 14;
    static constexpr size_t kBinaryHeader = 16;

    void feed(const char* data, size_t len);
    Result next(Frame& out);

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    size_t buffered() const { return buf_.size() - pos_; }

private:
    Result parseHeader();
    Result parseTextHeader();
    Result parseBinaryHeader();
    Result takeJsonBody(Frame& out);
    Result takeBinaryBody(Frame& out);
    Result fail(const std::string& why);
    void takeFrame(Frame& out, size_t bodyOffset, size_t bodyLength) const;
    void finishFrame(size_t end);
    void compact();
    size_t available() const { return buf_.size() - pos_; }
    const char* at(size_t offset) const { return buf_.data() + pos_ + offset; }

    std::string buf_;
    size_t pos_ = 0;          // start of the current frame in buf_
    bool headerDone_ = false;
    Frame current_;
    size_t bodyOffset_ = 0;   // body start, relative to pos_
    size_t scanOffset_ = 0;   // where the JSON scan resumes, relative to pos_
    size_t binaryLength_ = 0;
    protocol::JsonEnd scanner_;  // object bodies only, strict, at most 32 deep
    std::string error_;
};

}  // namespace gridlark::server
