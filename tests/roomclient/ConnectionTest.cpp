// Connection lifecycle against a scripted peer on loopback: the login bytes and answer, refusals,
// failure reports (each exactly once), recovery, the host look-up, and abandoning a running
// connection thread.
#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "HttpPeer.h"
#include "roomclient/HostLookup.h"

using namespace GridlarkGame;
using namespace roomclienttest;

namespace {

using Calls = std::vector<std::string>;

// Runs the real room client against a loopback peer that each test scripts step by step, and
// judges it by the bytes the peer reads and the calls the listener records. The usual path is
// connect, accept, read the login frame, send an answer, then pump frames until the report
// arrives. Frames are needed because the connection is opened on its own thread while its results
// are reported from the main loop. The session id and recovery allowance are globals that decide
// how a loss is reported, so tests that loop over cases set or clear them by hand.
std::string loginJson(bool registration, int recovery = 0) {
    // The text is compared byte for byte, so the order of members counts, and the timestamp holds
    // only under the pinned clock. A registration differs in two ways: the flag is 1 and there is
    // no playerid. The signature is the same for both.
    return std::string(R"({"userName":"alice","playertimestamp":"2017-03-03T9:5:0.000Z","playername":"alice",)") +
           (registration ? R"("isRegistration":1,)" : R"("isRegistration":0,"playerid":"acc-7",)") +
           R"("isGuest":0,"playerfacebookid":"fb-1","playerimageurl":"http://img/a.png",)"
           R"("playersignature":"WVl9Rcc1Gqdy3fG4MWH2XqCw4QQ%3D","playerscore":1500,"playerkeepalive":6,)"
           R"("playerrecoverytime":)" + std::to_string(recovery) +
           R"(,"playerlinecolor":"#FFFFFF","playergameplayed":12,"playergamewin":5,"playeractive":0,)"
           R"("playervirtual":0,"playerdevicetoken":"tok","playergametitle":"gridlark","playergamedesc":"",)"
           R"("playergamepackage":"com.vexmoor.zone","playergameplatform":"IOS","playergameversion":"1.2"})";
}

// The answer to a login of the account acc-7, and to a registration (a new id).
const std::string kLoginAnswer =
    R"(1000{"playersessionid":42,"playerid":"acc-7","playername":"Alice","playerscore":2500,)"
    R"("playerimageurl":"img","playergameplayed":13,"playergamewin":6,"playerfacebookid":"fb-1","playervirtual":0})";
const std::string kRegistrationAnswer =
    R"(1000{"playersessionid":42,"playerid":"acc-9","playername":"Alice","playerscore":2500,)"
    R"("playerimageurl":"img","playergameplayed":0,"playergamewin":0,"playerfacebookid":"fb-1","playervirtual":0})";

class Connection : public ClientHarness {
protected:
    // A few more frames must not bring a second report.
    void settle() {
        // At 1/60 s a frame this is about a third of a second of engine time, which the login
        // timeout test has to allow for.
        for (int i = 0; i < 20; ++i) frame();
    }
};

}  // namespace

TEST_F(Connection, LoginFrameIsFourZerosAndTheMembersInOrder) {
    connectAlice();
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.readLoginFrame(), "0000" + loginJson(false));
}

TEST_F(Connection, RegistrationLoginCarriesNoPlayerId) {
    connectAlice(true);
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.readLoginFrame(), "0000" + loginJson(true));
}

TEST_F(Connection, LoginAnswerIsStoredBeforeOnConnectDone) {
    std::string seen;
    listener.hook = [&](const std::string& call) {
        if (call == "onConnectDone 0")
            seen = std::to_string(session().RoomSessionID) + " " + session().accountID + " " +
                   session().playerref.name + " " + std::to_string(session().playerref.score) + " " +
                   std::to_string(session().playerref.gamesPlayed);
    };
    connectAlice();
    EXPECT_EQ(client->getConnectionState(), STATE_CONNECTING);
    ASSERT_TRUE(peer.accept());
    peer.readLoginFrame();
    peer.send(kLoginAnswer);
    ASSERT_TRUE(pumpUntilCalls(1));
    EXPECT_EQ(listener.calls, (Calls{"onConnectDone 0"}));
    EXPECT_EQ(seen, "42 acc-7 Alice 2500 13");
    EXPECT_EQ(client->getConnectionState(), STATE_CONNECTED);
    EXPECT_TRUE(logged("account id from server:- acc-7 and the score is :- 2500"));
}

TEST_F(Connection, LoginAnswerSplitOverReadsIsHandledOnce) {
    connectAlice();
    ASSERT_TRUE(peer.accept());
    peer.readLoginFrame();
    // The first 30 bytes are the four leading characters and 26 of the object, ending inside the
    // playerid key, so nothing can be parsed yet.
    peer.send(kLoginAnswer.substr(0, 30));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(listener.calls.empty());
    // The rest of the answer arrives together with a whole second message, so the client has to
    // join the first and also split off the second, keeping their order.
    peer.send(kLoginAnswer.substr(30) + R"(280?{"movedata":"H-0-0"})");
    ASSERT_TRUE(pumpUntilCalls(2));
    settle();
    EXPECT_EQ(listener.calls, (Calls{"onConnectDone 0", "onMoveCompleted H-0-0"}));
}

TEST_F(Connection, FailedLoginReportsTheServerCodeAndLeavesNoSocket) {
    connectAlice();
    ASSERT_TRUE(peer.accept());
    peer.readLoginFrame();
    peer.send("1030{}");
    ASSERT_TRUE(pumpUntilCalls(1));
    EXPECT_EQ(listener.calls, (Calls{"onConnectDone 3"}));
    EXPECT_FALSE(client->hasSocket());
    EXPECT_EQ(client->getConnectionState(), STATE_DISCONNECTED);
}

TEST_F(Connection, ConnectIsRefusedWithFour) {
    client->connect("", "", "", 0, "", false, false, 0, 0, 0, "", "");
    EXPECT_EQ(listener.calls, (Calls{"onConnectDone 4"})) << "empty user name, answered before connect returns";
    EXPECT_FALSE(peer.accept(50)) << "no connection attempt";

    connectAlice();
    // The second call is refused at once but leaves the first attempt running, and the peer
    // accepts that one below.
    connectAlice();
    EXPECT_EQ(listener.calls, (Calls{"onConnectDone 4", "onConnectDone 4"})) << "a connection is being opened";

    ASSERT_TRUE(peer.accept());
    peer.readLoginFrame();
    peer.send(kLoginAnswer);
    // Calls are not cleared in this test, so the successful login is the third, after two
    // refusals.
    ASSERT_TRUE(pumpUntilCalls(3));
    connectAlice();
    EXPECT_EQ(listener.calls.back(), "onConnectDone 4") << "a socket is already open";
    EXPECT_FALSE(peer.accept(50));
}

TEST_F(Connection, RefusedTcpConnectIsReportedOnce) {
    struct Case { const char* id; int session; int allowance; int result; int sessionAfter; } cases[] = {
        {"no session", 0, 60, 5, 0},
        {"no allowance", 42, 0, 5, 0},
        {"recoverable", 42, 60, 10, 42},
    };
    peer.stopListening();
    for (const auto& c : cases) {
        listener.calls.clear();
        session().RoomSessionID = c.session;
        client->setRecoveryAllowance(c.allowance);
        connectAlice();
        ASSERT_TRUE(pumpUntilCalls(1)) << c.id;
        settle();
        EXPECT_EQ(listener.calls, (Calls{"onConnectDone " + std::to_string(c.result)})) << c.id;
        EXPECT_EQ(session().RoomSessionID, c.sessionAfter) << c.id;
        EXPECT_EQ(client->getConnectionState(), STATE_DISCONNECTED) << c.id;
    }
}

TEST_F(Connection, PeerClosingMidSessionIsReportedOnce) {
    struct Case { const char* id; int allowance; int result; } cases[] = {{"recoverable", 60, 10}, {"not", 0, 5}};
    for (const auto& c : cases) {
        client->setRecoveryAllowance(c.allowance);
        logIn();
        peer.closeConnection();
        ASSERT_TRUE(pumpUntilCalls(1)) << c.id;
        settle();
        EXPECT_EQ(listener.calls, (Calls{"onConnectDone " + std::to_string(c.result)})) << c.id;
        EXPECT_FALSE(client->hasSocket()) << c.id;
        listener.calls.clear();
        session().RoomSessionID = 0;
    }
}

TEST_F(Connection, UnreadableServerDataIsALostConnection) {
    logIn();
    // A login answer whose body is a string and not an object. The allowance is still 0 from the
    // harness, so the loss is reported as 5 and not 10.
    peer.send("1005\"no object\"");
    ASSERT_TRUE(pumpUntilCalls(1));
    settle();
    EXPECT_EQ(listener.calls, (Calls{"onConnectDone 5"}));
    EXPECT_FALSE(client->hasSocket());
    EXPECT_TRUE(peer.readExactly(1, 2000).empty()) << "the client closed its end";
}

TEST_F(Connection, RecoveryLogsInAgainAndReportsNine) {
    client->setRecoveryAllowance(60);
    connectAlice();
    ASSERT_TRUE(peer.accept());
    peer.readLoginFrame();
    peer.send(kLoginAnswer);
    ASSERT_TRUE(pumpUntilCalls(1));
    listener.calls.clear();
    peer.closeConnection();
    ASSERT_TRUE(pumpUntilCalls(1));
    ASSERT_EQ(listener.calls.back(), "onConnectDone 10");
    client->recoverConnection();
    EXPECT_EQ(client->getConnectionState(), STATE_RECOVERING);
    ASSERT_TRUE(peer.accept());
    std::string again = loginJson(false, 60);
    again.replace(again.find("1500"), 4, "2500");  // the score the server gave
    EXPECT_EQ(peer.readLoginFrame(), "0000" + again) << "the same player logs in again";
    peer.send(kLoginAnswer);
    ASSERT_TRUE(pumpUntilCalls(2));
    EXPECT_EQ(listener.calls.back(), "onConnectDone 9");
}

// After a fee was paid the recovery reports the wallet as it is now, not the score of the last
// login answer (which would overwrite the fee the server stored); a refund in an answer is
// taken once.
TEST_F(Connection, ARecoveryReportsTheWalletAsItIsAndARefundIsTakenOnce) {
    client->setRecoveryAllowance(60);
    connectAlice();
    ASSERT_TRUE(peer.accept());
    peer.readLoginFrame();
    std::string withRefund = kLoginAnswer;
    withRefund.insert(withRefund.size() - 1, R"(,"playerrefund":2000)");
    peer.send(withRefund);
    ASSERT_TRUE(pumpUntilCalls(1));
    EXPECT_EQ(client->takeRefund(), 2000);
    EXPECT_EQ(client->takeRefund(), 0) << "the refund was handed out twice";
    client->setWallet(1500);  // 2500, a 1000 fee paid
    peer.closeConnection();
    ASSERT_TRUE(pumpUntilCalls(2));
    client->recoverConnection();
    ASSERT_TRUE(peer.accept());
    const std::string again = peer.readLoginFrame();
    EXPECT_NE(again.find(R"("playerscore":1500,)"), std::string::npos) << again;
    peer.send(kLoginAnswer);
    ASSERT_TRUE(pumpUntilCalls(3));
    EXPECT_EQ(client->takeRefund(), 0) << "an answer without the member returns nothing";
}

TEST_F(Connection, RecoveryAfterARegistrationNamesTheNewAccount) {
    client->setRecoveryAllowance(60);
    connectAlice(true);
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.readLoginFrame(), "0000" + loginJson(true, 60));
    peer.send(kRegistrationAnswer);
    ASSERT_TRUE(pumpUntilCalls(1));
    peer.closeConnection();
    ASSERT_TRUE(pumpUntilCalls(2));
    client->recoverConnection();
    ASSERT_TRUE(peer.accept());
    const std::string again = peer.readLoginFrame();
    EXPECT_NE(again.find(R"("isRegistration":0,"playerid":"acc-9",)"), std::string::npos)
        << "a registered player comes back as itself, not as a new account: " << again;
    EXPECT_NE(again.find(R"("playerdevicetoken":"tok")"), std::string::npos) << again;
}

// The login went out and the server took the connection but never answers.
TEST_F(Connection, LoginAnswerThatNeverComesEndsTheAttempt) {
    struct Case { const char* id; bool recovering; const char* report; } cases[] = {
        {"first login", false, "onConnectDone 5"},
        {"recovery", true, "onConnectDone 10"},
    };
    for (const auto& c : cases) {
        listener.calls.clear();
        client->setRecoveryAllowance(60);
        if (c.recovering) {
            logIn();
            peer.closeConnection();
            ASSERT_TRUE(pumpUntilCalls(1)) << c.id;
            listener.calls.clear();
            client->recoverConnection();
        } else {
            connectAlice();
        }
        ASSERT_TRUE(peer.accept()) << c.id;
        peer.readLoginFrame();
        ASSERT_TRUE(pumpUntil([&] { return client->hasSocket(); })) << c.id;
        engine::Director::getInstance()->mainLoop(kLoginAnswerTimeoutSeconds - 1);
        settle();
        EXPECT_TRUE(listener.calls.empty()) << c.id << ": still inside the wait";
        engine::Director::getInstance()->mainLoop(1.5f);
        settle();
        EXPECT_EQ(listener.calls, (Calls{c.report})) << c.id;
        EXPECT_FALSE(client->hasSocket()) << c.id;
        EXPECT_TRUE(peer.readExactly(1, 2000).empty()) << c.id << ": the client closed its end";
        peer.closeConnection();
        session().RoomSessionID = 0;
    }
}

TEST_F(Connection, FailedRecoveryIsReportedOnce) {
    client->setRecoveryAllowance(60);
    logIn();
    peer.closeConnection();
    peer.stopListening();
    ASSERT_TRUE(pumpUntilCalls(1));
    client->recoverConnection();
    ASSERT_TRUE(pumpUntilCalls(2));
    settle();
    EXPECT_EQ(listener.calls, (Calls{"onConnectDone 10", "onConnectDone 10"}));
}

TEST_F(Connection, RecoveryAfterDisconnectIsRefused) {
    logIn();
    client->disconnect();
    EXPECT_EQ(listener.calls, (Calls{"onDisconnectDone 0"}));
    EXPECT_EQ(session().RoomSessionID, 0);
    client->recoverConnection();
    EXPECT_EQ(listener.calls.back(), "onConnectDone 4");
}

TEST_F(Connection, DisconnectWhileConnectingAbandonsTheAttempt) {
    connectAlice();
    // No frame has run since connect, so the main loop has not yet taken over the result of the
    // connection thread.
    client->disconnect();
    EXPECT_EQ(listener.calls, (Calls{"onDisconnectDone 0"}));
    ASSERT_TRUE(peer.accept());
    peer.readLoginFrame();
    // A valid answer is sent on purpose: even a login that would have succeeded must bring no
    // onConnectDone after the disconnect.
    peer.send(kLoginAnswer);
    EXPECT_TRUE(peer.readExactly(1, 3000).empty()) << "the abandoned connection is closed";
    settle();
    EXPECT_EQ(listener.calls, (Calls{"onDisconnectDone 0"}));
    EXPECT_EQ(client->getConnectionState(), STATE_DISCONNECTED);
}

TEST_F(Connection, TerminateWhileConnectingLeavesTheThreadSafe) {
    connectAlice();
    // The harness's client pointer is stale after this and must not be used. TearDown calls
    // terminate a second time, so that call has to cope with no instance.
    Client::terminate();
    ASSERT_TRUE(peer.accept());
    peer.readLoginFrame();
    EXPECT_TRUE(peer.readExactly(1, 3000).empty()) << "the thread closed its connection";
}

TEST_F(Connection, LookUpMovesTheHost) {
    HttpPeer http(200, R"({"address":"127.0.0.1","other":1})");
    // An empty host makes connect ask the look-up address first; the port set here is still the
    // one used for the connection.
    client->setServerAddress("", peer.port());
    client->setLookupUrl(http.url());
    // The plus and the slash would change meaning in a query, so the request must carry them
    // escaped, as %2B and %2F.
    client->setApiKey("k+y/1");
    connectAlice();
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.readLoginFrame(), "0000" + loginJson(false));
    // The peer can read the login before the main loop has taken over the connection, so the host
    // is checked only once the client holds the socket.
    ASSERT_TRUE(pumpUntil([&] { return client->hasSocket(); }));
    EXPECT_EQ(client->getHost(), "127.0.0.1");
    EXPECT_EQ(http.requestLine(), "GET /lookup?api=k%2By%2F1 HTTP/1.1");
}

TEST_F(Connection, ALookedUpPortIsUsedInsteadOfServerport) {
    // The configured port is one nothing listens on: only the answer's port reaches the peer.
    HttpPeer http(200, R"({"address":"127.0.0.1","port":)" + std::to_string(peer.port()) + "}");
    client->setServerAddress("", 1);
    client->setLookupUrl(http.url());
    connectAlice();
    ASSERT_TRUE(peer.accept()) << "the answer's port was not used";
    EXPECT_EQ(peer.readLoginFrame(), "0000" + loginJson(false));
    ASSERT_TRUE(pumpUntil([&] { return client->hasSocket(); }));
    EXPECT_EQ(client->getHost(), "127.0.0.1");
    EXPECT_EQ(client->getPort(), peer.port()) << "a recovery goes back to this port";
}

TEST(LookUpAnswer, ThePortIsTheSecondMemberOrNone) {
    struct Case {
        const char* body;
        int port;
    } cases[] = {
        {R"({"address":"10.0.0.2","port":3001})", 3001},
        {R"({ "address" : "10.0.0.2" , "port" : 65535 })", 65535},
        {R"({"address":"10.0.0.2"})", 0},  // a look-up of before: serverport
        {R"({"address":"10.0.0.2","port":0})", 0},
        {R"({"address":"10.0.0.2","port":65536})", 0},
        {R"({"address":"10.0.0.2","port":"3001"})", 0},
        {R"({"address":"10.0.0.2","port":-3})", 0},
        {R"({"address":"10.0.0.2","port":30.5})", 0},
        {R"({"address":"10.0.0.2","port":99999999999})", 0},
        {R"({"port":3001,"address":"10.0.0.2"})", 0},
        {R"({"address":"10.0.0.2","other":1,"port":3001})", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GridlarkGame::secondMemberPort(c.body), c.port) << c.body;
    EXPECT_EQ(GridlarkGame::firstMemberString(R"({"address":"10.0.0.2","port":3001})", "address"), "10.0.0.2");
}

// A look-up's "tlsport" may follow any of the members a look-up names; only a port number counts.
TEST(LookUpAnswer, TheTlsPortIsAPortNumberMemberOfTheFlatAnswer) {
    struct Case {
        const char* body;
        int port;
    } cases[] = {
        {R"({"address":"10.0.0.2","port":3000,"wsport":3001,"tlsport":3443})", 3443},
        {R"({ "address" : "10.0.0.2" , "tlsport" : 3443 })", 3443},
        {R"({"address":"10.0.0.2","port":3000})", 0},  // an instance without TLS, or an older look-up
        {R"({"address":"10.0.0.2","tlsport":"3443"})", 0},
        {R"({"address":"10.0.0.2","tlsport":0})", 0},
        {R"({"address":"10.0.0.2","tlsport":70000})", 0},
        {R"({"address":"10.0.0.2","tlsport":-1})", 0},
        {R"({"address":"10.0.0.2","note":{"tlsport":3443}})", 0},
        {R"({"address":"10.\"0","tlsport":3443})", 0},
        {R"({"address":"10.0.0.2","tlsport":3443)", 0},
        {"tlsport=3443", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GridlarkGame::portMember(c.body, "tlsport"), c.port) << c.body;
}

TEST_F(Connection, LookUpFailuresAreReportedOnce) {
    // Each case breaks one condition: the status must be good even if the body is, address must be
    // the first member, and the body must be JSON.
    struct Case { const char* id; int status; const char* body; } cases[] = {
        {"not found", 404, R"({"address":"127.0.0.1"})"},
        {"address not first", 200, R"({"region":"eu","address":"127.0.0.1"})"},
        {"not json", 200, "address=127.0.0.1"},
    };
    for (const auto& c : cases) {
        listener.calls.clear();
        HttpPeer http(c.status, c.body);
        client->setServerAddress("", peer.port());
        client->setLookupUrl(http.url());
        connectAlice();
        ASSERT_TRUE(pumpUntilCalls(1)) << c.id;
        settle();
        EXPECT_EQ(listener.calls, (Calls{"onConnectDone 5"})) << c.id;
        // A failed look-up leaves the host empty, so a later connect has to look it up again.
        EXPECT_EQ(client->getHost(), "") << c.id;
    }
}

// A look-up that would send a game set to TLS to a plain port is a failed look-up: the game
// never falls back to plain TCP, whoever answers the look-up.
TEST_F(Connection, AGameSetToTlsTakesALookUpWithoutATlsPortAsAFailure) {
    HttpPeer http(200, R"({"address":"127.0.0.1","port":3000})");
    client->setServerAddress("", peer.port());
    client->setLookupUrl(http.url());
    client->setTls(true, "");
    connectAlice();
    ASSERT_TRUE(pumpUntilCalls(1));
    settle();
    EXPECT_EQ(listener.calls, (Calls{"onConnectDone 5"}));
}

TEST_F(Connection, GeoAndSecretsStayOutOfTheLog) {
    HttpPeer http(200, R"({"address":"127.0.0.1"})");
    client->setGeo("eu");
    client->setServerAddress("", peer.port());
    client->setLookupUrl(http.url());
    client->setApiKey("api-s3cr3t");
    client->setSecretKey("sig-s3cr3t");
    connectAlice();
    ASSERT_TRUE(peer.accept());
    peer.readLoginFrame();
    peer.send(kLoginAnswer);
    ASSERT_TRUE(pumpUntilCalls(1));
    // Shows that the key and the region really went into the request, so the log check below is
    // not passing merely because they were unused.
    EXPECT_EQ(http.requestLine(), "GET /lookup?api=api-s3cr3t&geo=eu HTTP/1.1");
    // Both keys contain the same marker text, so one search per line covers the two of them.
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    }
}

TEST_F(Connection, ARecoveryGoesBackToTheLookedUpHostWithoutAskingAgain) {
    HttpPeer http(200, R"({"address":"127.0.0.1"})");  // answers one request only
    client->setGeo("1000x2");
    client->setServerAddress("", peer.port());
    client->setLookupUrl(http.url());
    client->setRecoveryAllowance(60);
    connectAlice();
    ASSERT_TRUE(peer.accept());
    peer.readLoginFrame();
    peer.send(kLoginAnswer);
    ASSERT_TRUE(pumpUntilCalls(1));
    EXPECT_EQ(http.requestLine(), "GET /lookup?api=&geo=1000x2 HTTP/1.1");
    peer.closeConnection();
    ASSERT_TRUE(pumpUntilCalls(2));
    EXPECT_EQ(listener.calls.back(), "onConnectDone 10");
    client->recoverConnection();
    ASSERT_TRUE(peer.accept()) << "the recovery did not come back to the host it had";
    const std::string again = peer.readLoginFrame();
    EXPECT_EQ(again.rfind("0000{", 0), 0u) << again;
    EXPECT_NE(again.find(R"("playerid":"acc-7")"), std::string::npos) << "not the same player: " << again;
    peer.send(kLoginAnswer);
    ASSERT_TRUE(pumpUntilCalls(3));
    EXPECT_EQ(listener.calls.back(), "onConnectDone 9");
    EXPECT_EQ(client->getHost(), "127.0.0.1");
}
