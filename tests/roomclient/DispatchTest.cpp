// Response and notification dispatch, fed straight into the receive path (no socket needed).
#include <gtest/gtest.h>

#include "ClientHarness.h"

using namespace GridlarkGame;
using namespace roomclienttest;

namespace {

// Drives the client's receive path with hand-written bytes and compares the calls its listener
// records. A text frame is four header characters followed by JSON; the client keeps an unfinished
// frame between feeds, so a test that feeds only whole frames leaves nothing behind for its next
// step.
class Dispatch : public ClientHarness {
protected:
    // Passes the string's own length, so the NUL bytes inside binary frames reach the client
    // instead of ending the input.
    void feed(const std::string& bytes) {
        client->socketNewMsgCallback(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    }
    // Clears the recorded calls first, so the result covers just these bytes. The callbacks run
    // inside feed(), which is why the list is complete on return. The other things the listener
    // stores, such as room or liveRoom, are not cleared here.
    std::vector<std::string> callsFor(const std::string& bytes) {
        listener.calls.clear();
        feed(bytes);
        return listener.calls;
    }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(Dispatch, ResponsesReachTheirCallbackByRequestType) {
    // In the header, '1' marks a response, the second character is the request type plus '0', and
    // the third is the result plus '0'. For "1>0?", '>' is 62 and 62 - 48 gives type 14 with
    // result 0; "133?" is type 3 with result 3. Several types share one callback, the history
    // count drops to 0 once the result is not 0, and type 13 and an unknown type must call
    // nothing.
    struct Case { const char* id; std::string bytes; Calls calls; } cases[] = {
        {"3 chat", "133?{}", {"onSendChatDone 3"}},
        {"14 private chat", "1>0?{}", {"onSendPrivateChatDone 0"}},
        {"30 update", "1N0?{}", {"onSendUpdateDone 0"}},
        {"35 lock", "1S0?{}", {"onLockPropertiesDone 0"}},
        {"36 unlock", "1T1?{}", {"onUnlockPropertiesDone 1"}},
        {"9 start", "190?{}", {"onStartGameDone 0"}},
        {"15 stop", "1?0?{}", {"onStopGameDone 0"}},
        {"8 move", "180?{}", {"onSendMoveDone 0"}},
        {"68 history", R"(1t0?{"history":[{"movedata":"H-0-0"}]})", {"onGetMoveHistoryDone 0 1"}},
        {"68 history failed", R"(1t2?{"history":[{"movedata":"H-0-0"}]})", {"onGetMoveHistoryDone 2 0"}},
        {"2 join", "120?{}", {"onJoinRoomDone 0"}},
        {"25 join", "1I0?{}", {"onJoinRoomDone 0"}},
        {"27 join", "1K0?{}", {"onJoinRoomDone 0"}},
        {"4 join", "140?{}", {"onJoinRoomDone 0"}},
        {"12 leave", "1<0?{}", {"onLeaveRoomDone 0"}},
        {"5 subscribe", "150?{}", {"onSubscribeRoomDone 0"}},
        {"32 system player", "1P0?{}", {"onSubscribeRoomDone 0"}},
        {"11 unsubscribe", "1;0?{}", {"onUnsubscribeRoomDone 0"}},
        {"10 live room", "1:0?{}", {"onGetLiveRoomInfoDone 0"}},
        {"22 custom data", "1F0?{}", {"onSetCustomRoomDataDone 0"}},
        {"26 properties", "1J0?{}", {"onUpdatePropertyDone 0"}},
        {"13 sign-out answer", "1=0?{}", {}},
        {"31 delete", "1O0?{}", {"onDeleteRoomDone 0"}},
        {"20 live user", "1D0?{}", {"onGetLiveUserInfoDone 0"}},
        {"23 custom user", "1G0?{}", {"onSetCustomUserInfoDone 0"}},
        {"18 all rooms", "1B0?{}", {"onGetAllRoomsDone 0"}},
        {"19 online users", "1C0?{}", {"onGetOnlineUsersDone 0"}},
        {"7 top ten", "170?{}", {"onTopTenPlayersReceived 0"}},
        {"28 matched", "1L0?{}", {"onGetMatchedRoomsDone 0"}},
        {"29 matched", "1M0?{}", {"onGetMatchedRoomsDone 0"}},
        {"38 matched", "1V0?{}", {"onGetMatchedRoomsDone 0"}},
        {"66 join lobby", "1r0?{}", {"onJoinLobbyDone 0"}},
        {"67 subscribe lobby", "1s0?{}", {"onSubscribeLobbyDone 0"}},
        {"37 unsubscribe lobby", "1U0?{}", {"onUnsubscribeLobbyDone 0"}},
        {"21 leave lobby", "1E0?{}", {"onLeaveLobbyDone 0"}},
        {"24 live lobby", "1H0?{}", {"onGetLiveLobbyInfoDone 0"}},
        {"6 room created answer", R"(160?{"roomid":"r1"})", {"onCreateRoomDone 0"}},
        {"unknown type", "1z0?{}", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(callsFor(c.bytes), c.calls) << c.id;
}

// The login answer for a known account must name that account: one for another (a broken or
// hostile server) is refused and the stored id stays.
TEST_F(Dispatch, ALoginAnswerNamingAnotherAccountIsRefused) {
    struct Case { const char* id; bool registration; std::string answered; std::string call; std::string account; } cases[] = {
        {"the same account", false, "acc-7", "onConnectDone 0", "acc-7"},
        {"another account", false, "acc-666", "onConnectDone 2", "acc-7"},
        {"no account", false, "", "onConnectDone 2", "acc-7"},
        {"a registration takes the new id", true, "acc-new", "onConnectDone 0", "acc-new"},
    };
    for (const auto& c : cases) {
        session().accountID = "acc-7";
        session().isRegistration = c.registration;
        EXPECT_EQ(callsFor(R"(100?{"playersessionid":3,"playerid":")" + c.answered + R"("})"), Calls{c.call}) << c.id;
        EXPECT_EQ(session().accountID, c.account) << c.id;
    }
    EXPECT_TRUE(logged("login answer names player acc-666, not this device's acc-7: refused"));
}

TEST_F(Dispatch, RoomCreationAnswerLeavesTheSessionAlone) {
    session().RoomSessionID = 42;
    session().accountID = "acc-7";
    callsFor(R"(160?{"roomid":"r1"})");
    EXPECT_EQ(session().RoomSessionID, 42);
    EXPECT_EQ(session().accountID, "acc-7");
    EXPECT_EQ(listener.room.roomId, "r1");
}

TEST_F(Dispatch, NotificationsReachTheirCallbackByType) {
    // A leading '2' marks a notification and the second character is its type plus '0': 'C' is 67,
    // so "2C0?" is type 19. Types 5 and 18 pass their own type number on to the callback. A lobby
    // flag of 1 gives 0 because only a JSON true counts as true. Binary frames start with the byte
    // 0x02 and carry a four-byte length; their strings need the explicit size 8, or they would end
    // at the first NUL.
    struct Case { const char* id; std::string bytes; Calls calls; } cases[] = {
        {"16 lobby join", R"(2@0?{"user":"u"})", {"onUserJoinedLobby u"}},
        {"2 sign-out", R"(220?{"leftuserplayerid":"p2","playername":"Bo","activeplayercount":1})",
         {"onSignOutFromRoomDone p2 Bo 1"}},
        {"5 live room", "250?{}", {"onGetLiveRoomInfoDone 5"}},
        {"9 chat", R"(290?{"chat":"hi","sender":"s","sendername":"S"})", {"onChatReceived hi"}},
        {"7 private chat", R"(270?{"sender":"s","chat":"psst"})", {"onPrivateChatReceived s psst"}},
        {"10 peer bytes", R"(2:0?{"k":1})", {"onUpdatePeersReceived 7 tcp"}},
        {"1 room created", R"(210?{"roomid":"r5"})", {"onRoomCreated r5"}},
        {"19 request sent", R"(2C0?{"roomid":"r6"})", {"onReuestHasSent r6"}},
        {"18 system player", "2B0?{}", {"onSystemPlayerCreated 18"}},
        {"3 user joined", R"(230?{"User":"u3"})", {"onUserJoinedRoom u3"}},
        {"6 user left", R"(260?{"User":"u4"})", {"onUserLeftRoom u4"}},
        {"4 game started", R"(240?{"id":"r","sender":"s","nextturn":"n","nextturnindex":2})",
         {"onGameStarted s r n 2"}},
        {"17 game stopped", R"(2A0?{"id":"r","sender":"s"})", {"onGameStopped s r"}},
        {"8 move", R"(280?{"movedata":"H-1-1"})", {"onMoveCompleted H-1-1"}},
        {"14 paused", R"(2>0?{"user":"u","id":"r","isLobby":true})", {"onUserPaused u r 1"}},
        {"15 resumed", R"(2?0?{"user":"u","id":"r","isLobby":1})", {"onUserResumed u r 0"}},
        {"11 properties", R"(2;0?{"sender":"s"})", {"onUserChangeRoomProperty s"}},
        {"unknown type", "2z0?{}", {}},
        {"empty binary frame", std::string("\x02" "z00\x00\x00\x00\x00", 8), {}},
        {"empty binary peer frame", std::string("\x02:00\x00\x00\x00\x00", 8), {"onUpdatePeersReceived 0 tcp"}},
    };
    for (const auto& c : cases) EXPECT_EQ(callsFor(c.bytes), c.calls) << c.id;
}

TEST_F(Dispatch, SignOutGoesToTheRoomListenerButNeedsTheNotificationListener) {
    // Sign-out is reported through the room listener, yet it is dropped while no notification
    // listener is set. Each half of the test takes away one of the two, and the notification
    // listener is put back in between so that the second half depends on the room listener alone.
    client->setNotificationListener(nullptr);
    EXPECT_TRUE(callsFor(R"(220?{"leftuserplayerid":"p2"})").empty());
    client->setNotificationListener(&listener);
    client->setRoomRequestListener(nullptr);
    EXPECT_TRUE(callsFor(R"(220?{"leftuserplayerid":"p2"})").empty());
}

TEST_F(Dispatch, SubscriptionAnswerReadsThePlayer) {
    // Room and player are both read from this one flat payload. It holds "username" as well as
    // "playername", and the name must come from "username", which is why the two differ.
    callsFor(R"(1P0?{"roomid":"r1","username":"Bot","playerid":"p9","playersessionid":77,)"
             R"("playerfacebookid":"fb9","playerimageurl":"img","playerscore":900,"playervirtual":1,"playername":"x"})");
    EXPECT_EQ(listener.room.roomId, "r1");
    EXPECT_EQ(listener.player.name, "Bot");
    EXPECT_EQ(listener.player.playerId, "p9");
    EXPECT_EQ(listener.player.sessionId, 77);
    EXPECT_EQ(listener.player.socialId, "fb9");
    EXPECT_EQ(listener.player.imageUrl, "img");
    EXPECT_EQ(listener.player.score, 900);
    EXPECT_EQ(listener.player.isVirtual, 1);
}

TEST_F(Dispatch, FailedJoinCarriesOnlyTheResult) {
    // Result 4 with a payload that would parse well. The room id stays empty and maxUsers is 0,
    // neither the 4 that was sent nor the -1 of an absent member, so a failed join must not read
    // its payload at all.
    callsFor(R"(124?{"roomid":"r1","maxuser":4})");
    EXPECT_EQ(listener.room.result, 4);
    EXPECT_EQ(listener.room.roomId, "");
    EXPECT_EQ(listener.room.maxUsers, 0);
}

TEST_F(Dispatch, LiveRoomNotificationCarriesSeatsAndMatrices) {
    // Here the player's name comes from "playername", unlike in the subscription answer. The
    // matrices have different shapes, so one read into another's place would be noticed.
    callsFor(R"(250?{"roomid":"r1","maxuser":2,"minuser":2,"turntime":10,"isactive":true,"activeplayercount":2,)"
             R"("turnindex":1,"turnmsleft":4321,"players":[{"playerid":"p1","playername":"Al","playerimageurl":"i1","playerlinecolor":"#f00",)"
             R"("playersessionid":5,"playerfacebookid":"f1","playerscore":100,"playergamewin":2,"playergameplayed":3,)"
             R"("playervirtual":1}],"score":[3,4],"box":[[0,1],[1,0]],"owner":[[1]],"boardh":[[true,false]],)"
             R"("boardv":[[false],[true]]})");
    const liveroom_struct& r = listener.liveRoom;
    // The result is the notification type, 5, and not a result code from the header.
    EXPECT_EQ(r.result, 5);
    EXPECT_EQ(r.room.roomId, "r1");
    EXPECT_EQ(r.room.isActive, 1);
    EXPECT_EQ(r.activePlayerCount, 2);
    EXPECT_EQ(r.turnIndex, 1);
    EXPECT_EQ(r.turnMsLeft, 4321);
    ASSERT_EQ(r.players.size(), 1u);
    EXPECT_EQ(r.players[0].name, "Al");
    EXPECT_EQ(r.players[0].lineColor, "#f00");
    EXPECT_EQ(r.players[0].gamesPlayed, 3);
    EXPECT_EQ(r.players[0].isVirtual, 1);
    EXPECT_EQ(r.score, (std::vector<int>{3, 4}));
    EXPECT_EQ(r.box, (std::vector<std::vector<int>>{{0, 1}, {1, 0}}));
    EXPECT_EQ(r.owner, (std::vector<std::vector<int>>{{1}}));
    EXPECT_EQ(r.boardH, (std::vector<std::vector<bool>>{{true, false}}));
    EXPECT_EQ(r.boardV, (std::vector<std::vector<bool>>{{false}, {true}}));
    EXPECT_TRUE(logged("room facebook Id f1"));
}

// A time left the client cannot use leaves the device's own clock as it is.
TEST_F(Dispatch, ALiveRoomTimeLeftThatIsNoTimeIsIgnored) {
    // Covers an absent member, a string, a negative number and one too large for an int. The plain
    // integer reader would give -1, 0, -5 and 2147483647 for these, so the time left needs a check
    // of its own to end at -1 in all four cases.
    for (const char* value : {"", R"(,"turnmsleft":"4000")", R"(,"turnmsleft":-5)", R"(,"turnmsleft":1e12)"}) {
        // The value is spliced in just before the closing brace, so each non-empty one brings its
        // own leading comma.
        callsFor(std::string(R"(250?{"roomid":"r1","isactive":true,"turnindex":0)") + value + "}");
        EXPECT_EQ(listener.liveRoom.turnMsLeft, -1) << value;
    }
}

// Who drew each line: read as far as it goes, and a cell that is no whole number names no seat.
TEST_F(Dispatch, LiveRoomLineSeatsAreReadAsFarAsTheyGo) {
    using Matrix = std::vector<std::vector<int>>;
    // The general integer reader turns true into 1 and text into 0, which would name real seats,
    // so these cells follow a stricter rule: 2.0 is whole and gives 2, while 1.5, "1" and 1e12
    // give -1. Rows keep their own length, and a row that is no array still takes its place as an
    // empty one, so that later rows keep their index.
    struct Case { const char* id; std::string members; Matrix h, v; } cases[] = {
        {"both", R"("boardhseat":[[0,-1],[1,3]],"boardvseat":[[-1],[2]])", {{0, -1}, {1, 3}}, {{-1}, {2}}},
        {"absent (an older server)", "", {}, {}},
        {"short rows are kept short", R"("boardhseat":[[1],[]],"boardvseat":[[0,1,0]])", {{1}, {}}, {{0, 1, 0}}},
        {"not numbers name no seat", R"("boardhseat":[["1",true,null,{}]],"boardvseat":[[false,[0]]])",
         {{-1, -1, -1, -1}}, {{-1, -1}}},
        {"fractions and huge numbers name no seat", R"("boardhseat":[[1.5,1e12,-1e12,2.0]])", {{-1, -1, -1, 2}}, {}},
        {"a row that is no array is empty", R"("boardhseat":[1,[0]],"boardvseat":[{"a":1}])", {{}, {0}}, {{}}},
        {"a matrix that is no array is absent", R"("boardhseat":{"a":[1]},"boardvseat":7)", {}, {}},
    };
    for (const auto& c : cases) {
        // The comma is added only when members follow. A trailing comma would make the whole
        // payload unparsable, and the absent case would then pass for the wrong reason.
        const std::string sep = c.members.empty() ? "" : ",";
        callsFor(R"(250?{"roomid":"r1","boardh":[[true,true]],"boardv":[[true]])" + sep + c.members + "}");
        EXPECT_EQ(listener.liveRoom.boardHSeat, c.h) << c.id;
        EXPECT_EQ(listener.liveRoom.boardVSeat, c.v) << c.id;
        // Bad seat data must not cost the ordinary line matrix that came in the same message.
        EXPECT_EQ(listener.liveRoom.boardH, (std::vector<std::vector<bool>>{{true, true}})) << c.id;
    }
}

// A hostile or broken server's arrays: read in one walk and cut to the seats the room has (the
// top ten to ten). Twenty thousand entries used to take seconds, a hundred thousand minutes.
TEST_F(Dispatch, PlayerArraysAreCutToTheSeatsTheRoomHas) {
    std::string entries;
    for (int i = 0; i < 20000; ++i)
        entries += std::string(i ? "," : "") + R"({"playerid":"p)" + std::to_string(i) + R"(","playername":"n","pname":"t"})";
    struct Case { const char* id; std::string bytes; size_t players; } cases[] = {
        {"live room of two seats", R"(250?{"roomid":"r1","maxuser":2,"players":[)" + entries + "]}", 2},
        {"live room answer of four", R"(1:0?{"roomid":"r1","maxuser":4,"players":[)" + entries + "]}", 4},
        {"seats not told: the largest table", R"(250?{"roomid":"r1","players":[)" + entries + "]}", 4},
        {"a seat count past the largest table", R"(250?{"roomid":"r1","maxuser":100000,"players":[)" + entries + "]}", 4},
    };
    for (const auto& c : cases) {
        listener.liveRoom = {};
        callsFor(c.bytes);
        EXPECT_EQ(listener.liveRoom.players.size(), c.players) << c.id;
        if (!listener.liveRoom.players.empty()) EXPECT_EQ(listener.liveRoom.players.back().playerId, "p" + std::to_string(c.players - 1)) << c.id;
    }
    callsFor(R"(170?{"players":[)" + entries + "]}");
    EXPECT_EQ(listener.top.players.size(), 10u);
}

TEST_F(Dispatch, LiveRoomAnswerCarriesSeatsButNoMatrices) {
    // The answer to request type 10 reaches the same callback as notification 5 but fills in less:
    // the player is listed with isVirtual at 0 although 1 was sent, and the box matrix stays empty
    // although it is in the payload.
    callsFor(R"(1:0?{"roomid":"r1","players":[{"playerid":"p1","playervirtual":1}],"box":[[1]]})");
    ASSERT_EQ(listener.liveRoom.players.size(), 1u);
    EXPECT_EQ(listener.liveRoom.players[0].isVirtual, 0);
    EXPECT_TRUE(listener.liveRoom.box.empty());
}

TEST_F(Dispatch, PropertiesAndUserLists) {
    // "properties" is a string that itself holds JSON, hence the escaped quotes: it is read as a
    // member first and its text is then parsed as an object. A value that is no string, like 3 for
    // "n", keeps its key with an empty value.
    callsFor(R"(1J0?{"data":"d","usernames":"u1;u2","properties":"{\"b\":\"2\",\"a\":\"1\",\"n\":3}"})");
    EXPECT_EQ(listener.liveRoom.customData, "d");
    EXPECT_EQ(listener.liveRoom.joinedUsers, (std::vector<std::string>{"u1"}));
    EXPECT_EQ(listener.liveRoom.properties, (PropertyMap{{"a", "1"}, {"b", "2"}, {"n", ""}}));
    // Properties and locks use the same key "k" with different values, so a mix-up of the two maps
    // would be seen.
    callsFor(R"(2;0?{"sender":"s","properties":"{\"k\":\"v\"}","lockProperties":"{\"k\":\"s\"}"})");
    EXPECT_EQ(listener.properties, (PropertyMap{{"k", "v"}}));
    EXPECT_EQ(listener.locks, (PropertyMap{{"k", "s"}}));
}

TEST_F(Dispatch, MatchedRoomsAndTopTen) {
    // The room ids are the keys of the payload object, not members of each room. The second room
    // leaves out its owner, which must read as empty and not repeat the first room's.
    callsFor(R"(1V0?{"r1":{"name":"n1","owner":"o1","maxUsers":4},"r2":{"name":"n2"}})");
    ASSERT_EQ(listener.matched.rooms.size(), 2u);
    EXPECT_EQ(listener.matched.rooms[0].roomId, "r1");
    EXPECT_EQ(listener.matched.rooms[0].maxUsers, 4);
    EXPECT_EQ(listener.matched.rooms[1].owner, "");
    callsFor(R"(170?{"players":[{"pname":"A","pimgurl":"i","wgame":1,"tpgame":2,"pscore":3}]})");
    ASSERT_EQ(listener.top.players.size(), 1u);
    EXPECT_EQ(listener.top.players[0].name, "A");
    EXPECT_EQ(listener.top.players[0].score, 3);
}

TEST_F(Dispatch, EveryMessageOnceAndInOrderHoweverTheReadsFall) {
    // Built to mislead a reader that only counts braces: text with "{}" in it, a lone '}' and '{'
    // around an escaped quote, and a binary frame between text frames that has a length and no
    // closing brace.
    const std::string stream = std::string(R"(280?{"movedata":"H-1-1","sender":"{}"})") + "180?{}" +
                               R"(290?{"chat":"a } b \" {"})" + std::string("\x02:00\x00\x00\x00\x00", 8) +
                               R"(280?{"movedata":"V-0-2"})";
    const Calls expected = {"onMoveCompleted H-1-1", "onSendMoveDone 0", "onChatReceived a } b \" {",
                            "onUpdatePeersReceived 0 tcp", "onMoveCompleted V-0-2"};
    EXPECT_EQ(callsFor(stream), expected) << "merged into one read";

    listener.calls.clear();
    // Uses feed() and not callsFor(), which would clear the calls before each byte and leave only
    // those of the last one.
    for (char c : stream) feed(std::string(1, c));
    EXPECT_EQ(listener.calls, expected) << "byte by byte";

    // Tries each place where the stream can break into two non-empty parts, including inside a
    // header, inside the binary length and straight after a backslash.
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        listener.calls.clear();
        feed(stream.substr(0, cut));
        feed(stream.substr(cut));
        EXPECT_EQ(listener.calls, expected) << "split at " << cut;
    }
}

TEST_F(Dispatch, HeldFragmentIsLoggedAsWaiting) {
    // The object is opened but never closed, so the bytes must be held without a callback.
    feed("280?{\"movedata\":");
    EXPECT_TRUE(logged("Waiting for Data"));
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(Dispatch, ListenerThatDisconnectsStopsTheRestOfTheRead) {
    // Disconnects from inside a callback while the second move of the same read is still waiting.
    // That move must be dropped, and the disconnect is reported before feed() returns.
    listener.hook = [&](const std::string& call) {
        if (call == "onMoveCompleted a") client->disconnect();
    };
    EXPECT_EQ(callsFor(R"(280?{"movedata":"a"})" R"(280?{"movedata":"b"})"),
              (Calls{"onMoveCompleted a", "onDisconnectDone 0"}));
}

TEST_F(Dispatch, ListenerThatTerminatesTheClientIsSafe) {
    // Ends the client from a callback that its own receive path is making. Once the callback
    // returns, that path must not go on to the second move, and no disconnect is reported either.
    listener.hook = [&](const std::string& call) {
        if (call == "onMoveCompleted a") Client::terminate();
    };
    EXPECT_EQ(callsFor(R"(280?{"movedata":"a"})" R"(280?{"movedata":"b"})"), (Calls{"onMoveCompleted a"}));
    EXPECT_EQ(Client::getInstance(), nullptr);
}

TEST_F(Dispatch, UnreadableStreamIsDroppedAndTheReaderStartsClean) {
    // The reader refuses all input after an error until it is reset, so the good frame that
    // follows gets through only if the client resets it when it drops the stream.
    EXPECT_TRUE(callsFor("1005\"not an object\"").empty());
    EXPECT_TRUE(logged("protocol error: a message must hold a JSON object or array"));
    EXPECT_EQ(callsFor("180?{}"), (Calls{"onSendMoveDone 0"}));
}
