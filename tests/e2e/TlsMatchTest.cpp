// The game link over TLS: copies of the real gridlark program play a whole game with a server
// that takes TLS only and checks login signatures; a copy that cannot trust the server's
// certificate, and one that speaks no TLS, never log in.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "Fleet.h"
#include "MatchPlay.h"
#include "TestCertificates.h"
#include "match/MatchEvents.h"

namespace e2etest {
namespace {

using namespace std::chrono_literals;

DeviceOptions tlsGuest(const std::string& caFile) {
    DeviceOptions o;
    o.realGame = true;
    o.tls = true;
    o.tlsCaFile = caFile;
    return o;
}

class TlsMatch : public ::testing::Test {
protected:
    TlsMatch()
        : trusted(commontest::makeTestCertificates(keys.path() + "/trusted")),
          stranger(commontest::makeTestCertificates(keys.path() + "/stranger")) {
        std::ofstream(secret) << "a-login-secret\n";
    }

    // A server that takes TLS only (--port none), with its certificate and a login secret.
    std::vector<std::string> tlsOnly() const {
        return {"--port", "none", "--tls-port", "0", "--tls-cert", trusted.certFile, "--tls-key", trusted.keyFile,
                "--secret-file", secret};
    }

    TempDir keys;
    commontest::TestCertificates trusted, stranger;
    const std::string secret = keys.path() + "/login.secret";
    TempDir dirs[3];
};

TEST_F(TlsMatch, TwoCopiesPlayAWholeGameOverTlsWithASecretOnTheServer) {
    RoomServer server(10, "127.0.0.1", 0, tlsOnly());
    ASSERT_TRUE(server.ok()) << server.process().errorText();
    DeviceOptions signing = tlsGuest(trusted.caFile);
    signing.loginSecretFile = secret;
    Device ana(server, signing, dirs[0].path());
    ASSERT_TRUE(ana.waitForEvent(gridlark::events::kRoomJoined, 30s, {{"seat", "0"}})) << story(ana);
    Device ben(server, signing, dirs[1].path());
    ASSERT_TRUE(payAndPlayOut(ana, ben));
    EXPECT_EQ(ana.quit(), 0);
    EXPECT_EQ(ben.quit(), 0);
    EXPECT_EQ(ana.settings()["servertls"], "true");
}

TEST_F(TlsMatch, CopiesThatCannotTrustTheServerOrSpeakNoTlsNeverLogIn) {
    RoomServer server(10, "127.0.0.1", 0, tlsOnly());
    ASSERT_TRUE(server.ok()) << server.process().errorText();
    DeviceOptions doubting = tlsGuest(stranger.caFile);  // its authority never signed the server's certificate
    doubting.loginSecretFile = secret;
    DeviceOptions plain;
    plain.realGame = true;
    plain.loginSecretFile = secret;
    for (const DeviceOptions& options : {doubting, plain}) {
        SCOPED_TRACE(options.tls ? "an untrusted certificate" : "no TLS");
        Device copy(server, options, dirs[2].path());
        copy.send("expect-text Connection to the server is failed. timeout 15");
        EXPECT_EQ(copy.quit(), 0) << copy.log();
        for (const Event& e : copy.events().all()) EXPECT_NE(e.name, gridlark::events::kRoomJoined);
    }
}

}  // namespace
}  // namespace e2etest
