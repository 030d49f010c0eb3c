// Every request's exact bytes on the wire, the early answers when not connected, and the
// size limits.
#include <gtest/gtest.h>

#include "ClientHarness.h"

using namespace GridlarkGame;
using namespace roomclienttest;

namespace {

using Calls = std::vector<std::string>;

// The headed prefix for code `code` and session 42.
std::string headed(const char* code) { return std::string(code) + "00" + "42        "; }

// Calls the client's request methods and compares what arrives at the test peer byte for byte, or,
// when the client is not connected or the input is too long, which callback answers. Tests that
// expect bytes log in first; the others leave the client unconnected and look at the listener and
// the log. Many requests start with a 14-byte text prefix: a two-digit code, "00", and the session
// id padded with spaces to ten characters. Others are bare JSON, and the peer update has a binary
// header.
class RequestBytes : public ClientHarness {
protected:
    // Takes exactly n bytes off the stream and leaves the rest, so anything a request writes
    // beyond its expected text appears at the start of the next read.
    std::string sent(size_t n) { return peer.readExactly(n, 2000); }
};

}  // namespace

TEST_F(RequestBytes, EveryRequestAsItGoesOnTheWire) {
    logIn();
    const unsigned char update[] = {'x', 0, 'y'};
    player_struct bot;
    bot.name = "Bot One";
    bot.socialId = "fb-b";
    bot.imageUrl = "img-b";
    bot.score = 700;
    bot.lineColor = "#00FF00";
    bot.playerId = "not-sent";
    client->setRecoveryAllowance(60);
    struct Case { const char* id; std::function<void()> call; std::string bytes; } cases[] = {
        {"joinRoom", [&] { client->joinRoom("r1", 2); }, headed("02") + R"({"roomid":"r1","goldenroom":2})"},
        {"sendChat", [&] { client->sendChat("hi"); }, headed("03") + R"({"chat":"hi"})"},
        {"joinRoomInUserRange", [&] { client->joinRoomInUserRange(1, 4, false, 2); },
         headed("04") + R"({"minuser":1,"maxuser":4,"maxpreferred":false,"goldenroom":2})"},
        {"subscribeRoom", [&] { client->subscribeRoom("r1", "p1"); }, headed("05") + R"({"roomid":"r1","playerid":"p1"})"},
        {"createTurnRoom", [&] { client->createTurnRoom("room-9", "Al", 2, 4, 10, 1); },
         headed("06") + R"({"roomowner":"room-9","turntime":10,"maxuser":4,"minuser":2,"isactive":0,)"
                        R"("creationdate":"room-9","turnindex":0,"goldenroom":1})"},
        {"createRoom 3", [&] { client->createRoom("n", "o", 4); },
         headed("06") + R"({"roomowner":"n","turntime":"o","maxuser":4,"creationdate":"n","turnindex":0})"},
        {"createRoom map", [&] { client->createRoom("n", "o", 4, {{"k", "v"}}); },
         R"({"roomname":"n","roomowner":"o","maxuser":4,"isactive":0,"turntime":0,"turnindex":0,)"
         R"("creationdate":"2017-03-03T9:5:0.000Z"})"},
        {"fetchTop10", [&] { client->fetchTop10(); }, headed("07") + "{}"},
        {"sendMove", [&] { client->sendMove("H-1-2", "r1", "p1"); },
         headed("08") + R"({"moveData":"H-1-2","roomid":"r1","currentturnplayerid":"p1"})"},
        {"startGame", [&] { client->startGame("r1"); }, headed("09") + R"({"roomid":"r1"})"},
        {"getLiveRoomInfo", [&] { client->getLiveRoomInfo("r1"); }, headed("10") + R"({"roomid":"r1"})"},
        {"unsubscribeRoom", [&] { client->unsubscribeRoom("r1"); }, R"({"roomid":"r1"})"},
        {"leaveRoom", [&] { client->leaveRoom("r1"); }, R"({"roomid":"r1"})"},
        {"signOut", [&] { client->signOut("p1", "r1", "Al"); },
         headed("13") + R"({"playerid":"p1","roomid":"r1","playername":"Al"})"},
        {"sendPrivateChat", [&] { client->sendPrivateChat("p2", "yo", "p1"); },
         headed("14") + R"({"to":"p2","chat":"yo","sender":"p1"})"},
        {"stopGame", [&] { client->stopGame("r1"); }, headed("15") + R"({"roomid":"r1"})"},
        {"sendRequestToFriend", [&] { client->sendRequestToFriend("fb-2", "r1"); },
         headed("16") + R"({"friendFacebookId":"fb-2","roomid":"r1"})"},
        {"updatescoreOnserver", [&] { client->updatescoreOnserver("p1", 300, "r1"); },
         headed("17") + R"({"playerid":"p1","roomid":"r1","score":300})"},
        {"getAllRooms writes nothing, getOnlineUsers neither",
         [&] {
             client->getAllRooms();
             client->getOnlineUsers();
             client->getLiveUserInfo("Al");
         },
         R"({"name":"Al"})"},
        {"leaveLobby", [&] { client->leaveLobby(); }, R"({"isPrimary":true})"},
        {"setCustomRoomData", [&] { client->setCustomRoomData("r1", "d"); }, R"({"id":"r1","data":"d"})"},
        {"setCustomUserData", [&] { client->setCustomUserData("Al", "d"); }, R"({"name":"Al","data":"d"})"},
        {"getLiveLobbyInfo", [&] { client->getLiveLobbyInfo(); }, R"({"isPrimary":true})"},
        {"updateRoomProperties", [&] { client->updateRoomProperties("r1", {{"b", "2"}, {"a", "1"}}, {"x", "y"}); },
         R"({"id":"r1","addOrUpdate":"{\"a\":\"1\",\"b\":\"2\"}","remove":"x;y"})"},
        {"joinRoomWithProperties", [&] { client->joinRoomWithProperties({{"k", "v"}}); },
         R"({"properties":"{\"k\":\"v\"}"})"},
        {"getRoomWithProperties", [&] { client->getRoomWithProperties({{"k", "v"}}); }, R"({"properties":{"k":"v"}})"},
        {"sendUpdate", [&] { client->sendUpdate(update, 3); },
         std::string("\x00\x1e\x00\x00\x00\x2a\x00\x00\x00\x00\x00\x01\x00\x00\x00\x03x\x00y", 19)},
        {"updateLastTimeInPlayer", [&] { client->updateLastTimeInPlayer("p1", "p2", "r1"); },
         headed("31") + R"({"playerid":"p1","currentturnplayerid":"p2","roomid":"r1"})"},
        {"deleteRoom", [&] { client->deleteRoom("r1"); }, headed("31") + R"({"roomid":"ObjectId(' r1 ') "})"},
        {"createSystemPlayerInMyRoom", [&] { client->createSystemPlayerInMyRoom(bot, "r1"); },
         headed("32") + R"({"playerfacebookid":"fb-b","userName":"Bot One","playertimestamp":"2017-03-03T9:5:0.000Z",)"
                        R"("playername":"Bot One","isSystemPlayer":1,"isGuest":1,"playerimageurl":"img-b",)"
                        R"("playersignature":"LmcaGpX4HXR2IvSiZ3JYW6woeVM%3D","playerscore":700,"playerkeepalive":6,)"
                        R"("playerrecoverytime":60,"playerlinecolor":"#00FF00","roomid":"r1","playergameplayed":0,)"
                        R"("playergamewin":0,"playeractive":0,"playervirtual":1,"isRegistration":1})"},
        {"lockProperties sorts its keys", [&] { client->lockProperties({{"b", "2"}, {"a", "1"}}); },
         R"({"lockProperties":"{\"a\":\"1\",\"b\":\"2\"}"})"},
        {"unlockProperties", [&] { client->unlockProperties({"a", "b"}); }, R"({"unlockProperties":"a;b"})"},
        {"unsubscribeLobby", [&] { client->unsubscribeLobby(); }, R"({"isPrimary":true})"},
        {"getRoomsInUserRange", [&] { client->getRoomsInUserRange(2, 4); },
         headed("38") + R"({"minUsers":2,"maxUsers":4})"},
        {"joinLobby", [&] { client->joinLobby(); }, R"({"isPrimary":true})"},
        {"subscribeLobby", [&] { client->subscribeLobby(); }, R"({"isPrimary":true})"},
        {"getMoveHistory", [&] { client->getMoveHistory(); }, R"({"count":5})"},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(sent(c.bytes.size()), c.bytes) << c.id;
    }
    EXPECT_TRUE(listener.calls.empty());
}

// Ten digits take up the whole session field, so no space separates it from the JSON: "08", "00",
// "1234567890", then the payload from byte 14 on.
TEST_F(RequestBytes, TenDigitSessionIdFillsTheField) {
    logIn(1234567890);
    client->sendMove("m", "r", "p");
    const std::string payload = R"({"moveData":"m","roomid":"r","currentturnplayerid":"p"})";
    EXPECT_EQ(sent(14 + payload.size()), "08001234567890" + payload);
}

TEST_F(RequestBytes, ChatAt511BytesGoesAnd512IsRefused) {
    logIn();
    const std::string longest(511, 'c');
    // Both chat calls refuse 512 bytes with result 4 before they return, so the listener can be
    // checked without waiting.
    client->sendChat(std::string(512, 'c'));
    client->sendPrivateChat("p2", std::string(512, 'c'), "p1");
    EXPECT_EQ(listener.calls, (Calls{"onSendChatDone 4", "onSendPrivateChatDone 4"}));
    client->sendChat(longest);
    // The raw strings supply the quotes around the text: the first ends with the opening quote,
    // the last is the closing quote and brace.
    std::string expected = headed("03") + R"({"chat":")" + longest + R"("})";
    EXPECT_EQ(sent(expected.size()), expected) << "the refused ones sent nothing";
}

TEST_F(RequestBytes, PeerUpdateOf1000BytesIsRefused) {
    logIn();
    // One buffer serves both calls, and only the length passed differs: 1000 is refused with 4,
    // 999 is sent.
    std::vector<unsigned char> bytes(1000, 'u');
    client->sendUpdate(bytes.data(), 1000);
    EXPECT_EQ(listener.calls, (Calls{"onSendUpdateDone 4"}));
    client->sendUpdate(bytes.data(), 999);
    // The 16 bytes are the binary header before the data, so 1015 bytes are expected in all.
    EXPECT_EQ(sent(16 + 999).size(), 16u + 999u);
}

TEST_F(RequestBytes, RoomPropertiesPrintingTooLongAreReportedAndSent) {
    logIn();
    // With its braces, quotes, colon and key the map prints as 2040 + 8 = 2048 characters. Result
    // 7 is reported, but unlike the refused chat the request is still written.
    client->createRoom("n", "o", 4, {{"k", std::string(2040, 'v')}});
    EXPECT_EQ(listener.calls, (Calls{"onCreateRoomDone 7"}));
    // One byte is enough to show that the request went out; its content is not compared here.
    EXPECT_EQ(sent(1).size(), 1u);
}

// There is no login here, and nothing waits: the answer must be recorded by the time the call
// returns. Most rows expect result 5 through the request's own callback, while three requests
// answer with a text through onReuestHasSent. The update and private chat inputs are short, so the
// size limit cannot be what stops them.
TEST_F(RequestBytes, CheckedRequestsAnswerFiveBeforeReturningWhenNotConnected) {
    const unsigned char b[] = {1};
    struct Case { const char* id; std::function<void()> call; std::string answer; } cases[] = {
        {"joinRoomInUserRange", [&] { client->joinRoomInUserRange(1, 4, false, 2); }, "onJoinRoomDone 5"},
        {"subscribeRoom", [&] { client->subscribeRoom("r", "p"); }, "onSubscribeRoomDone 5"},
        {"createRoom map", [&] { client->createRoom("n", "o", 4, {}); }, "onCreateRoomDone 5"},
        {"sendMove", [&] { client->sendMove("m", "r", "p"); }, "onSendMoveDone 5"},
        {"startGame", [&] { client->startGame("r"); }, "onStartGameDone 5"},
        {"unsubscribeRoom", [&] { client->unsubscribeRoom("r"); }, "onUnsubscribeRoomDone 5"},
        {"leaveRoom", [&] { client->leaveRoom("r"); }, "onLeaveRoomDone 5"},
        {"sendPrivateChat", [&] { client->sendPrivateChat("a", "b", "c"); }, "onSendPrivateChatDone 5"},
        {"sendRequestToFriend", [&] { client->sendRequestToFriend("f", "r"); }, "onReuestHasSent Failed to sent request"},
        {"updatescoreOnserver", [&] { client->updatescoreOnserver("p", 1, "r"); }, "onReuestHasSent Failed to sent request"},
        {"getAllRooms", [&] { client->getAllRooms(); }, "onGetAllRoomsDone 5"},
        {"getOnlineUsers", [&] { client->getOnlineUsers(); }, "onGetOnlineUsersDone 5"},
        {"getLiveUserInfo", [&] { client->getLiveUserInfo("u"); }, "onGetLiveUserInfoDone 5"},
        {"leaveLobby", [&] { client->leaveLobby(); }, "onLeaveLobbyDone 5"},
        {"setCustomRoomData", [&] { client->setCustomRoomData("r", "d"); }, "onSetCustomRoomDataDone 5"},
        {"setCustomUserData", [&] { client->setCustomUserData("u", "d"); }, "onSetCustomUserInfoDone 5"},
        {"getLiveLobbyInfo", [&] { client->getLiveLobbyInfo(); }, "onGetLiveLobbyInfoDone 5"},
        {"updateRoomProperties", [&] { client->updateRoomProperties("r", {}, {}); }, "onUpdatePropertyDone 5"},
        {"joinRoomWithProperties", [&] { client->joinRoomWithProperties({}); }, "onJoinRoomDone 5"},
        {"getRoomWithProperties", [&] { client->getRoomWithProperties({}); }, "onGetMatchedRoomsDone 5"},
        {"sendUpdate", [&] { client->sendUpdate(b, 1); }, "onSendUpdateDone 5"},
        {"updateLastTimeInPlayer", [&] { client->updateLastTimeInPlayer("p", "q", "r"); },
         "onReuestHasSent Failed to sent request"},
        {"createSystemPlayerInMyRoom", [&] { client->createSystemPlayerInMyRoom({}, "r"); }, "onSystemPlayerCreated 5"},
        {"lockProperties", [&] { client->lockProperties({}); }, "onLockPropertiesDone 5"},
        {"unlockProperties", [&] { client->unlockProperties({}); }, "onUnlockPropertiesDone 5"},
        {"unsubscribeLobby", [&] { client->unsubscribeLobby(); }, "onUnsubscribeLobbyDone 5"},
        {"getRoomsInUserRange", [&] { client->getRoomsInUserRange(1, 2); }, "onGetMatchedRoomsDone 5"},
        {"joinLobby", [&] { client->joinLobby(); }, "onJoinLobbyDone 5"},
        {"subscribeLobby", [&] { client->subscribeLobby(); }, "onSubscribeLobbyDone 5"},
        {"getMoveHistory", [&] { client->getMoveHistory(); }, "onGetMoveHistoryDone 5 0"},
    };
    for (const auto& c : cases) {
        // Clearing first makes the comparison exact: one answer per request, with no second
        // callback.
        listener.calls.clear();
        c.call();
        EXPECT_EQ(listener.calls, (Calls{c.answer})) << c.id;
    }
    // The last row to write this field is joinRoomWithProperties, and the record that comes with
    // its failure has no room id.
    EXPECT_EQ(listener.room.roomId, "");
}

// These requests have no early answer, so a caller learns nothing from the listener. The log gives
// the request number without padding: joinRoom, "02" on the wire, is logged as 2.
TEST_F(RequestBytes, UncheckedRequestWithoutSocketSendsNothingAndLogs) {
    client->joinRoom("r", 1);
    client->signOut("p", "r", "n");
    client->sendUdpUpdate(reinterpret_cast<const unsigned char*>("x"), 1);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(logged("request 2 not sent: not connected"));
    EXPECT_TRUE(logged("request 13 not sent: not connected"));
}
