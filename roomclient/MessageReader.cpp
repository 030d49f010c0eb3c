#include "roomclient/MessageReader.h"

#include <cstdio>

namespace GridlarkGame {

namespace {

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
    scanner_.reset();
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

// The server's messages hold an object or an array; nothing is checked beyond finding the end,
// cJSON reads the value afterwards.
gridlark::protocol::JsonEnd::Rules MessageReader::scanRules() {
    return {.arrayAtTop = true, .maxDepth = kMaxNesting, .strict = false};
}

// Advances scanPos_ over the JSON value after the header; Message when its last byte was seen.
MessageReader::Result MessageReader::scanValue() {
    using gridlark::protocol::JsonEnd;
    const size_t limit = heldBytes() < kMaxMessageSize ? heldBytes() : kMaxMessageSize;
    switch (scanner_.scan(buffer_.data() + consumed_, limit, scanPos_)) {
    case JsonEnd::Status::Done:
        return Result::Message;
    case JsonEnd::Status::Bad:
        return fail(scanner_.fault() == JsonEnd::Fault::TooDeep ? "nesting too deep"
                                                               : "a message must hold a JSON object or array");
    case JsonEnd::Status::NeedMore:
        break;
    }
    if (heldBytes() >= kMaxMessageSize) return fail("message too long");
    return Result::Incomplete;
}

MessageReader::Result MessageReader::emit(Message& out, size_t payloadStart, size_t end, bool binary) {
    const unsigned char* base = buffer_.data() + consumed_;
    out.header = base;
    out.payload = base + payloadStart;
    out.payloadSize = end - payloadStart;
    out.binary = binary;
    consumed_ += end;
    scanPos_ = 0;
    scanner_.reset();
    return Result::Message;
}

}  // namespace GridlarkGame
