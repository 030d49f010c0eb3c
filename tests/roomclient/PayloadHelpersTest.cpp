// Number text, big-endian reads, percent-encoding, Base64, the timestamp and the login signature.
#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "roomclient/Base64.h"
#include "roomclient/LoginSignature.h"
#include "roomclient/NumberText.h"
#include "roomclient/Timestamp.h"
#include "roomclient/UrlEncode.h"

using namespace GridlarkGame;

// Pins the exact output of the text and encoding helpers against literal expected values, mostly
// as small tables walked by a loop that names the failing case. The timestamp functions that read
// the current time go through the shared engine::Clock, so the tests that use them fix it first
// and return it to system time at the end. The checks are EXPECT rather than ASSERT, so a mismatch
// still reaches that last step and later tests do not inherit a frozen clock.
TEST(NumberText, ItoAWritesPlainDecimal) {
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit in
    // an int, and the minus sign is applied only after the literal is read.
    struct Case { int value; const char* text; } cases[] = {
        {0, "0"}, {-7, "-7"}, {42, "42"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(ItoA(c.value), c.text) << c.value;
}

TEST(NumberText, BytesToIntegerReadsBigEndianUnsignedBytes) {
    // Four bytes are read from the index on: 01 02 gives 1 * 256 + 2 = 258, and index 1 skips the
    // 0x7F and yields 0x10. The 255 row fails if a byte is sign-extended, since 0xFF would then
    // count as -1.
    struct Case { const char* id; unsigned char bytes[6]; int index; int value; } cases[] = {
        {"258", {0x00, 0x00, 0x01, 0x02, 0, 0}, 0, 258},
        {"255", {0x00, 0x00, 0x00, 0xFF, 0, 0}, 0, 255},
        {"offset", {0x7F, 0x00, 0x00, 0x00, 0x10, 0}, 1, 0x10},
        {"high bit", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytesToInteger(reinterpret_cast<const char*>(c.bytes), c.index), c.value) << c.id;
}

TEST(UrlEncode, KeepsUnreservedAndEncodesEverythingElse) {
    // Multi-byte UTF-8 is encoded byte by byte, so C3 A9 becomes two escapes. The zero byte needs
    // the constructor with a length, because a plain literal would end at it.
    struct Case { std::string in, out; } cases[] = {
        {"aZ09~-_.", "aZ09~-_."},
        {"ab+cd/ef==", "ab%2Bcd%2Fef%3D%3D"},
        {"a b", "a%20b"},
        {"\xC3\xA9", "%C3%A9"},
        {std::string("\0", 1), "%00"},
    };
    for (const auto& c : cases) EXPECT_EQ(urlencode(c.in), c.out) << c.in;
    // Two digits come out even for small values, and 0xFF must not pick up sign bits where char is
    // signed.
    EXPECT_EQ(char2hex('\x0A'), "0A");
    EXPECT_EQ(char2hex('\xFF'), "FF");
}

TEST(Base64, EncodesRfc4648Vectors) {
    // Lengths 0 to 6 cover each remainder modulo 3: one byte left over gives two '=', two give
    // one, none gives no padding.
    struct Case { const char* in; const char* out; } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        std::string in = c.in;
        EXPECT_EQ(base64_encode(reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned>(in.size())),
                  c.out)
            << c.in;
        EXPECT_EQ(base64_decode(c.out), in) << c.out;
    }
}

// Missing padding is accepted: "Zg" carries 12 bits, enough for one byte with 4 bits dropped,
// while "Z" has only 6 bits and yields nothing.
TEST(Base64, DecodeStopsAtPaddingOrForeignCharacter) {
    EXPECT_EQ(base64_decode("Zm9v!Zm9v"), "foo");
    EXPECT_EQ(base64_decode("Zm8=Zm9v"), "fo");
    EXPECT_EQ(base64_decode("Zg"), "f");
    EXPECT_EQ(base64_decode("Z"), "");
}

TEST(Timestamp, PrintsUtcWithUnpaddedTime) {
    // Month and day keep two digits but hours, minutes and seconds do not. The last two rows are
    // one second apart and cross the year.
    struct Case { time_t at; const char* text; } cases[] = {
        {1488531900, "2017-03-03T9:5:0.000Z"},
        {1514764799, "2017-12-31T23:59:59.000Z"},
        {1514764800, "2018-01-01T0:0:0.000Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatUTCTimestamp(c.at), c.text);
    engine::Clock::setFixed(1488531900);
    EXPECT_EQ(getODataUTCDateFilter(), "2017-03-03T9:5:0.000Z");
    engine::Clock::useSystem();
}

// An HMAC-SHA1 digest has 20 bytes, which makes 28 Base64 characters ending in one '='. That sign
// is escaped as %3D, so the result has 30 characters.
TEST(LoginSignature, IsPercentEncodedBase64OfHmac) {
    // Expected values from an independent HMAC-SHA1 implementation.
    EXPECT_EQ(buildLoginSignature("2017-03-03T9:5:0.000Z", "alice", ""), "WVl9Rcc1Gqdy3fG4MWH2XqCw4QQ%3D");
    EXPECT_EQ(buildLoginSignature("2017-03-03T9:5:0.000Z", "alice", "k3y"), "VZYlm9qr0dGqecmpNpu90RoQXnY%3D");
}

TEST(Timestamp, TraceLineGoesToStandardOutput) {
    engine::Clock::setFixed(1488531900);
    // Capturing has to start before the trace call, and the fixed clock makes the printed prefix
    // predictable.
    testing::internal::CaptureStdout();
    roomTrace("hello");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "RoomClient:2017-03-03T9:5:0.000Z:hello\n");
    engine::Clock::useSystem();
}
