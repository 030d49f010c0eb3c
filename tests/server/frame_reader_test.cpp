/*
 * Feeds byte strings to FrameReader and checks the frames, errors and buffer size that come out.
 * Bytes go in through feed, in pieces of any size, and next is then called until it stops
 * returning Message. Incomplete means that more input is needed, while Error is final for that
 * reader, so each error case starts with a new one. The later tests cover the limits on message
 * size and on buffered bytes.
 */
#include "server/frame_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gridlark::server;
using Result = FrameReader::Result;

namespace {

// Drains the complete frames and leaves a partial one inside the reader. It stops on Incomplete
// and on Error alike, so callers check the frame count to notice a failure.
std::vector<Frame> readAll(FrameReader& r) {
    std::vector<Frame> frames;
    Frame f;
    while (r.next(f) == Result::Message) frames.push_back(f);
    return frames;
}

// Builds a 16-byte header and appends the payload. The code 30 and session 42 sit in the low bytes
// of their big-endian fields.
std::string binaryFrame(const std::string& payload) {
    std::string f(16, '\0');
    f[1] = 30;
    f[5] = 42;  // session 42
    f[10] = 0;
    f[11] = 1;
    uint32_t n = static_cast<uint32_t>(payload.size());
    // The payload length is big-endian: 1000 is 0x3E8, so byte 14 holds 0x03 and byte 15 holds
    // 0xE8.
    f[12] = static_cast<char>(n >> 24); f[13] = static_cast<char>(n >> 16);
    f[14] = static_cast<char>(n >> 8);  f[15] = static_cast<char>(n);
    return f + payload;
}

}  // namespace

TEST(FrameReader, ReadsEachFrameKind) {
    struct Case { const char* id; std::string bytes; FrameKind kind; int code; int64_t session; std::string body; };
    // A headed frame is 14 bytes before its body: two code digits, two more digits, then a
    // ten-byte session field. The session is the leading digits of that field and the rest is
    // padding, even when it is braces: after "42" eight braces are padding and the ninth opens the
    // body. With no digits the session is -1. A '{' straight after "0000" makes a login instead.
    const Case cases[] = {
        {"login", "0000{\"userName\":\"a\"}", FrameKind::Login, -1, 0, "{\"userName\":\"a\"}"},
        {"headed, ten-digit session", "08001234567890{\"m\":1}", FrameKind::Headed, 8, 1234567890, "{\"m\":1}"},
        {"headed, zero-byte padding", std::string("1300", 4) + std::string("42\0\0\0\0\0\0\0\0", 10) + "{}",
         FrameKind::Headed, 13, 42, "{}"},
        {"headed, garbage padding", "050042{{{{{{{{{\"r\":\"x\"}", FrameKind::Headed, 5, 42, "{\"r\":\"x\"}"},
        {"headed code 0", "00007xxxxxxxxx{}", FrameKind::Headed, 0, 7, "{}"},
        {"no session digits", "0400          {}", FrameKind::Headed, 4, -1, "{}"},
        {"bare", "{\"roomid\":\"r\"}", FrameKind::Bare, -1, 0, "{\"roomid\":\"r\"}"},
        {"binary", binaryFrame("abc"), FrameKind::Binary, 30, 42, "abc"},
    };
    for (const auto& c : cases) {
        FrameReader r;
        r.feed(c.bytes.data(), c.bytes.size());
        Frame f;
        ASSERT_EQ(r.next(f), Result::Message) << c.id;
        EXPECT_EQ(f.kind, c.kind) << c.id;
        EXPECT_EQ(f.code, c.code) << c.id;
        EXPECT_EQ(f.session, c.session) << c.id;
        EXPECT_EQ(f.body, c.body) << c.id;
        // A second call must find nothing left, which shows that the frame consumed exactly its
        // own bytes.
        EXPECT_EQ(r.next(f), Result::Incomplete) << c.id;
    }
}

TEST(FrameReader, FindsTheEndByScanningTheValue) {
    // Braces inside strings, escaped quotes and nesting must not end the frame early.
    const std::string body = R"({"chat":"} \"}\" {","a":{"b":[1,{"c":"]"}]},"z":"\\"})";
    // The second frame follows without a separator, so ending the first one byte early or late
    // would spoil its header too.
    const std::string stream = "03000000000001" + body + "03000000000001{\"chat\":\"x\"}";
    FrameReader r;
    r.feed(stream.data(), stream.size());
    auto frames = readAll(r);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].body, body);
    EXPECT_EQ(frames[1].body, "{\"chat\":\"x\"}");
}

TEST(FrameReader, SplitAcrossFeedsAtEveryByte) {
    const std::string a = "0000{\"userName\":\"p}q\"}";
    const std::string b = "08000000000001{\"moveData\":\"H-1-2\"}";
    const std::string stream = a + b + binaryFrame("xy");
    // The range includes both ends, so an empty first feed and an empty second feed are tried as
    // well.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        FrameReader r;
        r.feed(stream.data(), cut);
        // Reading before the second feed makes the reader stop inside a frame and resume from
        // there; reading only at the end would not test that.
        auto frames = readAll(r);
        r.feed(stream.data() + cut, stream.size() - cut);
        auto rest = readAll(r);
        frames.insert(frames.end(), rest.begin(), rest.end());
        ASSERT_EQ(frames.size(), 3u) << "cut at " << cut;
        EXPECT_EQ(frames[0].kind, FrameKind::Login);
        EXPECT_EQ(frames[1].body, "{\"moveData\":\"H-1-2\"}");
        EXPECT_EQ(frames[2].body, "xy");
    }
}

TEST(FrameReader, RefusesGarbageWithAStickyError) {
    struct Case { const char* id; std::string bytes; const char* error; };
    const Case cases[] = {
        {"unknown start", "hello", "unknown frame start byte"},
        {"bad header", "08x0", "malformed frame header"},
        {"body not an object", "08000000000001[1]", "message body is not a JSON object"},
        {"unbalanced", "0000{\"a\":[}", "unbalanced JSON brackets"},
        {"control char in string", "0000{\"a\":\"\x01\"}", "control character inside a JSON string"},
        {"too deep", "0000" + std::string(40, '{'), "JSON nesting too deep"},
        {"binary too large", binaryFrame(std::string(1000, 'x')), "binary payload too large"},
    };
    for (const auto& c : cases) {
        FrameReader r;
        r.feed(c.bytes.data(), c.bytes.size());
        Frame f;
        EXPECT_EQ(r.next(f), Result::Error) << c.id;
        EXPECT_EQ(r.error(), c.error) << c.id;
        // These six bytes are a complete login frame, so only the remembered error can make the
        // next call fail.
        r.feed("0000{}", 6);
        EXPECT_EQ(r.next(f), Result::Error) << c.id << ": error must stay set";
    }
}

TEST(FrameReader, LimitsMessageSizeAtTheBoundary) {
    const size_t header = FrameReader::kHeadedHeader;
    auto frameOfSize = [&](size_t total) {
        // The text around the filler takes 11 bytes: 9 for {"chat":" and 2 for the closing quote
        // and brace. With the header subtracted as well, the frame comes to exactly total bytes.
        std::string body = "{\"chat\":\"" + std::string(total - header - 11, 'x') + "\"}";
        return "03000000000001" + body;
    };
    std::string fits = frameOfSize(FrameReader::kMaxFrameBytes);
    ASSERT_EQ(fits.size(), FrameReader::kMaxFrameBytes);
    FrameReader ok;
    ok.feed(fits.data(), fits.size());
    Frame f;
    EXPECT_EQ(ok.next(f), Result::Message);

    std::string tooBig = frameOfSize(FrameReader::kMaxFrameBytes + 1);
    FrameReader bad;
    bad.feed(tooBig.data(), tooBig.size());
    EXPECT_EQ(bad.next(f), Result::Error);
    EXPECT_EQ(bad.error(), "message too large");
}

TEST(FrameReader, EndlessMessageFailsWithoutGrowingTheBuffer) {
    FrameReader r;
    // Opens a string that is never closed, so no later chunk can complete the message.
    r.feed("0000{\"a\":\"", 10);
    std::string chunk(4096, 'x');
    Frame f;
    Result last = Result::Incomplete;
    for (int i = 0; i < 2560 && last == Result::Incomplete; ++i) {  // up to 10 MB
        r.feed(chunk.data(), chunk.size());
        last = r.next(f);
    }
    EXPECT_EQ(last, Result::Error);
    EXPECT_LE(r.buffered(), FrameReader::kMaxBufferedBytes);
}

TEST(FrameReader, RefusesInputBeyondTheBufferLimit) {
    FrameReader r;
    // One byte over the limit in a single feed; the reader must report the error and keep none of
    // the input.
    std::string big(FrameReader::kMaxBufferedBytes + 1, '{');
    r.feed(big.data(), big.size());
    Frame f;
    EXPECT_EQ(r.next(f), Result::Error);
    EXPECT_EQ(r.error(), "input buffer limit exceeded");
    EXPECT_EQ(r.buffered(), 0u);
}
