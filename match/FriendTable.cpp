// A friend's table: a private room of two seats that matchmaking never offers. The player who
// opens it gets a short code to share (shown on the search screen); the friend joins with the
// code alone and learns the table, and so the fee, from the answer. Nobody is given a system
// player there and the wait for the friend does not run out.
#include <cctype>
#include <string>

#include "kit/Utilities.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/ui/Layout.h"
#include "match/MatchEvents.h"
#include "match/gameScene.h"
#include "roomclient/Client.h"

namespace {

constexpr const char* kFriendRoomPrefix = "Friend-";  // the room name that asks for a private table
constexpr int kAnyTable = -1;                         // a join by code: the code names the table
constexpr int kNotFound = 1;                          // the server's answer to a code no table has

}  // namespace

const char* const gameScene::kFriendTableFull = "That table is full.";

std::string gameScene::friendCodeUnknownText(const std::string& code) {
    return "No table has the code " + code + ".";
}

std::string gameScene::normalisedFriendCode(const std::string& typed) {
    std::string code;
    for (char c : typed)
        if (std::isalnum(static_cast<unsigned char>(c))) code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return code.substr(0, kFriendCodeLength);
}

void gameScene::readFriendTableChoice() {
    const std::string mode = storage.get(SettingsKeys::friendtable);
    friendTable = hasVirtualPlayer ? FriendTable::None
                  : mode == "create" ? FriendTable::Open
                  : mode == "join"   ? FriendTable::Join
                                     : FriendTable::None;
    friendCode = friendTable == FriendTable::Join ? normalisedFriendCode(storage.get(SettingsKeys::friendcode)) : "";
}

// After the login: open the private table, or join the friend's by its code.
bool gameScene::seatAtFriendTable() {
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (!client || friendTable == FriendTable::None) return false;
    if (friendTable == FriendTable::Open)
        client->createTurnRoom(kFriendRoomPrefix + generateRoomName(), currentPlayer.name, 2, 2, 10, goldenroom);
    else
        client->joinRoom(friendCode, kAnyTable);
    return true;
}

// The code was wrong, or the table has its two players: say which, then back to the menu.
void gameScene::showFriendTableRefused(int result) {
    hideToast();
    if (loadingLayer) loadingLayer->setVisible(false);
    const std::string text = result == kNotFound ? friendCodeUnknownText(friendCode) : kFriendTableFull;
    engine::emitTestEvent(gridlark::events::kFriendTableRefused, {{"code", friendCode}, {"full", result == kNotFound ? 0 : 1}});
    renderAlertLayout("Gridlark", text, false, kAlertNoChips);  // its OK signs out and leaves
}

// The friend learns the table from the answer and pays its fee like anyone sitting down there.
bool gameScene::takeFriendTablesFee(const GridlarkGame::room_struct& r) {
    if (friendTable != FriendTable::Join || r.goldenRoom < 0) return true;
    goldenroom = r.goldenRoom;
    entryFee = entryFeeForTable(goldenroom);
    storage.set(SettingsKeys::goldenroom, goldenroom);
    return verifyPlayerScore();
}

void gameScene::showFriendCode(const std::string& code) {
    friendCode = code;
    engine::emitTestEvent(gridlark::events::kFriendTableOpened, {{"code", code}, {"fee", entryFee}});
    if (isSearchScreenUp()) searchScreen->showTableCode(code);
}
