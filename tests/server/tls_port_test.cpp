// The TLS port against the real server: a TLS player and a plain TCP player in one game, the
// refusals at start, and what is no TLS or never finishes its handshake; with a certificate the
// WebSocket port takes wss:// beside ws://.
#include "raw_client.h"
#include "room_helpers.h"
#include "server_process.h"
#include "tls_bridge.h"
#include "ws_client.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace servertest;

namespace {

struct Keys {
    std::string folder = std::filesystem::temp_directory_path() / ("gridlark-tls-port-" + std::to_string(::getpid()));
    commontest::TestCertificates trusted = commontest::makeTestCertificates(folder + "/trusted");
    commontest::TestCertificates other = commontest::makeTestCertificates(folder + "/other");
    ~Keys() { std::filesystem::remove_all(folder); }
};

const Keys& keys() {
    static Keys made;
    return made;
}

std::vector<std::string> tlsArgs(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--tls-port", "0", "--tls-cert", keys().trusted.certFile, "--tls-key",
                                  keys().trusted.keyFile, "--idle-timeout", "1", "--turn-time", "20"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The TLS port from the line the server prints before "listening on".
int tlsPortOf(const ServerProcess& server) {
    std::string log = server.log();
    size_t at = log.find("TLS on ");
    if (at == std::string::npos) return 0;
    return std::atoi(log.c_str() + log.rfind(':', log.find('\n', at)) + 1);
}

}  // namespace

TEST(TlsPort, ATlsPlayerAndAPlainPlayerPlayInOneRoom) {
    ServerProcess server(tlsArgs());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_GT(tlsPortOf(server), 0) << server.log();
    TlsBridge bridge(tlsPortOf(server), keys().trusted.caFile);
    Player secure = registerPlayer(bridge.port(), "Secure");
    ASSERT_TRUE(secure->connected() && secure->session > 0) << server.log();
    Player plain = registerPlayer(server.port(), "Plain");
    std::vector<RawClient*> both = {secure.get(), plain.get()};
    std::string roomId = seatPlayers(both, 2);
    startGame(both, roomId);
    EXPECT_GE(playToTheEnd(both, roomId), 0);
    EXPECT_NE(server.log().find("(TLS)"), std::string::npos);
}

TEST(TlsPort, WhatIsNoTlsOrNeverFinishesItsHandshakeIsClosed) {
    ServerProcess server(tlsArgs({"--port", "none"}));
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_EQ(server.port(), tlsPortOf(server)) << "without a plain port the listening line names the TLS one";
    RawClient plain(server.port());
    plain.sendLogin(loginJson("Plain", true));
    EXPECT_TRUE(plain.closedByServer(2000));
    EXPECT_FALSE(plain.loginAnswer);
    RawClient silent(server.port());
    silent.sendRaw("\x16\x03\x01");  // the start of a handshake record, and then nothing
    EXPECT_TRUE(silent.closedByServer(5000)) << "held past --idle-timeout";
    // An authority the client trusts that never signed the server's certificate: no login gets through.
    TlsBridge doubting(server.port(), keys().other.caFile);
    RawClient behind(doubting.port());
    behind.sendLogin(loginJson("Doubting", true));
    EXPECT_TRUE(behind.closedByServer(5000));
    EXPECT_FALSE(behind.loginAnswer);
}

// A browser on a page served over https must use wss://, one on http may use ws://: with a
// certificate the WebSocket port takes both, told apart by the first byte.
TEST(TlsPort, TheWebSocketPortTakesWssAndWsWithACertificate) {
    ServerProcess server(tlsArgs({"--ws-port", "0"}));
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_GT(server.wsPort(), 0) << server.log();
    TlsBridge sealed(server.wsPort(), keys().trusted.caFile);
    WsBridge secureWeb(sealed.port());
    WsBridge plainWeb(server.wsPort());
    Player secure = registerPlayer(secureWeb.port(), "Sealed");
    ASSERT_TRUE(secure->connected() && secure->session > 0) << server.log();
    Player plain = registerPlayer(plainWeb.port(), "Open");
    ASSERT_TRUE(plain->connected() && plain->session > 0) << server.log();
    std::vector<RawClient*> both = {secure.get(), plain.get()};
    std::string roomId = seatPlayers(both, 2);
    startGame(both, roomId);
    EXPECT_GE(playToTheEnd(both, roomId), 0);
    EXPECT_NE(server.log().find("WebSocket over TLS"), std::string::npos) << server.log();

    // A client that does not trust the certificate gets no login through; half a handshake
    // record is held no longer than any silent connection; records that are no TLS end it.
    TlsBridge doubting(server.wsPort(), keys().other.caFile);
    WsBridge doubtingWeb(doubting.port());
    RawClient behind(doubtingWeb.port());
    behind.sendLogin(loginJson("Doubting", true));
    EXPECT_TRUE(behind.closedByServer(5000));
    EXPECT_FALSE(behind.loginAnswer);
    RawClient silent(server.wsPort());
    silent.sendRaw("\x16\x03\x01");
    EXPECT_TRUE(silent.closedByServer(5000)) << "held past --idle-timeout";
    RawClient garbled(server.wsPort());
    garbled.sendRaw(std::string("\x16\x03\x01\x00\x05hello", 10));
    EXPECT_TRUE(garbled.closedByServer(5000));
}

// Whether a login through a bridge that trusts `caFile` is answered.
bool logsInTrusting(int tlsPort, const std::string& caFile, const std::string& name) {
    TlsBridge bridge(tlsPort, caFile);
    RawClient client(bridge.port());
    client.sendLogin(loginJson(name, true));
    std::optional<Message> answer = client.waitFor('1', 0, 3000);
    return answer && answer->result == 0;
}

TEST(TlsPort, SighupTakesARenewedCertificateForNewConnectionsAndKeepsOneThatDoesNotServe) {
    const std::string dir = keys().folder + "/renewed";
    std::filesystem::create_directories(dir);
    const auto copy = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(keys().trusted.certFile, dir + "/cert.pem", copy);
    std::filesystem::copy_file(keys().trusted.keyFile, dir + "/key.pem", copy);
    ServerProcess server({"--tls-port", "0", "--tls-cert", dir + "/cert.pem", "--tls-key", dir + "/key.pem"});
    ASSERT_TRUE(server.start()) << server.log();
    const int port = tlsPortOf(server);
    ASSERT_TRUE(logsInTrusting(port, keys().trusted.caFile, "Before"));

    std::filesystem::copy_file(keys().other.certFile, dir + "/cert.pem", copy);
    std::filesystem::copy_file(keys().other.keyFile, dir + "/key.pem", copy);
    kill(server.pid(), SIGHUP);
    ASSERT_TRUE(server.waitForLogText("the TLS certificate and key were read again")) << server.log();
    EXPECT_TRUE(logsInTrusting(port, keys().other.caFile, "Renewed"));
    EXPECT_FALSE(logsInTrusting(port, keys().trusted.caFile, "Stale"));

    std::ofstream(dir + "/key.pem", std::ios::trunc) << "half a file";
    kill(server.pid(), SIGHUP);
    ASSERT_TRUE(server.waitForLogText("the certificate in use is kept")) << server.log();
    EXPECT_TRUE(logsInTrusting(port, keys().other.caFile, "Kept"));
}

TEST(TlsPort, ABadTlsSetupStopsTheStartWithItsReason) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--tls-port", "0", "--tls-cert", "/nonexistent/cert.pem", "--tls-key", keys().trusted.keyFile}, 1,
         "/nonexistent/cert.pem"},
        {{"--tls-port", "0", "--tls-cert", keys().trusted.certFile, "--tls-key", keys().other.keyFile}, 1,
         "cannot use the TLS key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        ServerProcess server(c.args);
        EXPECT_FALSE(server.start());
        std::optional<int> status = server.exited(5000);
        ASSERT_TRUE(status);
        EXPECT_EQ(WEXITSTATUS(*status), c.status);
        EXPECT_NE(server.log().find(c.says), std::string::npos) << server.log();
    }
}
