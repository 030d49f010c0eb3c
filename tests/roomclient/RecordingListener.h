// Implements all eight listener interfaces and writes each call as one line ("onConnectDone 0"),
// keeping the records for inspection. A hook may run inside a callback.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "roomclient/Listeners.h"

namespace roomclienttest {

// Turns callbacks into text lines that a test can compare in order, and keeps the data passed with
// them for closer checks. A callback that brings a record first copies it into the matching field
// and then calls record, which appends the line and runs the hook, so a hook already sees the new
// data. The lines accumulate, but a field holds only the latest record of its type. There is no
// locking here, so callbacks and the test's reads must not overlap on different threads.
struct RecordingListener : GridlarkGame::ConnectionRequestListener, GridlarkGame::LobbyRequestListener, GridlarkGame::NotificationListener,
                           GridlarkGame::ChatRequestListener, GridlarkGame::RoomRequestListener, GridlarkGame::TurnBasedRoomRequestListener,
                           GridlarkGame::ZoneRequestListener, GridlarkGame::UpdateRequestListener {
    std::vector<std::string> calls;
    // Receives the same text that was just appended to calls. An empty hook is skipped. If the
    // hook triggers another callback, that one is recorded inside the first, and its line follows
    // the outer one.
    std::function<void(const std::string&)> hook;  // runs after a call is recorded

    // Several callbacks write the same field: room, for example, is set by onRoomCreated as well
    // as by onJoinRoomDone. Read it before the next such callback, and use calls to tell which one
    // wrote it.
    GridlarkGame::room_struct room;
    GridlarkGame::player_struct player;
    GridlarkGame::liveroom_struct liveRoom;
    GridlarkGame::lobby_struct lobby;
    GridlarkGame::livelobby_struct liveLobby;
    GridlarkGame::liveuser_struct liveUser;
    GridlarkGame::liveresult_struct liveResult;
    GridlarkGame::matchedroom_struct matched;
    GridlarkGame::top10users_struct top;
    GridlarkGame::move_struct move;
    GridlarkGame::chat_struct chat;
    std::vector<GridlarkGame::move_struct> history;
    // Written only by onUserChangeRoomProperty, whose line does not show the maps.
    GridlarkGame::PropertyMap properties, locks;
    // An own copy, since the callback gets just a pointer and a length.
    std::vector<unsigned char> peerBytes;

    // The hook gets the caller's string and not the element inside calls, so it may add to or
    // clear the list without invalidating its argument.
    void record(const std::string& line) {
        calls.push_back(line);
        if (hook) hook(line);
    }
    // Also used for bool flags, which convert to int and print as 0 or 1.
    static std::string n(int v) { return std::to_string(v); }

    void onConnectDone(int r) override { record("onConnectDone " + n(r)); }
    void onDisconnectDone(int r) override { record("onDisconnectDone " + n(r)); }
    void onInitUDPDone(int r) override { record("onInitUDPDone " + n(r)); }

    // The record is stored before the line is written, because the hook runs inside record. The
    // other one-line callbacks keep this order too.
    void onJoinLobbyDone(GridlarkGame::lobby_struct l) override { lobby = l; record("onJoinLobbyDone " + n(l.result)); }
    void onLeaveLobbyDone(GridlarkGame::lobby_struct l) override { lobby = l; record("onLeaveLobbyDone " + n(l.result)); }
    void onSubscribeLobbyDone(GridlarkGame::lobby_struct l) override { lobby = l; record("onSubscribeLobbyDone " + n(l.result)); }
    void onUnsubscribeLobbyDone(GridlarkGame::lobby_struct l) override { lobby = l; record("onUnsubscribeLobbyDone " + n(l.result)); }
    void onGetLiveLobbyInfoDone(GridlarkGame::livelobby_struct l) override { liveLobby = l; record("onGetLiveLobbyInfoDone " + n(l.result)); }

    // Notifications show the id, user or text they carry rather than a result code, so room r9
    // gives "onRoomCreated r9".
    void onRoomCreated(GridlarkGame::room_struct r) override { room = r; record("onRoomCreated " + r.roomId); }
    void onUserLeftRoom(GridlarkGame::room_struct r, std::string u) override { room = r; record("onUserLeftRoom " + u); }
    void onUserJoinedRoom(GridlarkGame::room_struct r, std::string u) override { room = r; record("onUserJoinedRoom " + u); }
    void onUserJoinedLobby(GridlarkGame::lobby_struct l, std::string u) override { lobby = l; record("onUserJoinedLobby " + u); }
    void onChatReceived(GridlarkGame::chat_struct c) override { chat = c; record("onChatReceived " + c.chat); }
    // The spelling has to match the interface, or override would not compile; expected lines in
    // the tests use it as well.
    void onReuestHasSent(std::string t) override { record("onReuestHasSent " + t); }
    void onPrivateChatReceived(std::string s, std::string m) override { record("onPrivateChatReceived " + s + " " + m); }
    // The content may hold zero bytes, so the line shows only length and transport: three bytes
    // over UDP give "onUpdatePeersReceived 3 udp". The assign replaces earlier content, and a
    // length of 0 leaves the vector empty.
    void onUpdatePeersReceived(unsigned char* b, int len, bool udp) override {
        peerBytes.assign(b, b + len);
        record("onUpdatePeersReceived " + n(len) + (udp ? " udp" : " tcp"));
    }
    // The line names only the sender, so a test checks the room and both maps through the fields.
    void onUserChangeRoomProperty(GridlarkGame::room_struct r, std::string s, GridlarkGame::PropertyMap p, GridlarkGame::PropertyMap l) override {
        room = r;
        properties = p;
        locks = l;
        record("onUserChangeRoomProperty " + s);
    }
    // The flag ends the line as a digit, as in "onUserPaused Al r1 1".
    void onUserPaused(std::string u, std::string id, bool lobbyFlag) override {
        record("onUserPaused " + u + " " + id + " " + n(lobbyFlag));
    }
    void onUserResumed(std::string u, std::string id, bool lobbyFlag) override {
        record("onUserResumed " + u + " " + id + " " + n(lobbyFlag));
    }
    void onGameStarted(std::string s, std::string r, std::string t, int i) override {
        record("onGameStarted " + s + " " + r + " " + t + " " + n(i));
    }
    void onGameStopped(std::string s, std::string r) override { record("onGameStopped " + s + " " + r); }
    void onMoveCompleted(GridlarkGame::move_struct m) override { move = m; record("onMoveCompleted " + m.moveData); }

    void onSendChatDone(int r) override { record("onSendChatDone " + n(r)); }
    void onSendPrivateChatDone(int r) override { record("onSendPrivateChatDone " + n(r)); }

    // Both records are stored before the hook can run, but only the room's result is printed.
    void onSubscribeRoomDone(GridlarkGame::room_struct r, GridlarkGame::player_struct p) override {
        room = r;
        player = p;
        record("onSubscribeRoomDone " + n(r.result));
    }
    // The line has id, name and count but no result code; that is available as liveRoom.result.
    void onSignOutFromRoomDone(GridlarkGame::liveroom_struct r, std::string id, std::string name, int count) override {
        liveRoom = r;
        record("onSignOutFromRoomDone " + id + " " + name + " " + n(count));
    }
    void onUnsubscribeRoomDone(GridlarkGame::room_struct r) override { room = r; record("onUnsubscribeRoomDone " + n(r.result)); }
    void onJoinRoomDone(GridlarkGame::room_struct r) override { room = r; record("onJoinRoomDone " + n(r.result)); }
    void onLeaveRoomDone(GridlarkGame::room_struct r) override { room = r; record("onLeaveRoomDone " + n(r.result)); }
    void onGetLiveRoomInfoDone(GridlarkGame::liveroom_struct r) override { liveRoom = r; record("onGetLiveRoomInfoDone " + n(r.result)); }
    void onSystemPlayerCreated(GridlarkGame::liveroom_struct r) override { liveRoom = r; record("onSystemPlayerCreated " + n(r.result)); }
    void onSetCustomRoomDataDone(GridlarkGame::liveroom_struct r) override { liveRoom = r; record("onSetCustomRoomDataDone " + n(r.result)); }
    void onUpdatePropertyDone(GridlarkGame::liveroom_struct r) override { liveRoom = r; record("onUpdatePropertyDone " + n(r.result)); }
    void onLockPropertiesDone(int r) override { record("onLockPropertiesDone " + n(r)); }
    void onUnlockPropertiesDone(int r) override { record("onUnlockPropertiesDone " + n(r)); }
    void onTopTenPlayersReceived(GridlarkGame::top10users_struct t) override { top = t; record("onTopTenPlayersReceived " + n(t.result)); }

    void onStartGameDone(int r) override { record("onStartGameDone " + n(r)); }
    void onStopGameDone(int r) override { record("onStopGameDone " + n(r)); }
    void onSendMoveDone(int r) override { record("onSendMoveDone " + n(r)); }
    // Prints the result and then the number of moves, so a failure with an empty history reads
    // "onGetMoveHistoryDone 5 0".
    void onGetMoveHistoryDone(int r, std::vector<GridlarkGame::move_struct> m) override {
        history = m;
        record("onGetMoveHistoryDone " + n(r) + " " + n(static_cast<int>(m.size())));
    }

    // Writes the same room field as the onRoomCreated notification, so when both arrive the later
    // one remains.
    void onCreateRoomDone(GridlarkGame::room_struct r) override { room = r; record("onCreateRoomDone " + n(r.result)); }
    void onDeleteRoomDone(GridlarkGame::room_struct r) override { room = r; record("onDeleteRoomDone " + n(r.result)); }
    // Room and user listings share liveResult; only the recorded line tells which request was
    // answered.
    void onGetAllRoomsDone(GridlarkGame::liveresult_struct r) override { liveResult = r; record("onGetAllRoomsDone " + n(r.result)); }
    void onGetOnlineUsersDone(GridlarkGame::liveresult_struct r) override { liveResult = r; record("onGetOnlineUsersDone " + n(r.result)); }
    void onGetLiveUserInfoDone(GridlarkGame::liveuser_struct u) override { liveUser = u; record("onGetLiveUserInfoDone " + n(u.result)); }
    void onSetCustomUserInfoDone(GridlarkGame::liveuser_struct u) override { liveUser = u; record("onSetCustomUserInfoDone " + n(u.result)); }
    void onGetMatchedRoomsDone(GridlarkGame::matchedroom_struct m) override { matched = m; record("onGetMatchedRoomsDone " + n(m.result)); }

    void onSendUpdateDone(int r) override { record("onSendUpdateDone " + n(r)); }
};

}  // namespace roomclienttest
