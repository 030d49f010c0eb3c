// Cuts the received TCP byte stream into messages. No I/O inside: feed() any chunk, then call
// next() until it stops giving messages; every complete message comes out once, in order, and
// only the unfinished tail is kept.
//
// A text message is a 4-byte header followed by one JSON object or array; its end is found by
// scanning the value (strings and escapes understood, nesting counted), resumed where the last
// feed stopped, so a message that arrives byte by byte is scanned once. A message whose first
// byte is the raw value 2 is a binary notification: an 8-byte header whose bytes 4-7 hold the
// payload length (big-endian; zero or less means none), then the payload.
//
// Limits are checked before the bytes are kept: feed() refuses a chunk that would make the reader
// hold more than kMaxHeldBytes, and keeps none of it; next() refuses a message longer than
// kMaxMessageSize as soon as so many bytes of it are held without its end. An error stays set
// until reset().
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "protocol/JsonEnd.h"

namespace GridlarkGame {

class MessageReader {
public:
    static constexpr size_t kHeaderSize = 4;
    static constexpr size_t kBinaryHeaderSize = 8;
    static constexpr size_t kMaxMessageSize = 1 << 20;  // a peer sending more without an end is broken
    static constexpr int kMaxNesting = 128;
    // What may be held at once: the unfinished tail of one message (shorter than kMaxMessageSize
    // once next() has run) and the next read after it.
    static constexpr size_t kMaxHeldBytes = 2 * kMaxMessageSize;
    static constexpr size_t kCompactAfter = 16 * 1024;

    enum class Result { Incomplete, Message, Error };

    // One complete message; the pointers stay valid until the next feed() or reset().
    struct Message {
        const unsigned char* header = nullptr;  // kHeaderSize bytes
        const unsigned char* payload = nullptr;
        size_t payloadSize = 0;
        bool binary = false;
    };

    // Appends the bytes. Returns false (and sets the error) when the reader is in error or the
    // bytes would not fit under kMaxHeldBytes; then none of them is kept.
    bool feed(const unsigned char* bytes, size_t length);
    Result next(Message& out);
    void reset();

    size_t heldBytes() const { return buffer_.size() - consumed_; }  // fed and not yet given out
    bool hasError() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    Result nextBinary(Message& out);
    Result nextText(Message& out);
    Result scanValue();
    static gridlark::protocol::JsonEnd::Rules scanRules();
    Result fail(const char* what);
    Result emit(Message& out, size_t payloadStart, size_t end, bool binary);
    void compact();

    std::vector<unsigned char> buffer_;
    size_t consumed_ = 0;  // start of the message being cut

    // Scan state of the message at consumed_, resumed on the next call.
    size_t scanPos_ = 0;  // next byte to look at, relative to consumed_
    gridlark::protocol::JsonEnd scanner_{scanRules()};

    std::string error_;
};

}  // namespace GridlarkGame
