#include "server/signature.h"

#include <gtest/gtest.h>

#include <string>

using namespace gridlark::server;

TEST(LoginTimestamp, ParsesTheUnpaddedTimeForm) {
    // An optional keeps a refused text apart from the epoch, whose valid result is 0.
    struct Case { const char* text; std::optional<int64_t> seconds; };
    const Case cases[] = {
        {"1970-01-01T0:0:0.000Z", 0},
        {"2017-03-03T9:5:0.000Z", 1488531900},
        {"2016-12-31T23:59:59.000Z", 1483228799},
        {"2017-03-03T09:05:00.000Z", 1488531900},
        {"2017-3-03T9:5:0.000Z", 1488531900},
        {"2017-03-03T9:5:0Z", std::nullopt},
        {"2017-13-03T9:5:0.000Z", std::nullopt},
        {"garbage", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseLoginTimestamp(c.text), c.seconds) << c.text;
}

TEST(LoginSignature, VerifiesKeyUserAndTimeWindow) {
    const std::string ts = "2017-03-03T9:5:0.000Z";
    const int64_t when = 1488531900;
    std::string sig = loginSignature("secret", ts, "alice");
    // HMAC-SHA1 gives 20 bytes, so 28 Base64 characters; the one "=" grows to three characters,
    // making 30. A '+' or '/' would add two more each, so the size fits this fixed input only.
    EXPECT_EQ(sig.size(), 28u + 2 * 1);  // 27 Base64 characters and "=" as %3D
    EXPECT_NE(sig.find("%3D"), std::string::npos);
    struct Case { const char* id; std::string key, user, sig; int64_t now; bool ok; };
    // The window of 300 s reaches both ways from the signed time: 299 s passes, while 301 s late
    // or early fails.
    const Case cases[] = {
        {"good", "secret", "alice", sig, when, true},
        {"clock ahead 299 s", "secret", "alice", sig, when + 299, true},
        {"too old", "secret", "alice", sig, when + 301, false},
        {"from the future", "secret", "alice", sig, when - 301, false},
        {"other key", "Secret", "alice", sig, when, false},
        {"other user", "secret", "bob", sig, when, false},
        {"truncated", "secret", "alice", sig.substr(0, 20), when, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verifyLoginSignature(c.key, ts, c.user, c.sig, c.now, 300), c.ok) << c.id;
}
