#include "server/frame_reader.h"

#include <algorithm>
#include <cstring>

namespace gridlark::server {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Going through unsigned char keeps bytes from 0x80 up from turning negative. The bytes 00 00 01
// 2c give 300.
uint32_t bigEndian32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t{u[0]} << 24) | (uint32_t{u[1]} << 16) | (uint32_t{u[2]} << 8) | u[3];
}

// Leading decimal digits of the ten-byte session field; -1 when there are none.
int64_t sessionFromField(const char* field) {
    // Ten digits can exceed 32 bits, hence the wider type. Reading stops at the first other
    // character: 57 followed by blanks gives 57, a leading blank gives -1.
    int64_t value = 0;
    int digits = 0;
    while (digits < 10 && isDigit(field[digits])) {
        value = value * 10 + (field[digits] - '0');
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

}  // namespace

FrameReader::Result FrameReader::fail(const std::string& why) {
    // The first reason is kept, as later ones would only be consequences.
    if (error_.empty()) error_ = why.substr(0, 120);
    return Result::Error;
}

void FrameReader::feed(const char* data, size_t len) {
    if (failed() || len == 0) return;
    // The new bytes are dropped when they do not fit; the caller learns of it from next().
    if (available() + len > kMaxBufferedBytes) {
        fail("input buffer limit exceeded");
        return;
    }
    compact();
    buf_.append(data, len);
}

void FrameReader::compact() {
    // Move the unconsumed tail to the front only once enough was consumed.
    if (pos_ == 0) return;
    if (pos_ == buf_.size()) {
        buf_.clear();
        if (buf_.capacity() > 16 * 1024) buf_.shrink_to_fit();  // idle clients hold little
        pos_ = 0;
    } else if (pos_ >= 4096) {
        // Moving the tail costs a copy, so a small consumed part is left in place: 100 bytes stay,
        // 5000 are cut off.
        buf_.erase(0, pos_);
        pos_ = 0;
    }
}

FrameReader::Result FrameReader::next(Frame& out) {
    if (failed()) return Result::Error;
    if (available() == 0) return Result::Incomplete;
    if (!headerDone_) {
        Result r = parseHeader();
        // Message here means that the header is complete; the body may still be missing.
        if (r != Result::Message) return r;
    }
    return current_.kind == FrameKind::Binary ? takeBinaryBody(out) : takeJsonBody(out);
}

FrameReader::Result FrameReader::parseHeader() {
    char first = *at(0);
    Result r;
    if (first == '{' ) {
        current_ = Frame{FrameKind::Bare, -1, 0, {}};
        bodyOffset_ = 0;
        r = Result::Message;
    } else if (first == '\0') {
        r = parseBinaryHeader();
    } else if (isDigit(first)) {
        r = parseTextHeader();
    } else {
        return fail("unknown frame start byte");
    }
    if (r == Result::Message) {
        headerDone_ = true;
        scanOffset_ = bodyOffset_;
        scanner_.reset();
    }
    return r;
}

FrameReader::Result FrameReader::parseTextHeader() {
    const char* h = at(0);
    // Refuse a bad header as soon as its bytes are here, not only once five arrived.
    const char expected[4] = {h[0], '1', '0', '0'};
    // Two digits and two zeros are expected. With three bytes here, 120 passes so far and 12a
    // fails at once.
    for (size_t i = 1; i < std::min<size_t>(available(), 4); ++i) {
        bool good = i == 1 ? isDigit(h[1]) : h[i] == expected[i];
        if (!good) return fail("malformed frame header");
    }
    if (available() < 5) return Result::Incomplete;
    int code = (h[0] - '0') * 10 + (h[1] - '0');
    // The text 0000{ starts a login; the body begins at the brace, offset 4. Code 0 without the
    // brace is read as a headed frame.
    if (code == 0 && h[4] == '{') {
        current_ = Frame{FrameKind::Login, -1, 0, {}};
        bodyOffset_ = 4;
        return Result::Message;
    }
    if (available() < kHeadedHeader) return Result::Incomplete;
    current_ = Frame{FrameKind::Headed, code, sessionFromField(h + 4), {}};
    bodyOffset_ = kHeadedHeader;
    return Result::Message;
}

FrameReader::Result FrameReader::parseBinaryHeader() {
    if (available() < kBinaryHeader) return Result::Incomplete;
    const char* h = at(0);
    uint32_t length = bigEndian32(h + 12);
    // Checked before waiting for the body, so an oversized length is refused from the header
    // alone.
    if (length > kMaxBinaryPayload) return fail("binary payload too large");
    current_ = Frame{FrameKind::Binary, static_cast<unsigned char>(h[1]),
                     static_cast<int64_t>(bigEndian32(h + 2)), {}};
    bodyOffset_ = kBinaryHeader;
    binaryLength_ = length;
    return Result::Message;
}

FrameReader::Result FrameReader::takeJsonBody(Frame& out) {
    size_t scanAbs = pos_ + scanOffset_;
    size_t limit = std::min(buf_.size(), pos_ + kMaxFrameBytes);
    protocol::JsonEnd::Status s = scanner_.scan(buf_.data(), limit, scanAbs);
    scanOffset_ = scanAbs - pos_;
    if (s == protocol::JsonEnd::Status::Bad) return fail(scanner_.error());
    if (s == protocol::JsonEnd::Status::NeedMore) {
        if (scanOffset_ >= kMaxFrameBytes) return fail("message too large");
        return Result::Incomplete;
    }
    takeFrame(out, bodyOffset_, scanOffset_ - bodyOffset_);
    finishFrame(scanOffset_);
    return Result::Message;
}

FrameReader::Result FrameReader::takeBinaryBody(Frame& out) {
    if (available() < kBinaryHeader + binaryLength_) return Result::Incomplete;
    takeFrame(out, kBinaryHeader, binaryLength_);
    finishFrame(kBinaryHeader + binaryLength_);
    return Result::Message;
}

// Into the caller's frame, whose body keeps its capacity from one frame to the next.
void FrameReader::takeFrame(Frame& out, size_t bodyOffset, size_t bodyLength) const {
    out.kind = current_.kind;
    out.code = current_.code;
    out.session = current_.session;
    out.body.assign(at(bodyOffset), bodyLength);
}

void FrameReader::finishFrame(size_t end) {
    // The end counts from the frame's start, header included. Bytes after it belong to the next
    // frame.
    pos_ += end;
    headerDone_ = false;
    current_ = Frame{};
}

}  // namespace gridlark::server
