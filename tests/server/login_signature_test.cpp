// With a secret key, a login signature proves a login was made by a copy of the game just now:
// one seen already is refused for any other login, though the same device may use it again.
#include "room_helpers.h"
#include "server/signature.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace servertest;

namespace {

const char* kSecret = "test-login-secret";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// A login of the helpers' form, signed for `name` at `timestamp`.
std::string signedLogin(std::string json, const std::string& timestamp, const std::string& signature) {
    json = replaced(json, "\"2017-03-03T9:5:0.000Z\"", "\"" + timestamp + "\"");
    return replaced(json, "\"playersignature\":\"x\"", "\"playersignature\":\"" + signature + "\"");
}

int loginResult(int port, const std::string& json, std::string* playerId = nullptr) {
    RawClient c(port);
    c.sendLogin(json);
    auto answer = c.waitFor('1', 0);
    if (!answer) return -1;
    if (playerId && answer->result == 0) *playerId = answer->str("playerid");
    return answer->result;
}

}  // namespace

TEST(LoginSignatureTest, ASignatureSeenAlreadyServesNoOtherLogin) {
    ServerProcess server{{"--signature-grace", "0"}, "", {std::string("GRIDLARK_SERVER_SECRET=") + kSecret}};
    ASSERT_TRUE(server.start()) << server.log();
    const std::string ts = loginTimestampNow();
    const std::string sig = gridlark::server::loginSignature(kSecret, ts, "Ann");
    const std::string annToken = "ann-device";
    std::string annId;
    ASSERT_EQ(loginResult(server.port(), signedLogin(loginJson("Ann", true, "", 0, 50000, &annToken), ts, sig), &annId), 0)
        << server.log();

    const std::string otherToken = "other-device";
    struct Case {
        const char* what;
        std::string json;
        int result;
    };
    const Case cases[] = {
        {"a registration of another device", loginJson("Ann", true, "", 0, 50000, &otherToken), 3},
        {"a login of the same account from another device", loginJson("Ann", false, annId, 0, 50000, &otherToken), 3},
        {"the same device connecting again", loginJson("Ann", false, annId, 0, 50000, &annToken), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loginResult(server.port(), signedLogin(c.json, ts, sig)), c.result);
    }
    const std::string fresh = gridlark::server::loginSignature(kSecret, ts, "Bob");
    EXPECT_EQ(loginResult(server.port(), signedLogin(loginJson("Bob", true, "", 0, 50000, &otherToken), ts, fresh)), 0)
        << "a signature of its own is taken";
}
