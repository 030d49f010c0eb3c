// The WebSocket upgrade request read and answered, without a socket.
#include "server/ws_handshake.h"

#include <gtest/gtest.h>

using gridlark::server::kMaxHandshakeBytes;
using gridlark::server::readWsHandshake;
using gridlark::server::WsHandshake;

namespace {

std::string request(const std::string& headers) { return "GET /play HTTP/1.1\r\nHost: example\r\n" + headers + "\r\n"; }

const std::string kGood = "Upgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";

}  // namespace

TEST(WsHandshakeTest, AcceptsABrowsersUpgradeWithTheKnownAnswer) {
    std::string text = request(kGood) + "\x82\x80";  // frame bytes may follow in the same read
    WsHandshake h = readWsHandshake(text);
    ASSERT_EQ(h.state, WsHandshake::State::Accepted) << h.error;
    EXPECT_EQ(h.consumed, text.size() - 2);
    EXPECT_EQ(h.answer.rfind("HTTP/1.1 101 Switching Protocols\r\n", 0), 0u);
    EXPECT_NE(h.answer.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos);
}

TEST(WsHandshakeTest, WaitsForTheBlankLineAndRefusesWhatIsNoUpgrade) {
    EXPECT_EQ(readWsHandshake(request(kGood).substr(0, 40)).state, WsHandshake::State::Incomplete);
    struct Case {
        const char* id;
        std::string text;
        const char* status;
    };
    const Case cases[] = {
        {"a POST", "POST / HTTP/1.1\r\n" + kGood + "\r\n", "400"},
        {"plain HTTP", request(""), "400"},
        {"no Connection: Upgrade", request("Upgrade: websocket\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                           "Sec-WebSocket-Version: 13\r\n"), "400"},
        {"version 8", request("Upgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 8\r\n"), "426"},
        {"a short key", request("Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: abc==\r\n"
                                "Sec-WebSocket-Version: 13\r\n"), "400"},
        {"no blank line within the limit", "GET / HTTP/1.1\r\n" + std::string(kMaxHandshakeBytes, 'x'), "431"},
    };
    for (const Case& c : cases) {
        WsHandshake h = readWsHandshake(c.text);
        EXPECT_EQ(h.state, WsHandshake::State::Refused) << c.id;
        EXPECT_EQ(h.answer.substr(9, 3), c.status) << c.id;
    }
}
