// What happened in the room while the device was away, read from the live room at the resync:
// players who left are announced as a departure notice would have been, and a game of ours that
// ended meanwhile is settled here, since its end notice was lost: a walk-over when we are the
// only seat left, else the seat with the most boxes on a full board.
#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "match/MatchEvents.h"
#include "match/gameScene.h"

void gameScene::announceDeparturesWhileAway(const std::vector<Player_C>& before) {
    for (size_t i = 0; i < before.size(); ++i) {
        const bool stayed = std::any_of(players.begin(), players.end(),
                                        [&](const Player_C& p) { return p.accountId == before[i].accountId; });
        if (stayed) continue;
        engine::log("resync: %s left while we were away", before[i].name.c_str());
        engine::emitTestEvent(gridlark::events::kPlayerLeft, {{"name", before[i].name}, {"seat", -1}});
    }
}

// The seat with the most boxes when every box is taken, or -1: a board that is not full, or a
// tie, which the server breaks by who took the last box, which the live room does not say.
int gameScene::winnerOfFullBoard(const GridlarkGame::liveroom_struct& lr) const {
    std::vector<int> boxes(players.size(), 0);
    int taken = 0;
    for (const std::vector<int>& row : lr.owner)
        for (int owner : row)
            if (owner >= 0 && static_cast<size_t>(owner) < boxes.size()) {
                ++boxes[static_cast<size_t>(owner)];
                ++taken;
            }
    if (taken != rows * cols || boxes.empty()) return -1;
    const auto best = std::max_element(boxes.begin(), boxes.end());
    if (std::count(boxes.begin(), boxes.end(), *best) > 1) return -1;
    return static_cast<int>(best - boxes.begin());
}

bool gameScene::settleGameEndedWhileAway(const GridlarkGame::liveroom_struct& lr, const std::vector<Player_C>& before) {
    if (players.size() == 1 && players[0].accountId == currentPlayer.accountId) {
        std::string gone = "Your opponent";
        for (const Player_C& p : before)
            if (p.accountId != currentPlayer.accountId) gone = guestDisplayName(p.name, p.accountId);
        engine::log("resync: the game ended while we were away; we are the last seat");
        onLeftAlone(fitText(gone, kMaxShownNameLength) + " has left the game.");
        return true;
    }
    const int winner = winnerOfFullBoard(lr);
    if (winner < 0) {
        // How it ended cannot be told: nobody is paid here, and the room waits for its next start.
        engine::log("resync: the game ended while we were away; its result is not known here");
        gameRunning = false;
        entryFeeHeld = false;
        pot = 0;
        if (toastLabel) toastLabel->setString("The game ended while you were away.");
        if (toastLayer && !isAlertShowing()) toastLayer->setVisible(true);
        return false;
    }
    engine::log("resync: the game ended while we were away; seat %d won", winner);
    winnerIndex = winner;
    systemGameOver(winner, 0);
    return true;
}
