// The room's live state: its seats become `players` and the seat panels, its board is copied
// into the scene, and the start count-down begins once the room has its minimum of seats. The
// answer may carry no board at all (or short rows): only what is there is copied.
#include <exception>

#include "kit/ActivityIndicator.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/ui/Button.h"
#include "match/MatchEvents.h"
#include "match/gameScene.h"

namespace {

constexpr float kSystemPlayerCheckSeconds = 8;

// Row r of a server matrix, or null when the matrix is shorter.
template <typename Row>
const Row* rowOf(const std::vector<Row>& matrix, int r) {
    return r >= 0 && static_cast<size_t>(r) < matrix.size() ? &matrix[static_cast<size_t>(r)] : nullptr;
}

// Cell (r, c) of a server matrix of seats, -1 where it is short.
int cellOf(const std::vector<std::vector<int>>& matrix, int r, int c) {
    const std::vector<int>* row = rowOf(matrix, r);
    return row && c >= 0 && static_cast<size_t>(c) < row->size() ? (*row)[static_cast<size_t>(c)] : -1;
}

}  // namespace

void gameScene::seatPlayersOfLiveRoom(const GridlarkGame::liveroom_struct& lr) {
    players.clear();
    const size_t seats = std::min(lr.players.size(), static_cast<size_t>(kMaxSeats));
    for (size_t i = 0; i < seats; ++i) {
        players.push_back(convertPlayerStructToClass(lr.players[i]));
        if (lr.players[i].playerId == currentPlayer.accountId) mySeatIndex = static_cast<int>(i);
        addNewSubscribedPlayerOnBoard(static_cast<int>(i));
    }
}

void gameScene::onGetLiveRoomInfoDone(GridlarkGame::liveroom_struct lr) {
    try {
        if (resyncPending) {
            resyncWithLiveRoom(lr);
            return;
        }
        // The room has answered: nothing more to wait for from the server.
        if (loadingLayer) loadingLayer->setVisible(false);
        if (activityIndicator) activityIndicator->stopAnimating();
        seatPlayersOfLiveRoom(lr);
        engine::emitTestEvent(gridlark::events::kRoomJoined, {{"seat", mySeatIndex}, {"seats", players.size()}});
        if (lr.room.isActive && players.size() > 2) {
            if (toastLayer) {
                if (toastLabel) toastLabel->setString("Wait until new Game starts.");
                if (!isAlertShowing()) toastLayer->setVisible(true);
            }
            if (isSearchScreenUp()) {
                removeSearchScreen();
                services::Adverts::getInstance()->show("home");
            }
        }
        room.isActive = lr.room.isActive;
        schedule(&gameScene::manuallyAddVirtualPlayer, kSystemPlayerCheckSeconds);
        loadGameFromServer(lr);
        // At least the minimum, not exactly it: players who join at the same moment may all see
        // more seats than the minimum, and a room where nobody counts down never starts. A
        // start request that comes second is refused by the server and changes nothing.
        if (!room.isActive && room.minUsers > 0 && players.size() >= static_cast<size_t>(room.minUsers)) {
            startCountdown = 5;
            schedule(&gameScene::ticktock, 1.0f);
        }
    } catch (const std::exception&) {
        engine::log("Exception occur");
        showConnectionFailed();
    }
}

void gameScene::loadGameFromServer(const GridlarkGame::liveroom_struct& lr) {
    try {
        if (!boardSizeValid()) return;
        // A drawn line takes the colour of the seat the server says drew it; one it cannot name
        // (an older server, a seat that left) takes seat 0's.
        auto drawLoadedLine = [this](int r, int c, bool horizontal, int seat) {
            if (!boardLayout) return;
            engine::Node* button = boardLayout->getChildByName(generateLineName(r, c, horizontal));
            if (!button) return;
            const int side = isSeat(seat) ? seat : 0;
            setLine(button, side);
            button->setColor(seatColour(side));
        };
        for (int r = 0; r <= rows; ++r) {
            hedge[static_cast<size_t>(r)].fill(0);
            const std::vector<bool>* row = rowOf(lr.boardH, r);
            for (int c = 0; row && c < cols && static_cast<size_t>(c) < row->size(); ++c) {
                hedge[static_cast<size_t>(r)][static_cast<size_t>(c)] = (*row)[static_cast<size_t>(c)] ? 1 : 0;
                if ((*row)[static_cast<size_t>(c)]) drawLoadedLine(r, c, true, cellOf(lr.boardHSeat, r, c));
            }
        }
        for (int r = 0; r < rows; ++r) {
            vedge[static_cast<size_t>(r)].fill(0);
            const std::vector<bool>* row = rowOf(lr.boardV, r);
            for (int c = 0; row && c <= cols && static_cast<size_t>(c) < row->size(); ++c) {
                vedge[static_cast<size_t>(r)][static_cast<size_t>(c)] = (*row)[static_cast<size_t>(c)] ? 1 : 0;
                if ((*row)[static_cast<size_t>(c)]) drawLoadedLine(r, c, false, cellOf(lr.boardVSeat, r, c));
            }
        }
        for (int r = 0; r < rows; ++r) {
            boxSides[static_cast<size_t>(r)].fill(0);
            const std::vector<int>* sides = rowOf(lr.box, r);
            const std::vector<int>* owners = rowOf(lr.owner, r);
            for (int c = 0; sides && c < cols && static_cast<size_t>(c) < sides->size(); ++c) {
                const int count = (*sides)[static_cast<size_t>(c)];
                boxSides[static_cast<size_t>(r)][static_cast<size_t>(c)] = count >= 0 && count <= 4 ? count : 0;
                const bool ownerKnown = owners && static_cast<size_t>(c) < owners->size();
                const int owner = ownerKnown ? (*owners)[static_cast<size_t>(c)] : -1;
                if (count == 4 && isSeat(owner) && boardLayout)
                    enableSquareSprite(r, c, players[static_cast<size_t>(owner)].image, owner);
            }
        }
        scores.fill(0);
        for (size_t i = 0; i < lr.score.size() && i < scores.size(); ++i) scores[i] = lr.score[i];
    } catch (const std::exception&) {
        engine::log("EXCEPTION OCCURED");
    }
}
