/*
 * Buffers stream bytes and hands out messages as pointers into that buffer. feed() appends, and
 * next() looks at the first unread byte to choose the binary or the text path; both finish in
 * emit(), which moves consumed_ past the message. An incomplete message consumes nothing, so the
 * next call takes it up again from the same start.
 */
#include "roomclient/MessageReader.h"

#include <cstdio>

namespace GridlarkGame {

namespace {

bool isJsonSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

long long bigEndian32(const unsigned char* p) {
    unsigned int v = (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
    // The cast makes the length signed: FF FF FF FF becomes -1, which nextBinary treats as an
    // empty payload.
    return static_cast<int>(v);
}

}  // namespace

bool MessageReader::feed(const unsigned char* bytes, size_t length) {
    if (hasError()) return false;
    // heldBytes() never exceeds kMaxHeldBytes, so this subtraction cannot wrap, whereas adding
    // length to the held count could.
    if (length > kMaxHeldBytes - heldBytes()) {
        fail("more bytes unread than the reader holds");
        return false;
    }
    compact();
    buffer_.insert(buffer_.end(), bytes, bytes + length);
    return true;
}

void MessageReader::reset() {
    buffer_.clear();
    buffer_.shrink_to_fit();
    consumed_ = 0;
    scanPos_ = 0;
    valueStart_ = 0;
    depth_ = 0;
    inString_ = false;
    escaped_ = false;
    error_.clear();
}

// Called only from feed(), because moving bytes would break the pointers that next() gave out. The
// scan state needs no change, as it is relative to consumed_.
void MessageReader::compact() {
    if (consumed_ == buffer_.size()) {
        buffer_.clear();
        consumed_ = 0;
    } else if (consumed_ >= kCompactAfter) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(consumed_));
        consumed_ = 0;
    }
}

MessageReader::Result MessageReader::fail(const char* what) {
    char text[128];
    std::snprintf(text, sizeof text, "protocol error: %s", what);
    error_ = text;
    return Result::Error;
}

MessageReader::Result MessageReader::next(Message& out) {
    if (hasError()) return Result::Error;
    if (heldBytes() == 0) return Result::Incomplete;
    if (buffer_[consumed_] == 2) return nextBinary(out);
    return nextText(out);
}

MessageReader::Result MessageReader::nextBinary(Message& out) {
    if (heldBytes() < kBinaryHeaderSize) return Result::Incomplete;
    long long length = bigEndian32(&buffer_[consumed_ + 4]);
    size_t payloadSize = length > 0 ? static_cast<size_t>(length) : 0;
    // Checked before waiting for the payload, so an oversized length fails at once. A length of 5
    // needs 13 held bytes.
    if (payloadSize > kMaxMessageSize - kBinaryHeaderSize) return fail("binary message too long");
    if (heldBytes() < kBinaryHeaderSize + payloadSize) return Result::Incomplete;
    return emit(out, kBinaryHeaderSize, kBinaryHeaderSize + payloadSize, true);
}

MessageReader::Result MessageReader::nextText(Message& out) {
    // A fresh scan skips the header. The value therefore starts at 4 or later, which leaves 0 free
    // to mean "not found yet" in valueStart_.
    if (scanPos_ < kHeaderSize) scanPos_ = kHeaderSize;
    Result r = scanValue();
    if (r != Result::Message) return r;
    return emit(out, kHeaderSize, scanPos_, false);
}

// Advances scanPos_ over the JSON value after the header; Message when its last byte was seen.
MessageReader::Result MessageReader::scanValue() {
    const unsigned char* base = buffer_.data() + consumed_;
    const size_t held = heldBytes();
    for (; scanPos_ < held; ++scanPos_) {
        if (scanPos_ >= kMaxMessageSize) return fail("message too long");
        unsigned char c = base[scanPos_];
        if (valueStart_ == 0) {
            if (isJsonSpace(c)) continue;
            if (c != '{' && c != '[') return fail("a message must hold a JSON object or array");
            valueStart_ = scanPos_;
            depth_ = 1;
            continue;
        }
        // Brackets inside strings must not count: in {"a":"}"} the depth reaches 0 only at the
        // last brace, giving a 9-byte payload.
        if (inString_) {
            if (escaped_) escaped_ = false;
            else if (c == '\\') escaped_ = true;
            else if (c == '"') inString_ = false;
            continue;
        }
        if (c == '"') {
            inString_ = true;
        } else if (c == '{' || c == '[') {
            if (++depth_ > kMaxNesting) return fail("nesting too deep");
        } else if (c == '}' || c == ']') {
            if (--depth_ == 0) {
                // Steps past the closing bracket, since emit() takes an exclusive end.
                ++scanPos_;
                return Result::Message;
            }
        }
    }
    // A message of exactly kMaxMessageSize bytes has already returned above; reaching this point
    // means that many are held without an end.
    if (held >= kMaxMessageSize) return fail("message too long");
    return Result::Incomplete;
}

MessageReader::Result MessageReader::emit(Message& out, size_t payloadStart, size_t end, bool binary) {
    const unsigned char* base = buffer_.data() + consumed_;
    out.header = base;
    out.payload = base + payloadStart;
    out.payloadSize = end - payloadStart;
    out.binary = binary;
    // The bytes stay in buffer_, so the pointers just set remain good; the scan state is cleared
    // for the next message.
    consumed_ += end;
    scanPos_ = 0;
    valueStart_ = 0;
    depth_ = 0;
    inString_ = false;
    escaped_ = false;
    return Result::Message;
}

}  // namespace GridlarkGame
