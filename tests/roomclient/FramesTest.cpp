// The bytes of every frame shape, and decoding of received headers.
#include <gtest/gtest.h>

#include <string>

#include "roomclient/Frames.h"

using namespace GridlarkGame;

TEST(Frames, HeadedFrameCodeSessionFieldAndPayload) {
    // The layout is a two-digit code, "00", the session id left-aligned in ten characters and
    // padded with spaces, then the payload. The smallest int takes eleven characters, so its last
    // digit is cut to keep the field at ten; a wider field would shift the payload. It is written
    // as a subtraction because 2147483648 does not fit an int.
    struct Case { const char* id; int code; int session; std::string bytes; } cases[] = {
        {"code 13, session 42", 13, 42, std::string("1300") + "42        " + "{}"},
        {"code 2 keeps its zero", 2, 7, std::string("0200") + "7         " + "{}"},
        {"ten digits fill the field", 8, 1234567890, std::string("0800") + "1234567890" + "{}"},
        {"no session", 32, 0, std::string("3200") + "0         " + "{}"},
        {"negative id keeps ten bytes", 5, -2147483647 - 1, std::string("0500") + "-214748364" + "{}"},
    };
    for (const auto& c : cases) {
        std::string frame = buildHeadedFrame(c.code, c.session, "{}");
        EXPECT_EQ(frame, c.bytes) << c.id;
        EXPECT_EQ(frame.size(), kHeadedHeaderSize + 2) << c.id;
    }
}

TEST(Frames, LoginAndBareFrames) {
    EXPECT_EQ(buildLoginFrame("{}"), "0000{}");
    EXPECT_EQ(buildLoginFrame("{}").size(), 6u);
    // Starts at -1 so that a length of 0 must have been written by the call.
    int length = -1;
    EXPECT_EQ(buildRoomRequest(11, "{\"roomid\":\"r\"}", length, 0), "{\"roomid\":\"r\"}");
    EXPECT_EQ(length, 14);
    EXPECT_EQ(buildRoomRequest(18, "", length, 0), "");
    EXPECT_EQ(length, 0);
}

TEST(Frames, BinaryFrameHeader) {
    const unsigned char bytes[] = {0xAA, 0x00, 0xBB};
    int length = 0;
    std::string frame = buildRoomRequest(30, bytes, 3, length, kBinaryFlagUdp, 0x01020304);
    const std::string expected("\x00\x1e\x01\x02\x03\x04\x00\x00\x00\x00\x02\x01\x00\x00\x00\x03\xAA\x00\xBB", 19);
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(length, 19);
}

TEST(Frames, DecodedHeaders) {
    const unsigned char header[] = {'1', '=', '0', '?'};
    const unsigned char payload[] = {'{', '}'};
    response_struct r = buildResponse(header, 4, payload, 2);
    EXPECT_EQ(r.messageType, 1);
    EXPECT_EQ(r.requestType, 13);
    EXPECT_EQ(r.resultCode, 0);
    EXPECT_EQ(r.payloadType, '?');
    ASSERT_EQ(r.payloadSize, 2);
    EXPECT_EQ(r.payload.size(), 3u);
    EXPECT_EQ(r.payload[2], 0) << "payload is NUL-terminated after its bytes";

    // Bytes from 0x80 up are read as signed: 0xFF is -1 before '0' is taken off, and the payload
    // type keeps its raw value of -128.
    const unsigned char notifyHeader[] = {'2', 'r', 0xFF, 0x80};
    notify_struct n = buildNotify(notifyHeader, 4, payload, 0);
    EXPECT_EQ(n.updateType, 66);
    EXPECT_EQ(n.reserved, -1 - '0');
    EXPECT_EQ(n.payloadType, -128);
    EXPECT_EQ(n.payloadSize, 0);

    response_struct shortOne = buildResponse(header, 2, payload, 0);
    EXPECT_EQ(shortOne.resultCode, -'0') << "bytes past a short datagram read as 0";
}
