#include "server/room.h"

namespace gridlark::server {

int Room::seatOf(const std::string& playerId) const {
    for (size_t i = 0; i < seats.size(); ++i)
        if (seats[i].playerId == playerId) return static_cast<int>(i);
    return -1;
}

void Room::addSeat(Seat seat) {
    seats.push_back(std::move(seat));
    scores.push_back(0);
}

void Room::startGame() {
    running = true;
    rematchWishes.clear();
    activeCount = static_cast<int>(seats.size());
    turnIndex = 0;
    board.clear();
    scores.assign(seats.size(), 0);
    lastBoxSeat = -1;
    for (Seat& s : seats) s.missedTurns = 0;
    countsForAccounts = false;
    for (const Seat& s : seats)
        if (s.sessionId != seats[0].sessionId) countsForAccounts = true;
}

Board::Outcome Room::playLine(bool horizontal, int row, int col) {
    int completed = 0;
    Board::Outcome o = board.apply(horizontal, row, col, turnIndex, completed);
    if (o != Board::Outcome::Applied) return o;
    seats[turnIndex].missedTurns = 0;
    if (completed > 0) {
        scores[turnIndex] += completed;
        lastBoxSeat = turnIndex;
    } else {
        turnIndex = (turnIndex + 1) % activeCount;
    }
    return o;
}

void Room::passTurn() {
    ++seats[turnIndex].missedTurns;
    turnIndex = (turnIndex + 1) % activeCount;
}

RemovalEffect Room::removeSeat(int index) {
    RemovalEffect effect;
    effect.wasPlaying = running && index < activeCount;
    seats.erase(seats.begin() + index);
    scores.erase(scores.begin() + index);
    if (!effect.wasPlaying) return effect;
    board.removeSeat(index);
    if (lastBoxSeat == index) lastBoxSeat = -1;
    else if (lastBoxSeat > index) --lastBoxSeat;
    --activeCount;
    if (index < turnIndex) {
        --turnIndex;
    } else if (index == turnIndex) {
        effect.turnMoved = true;
        if (turnIndex >= activeCount) turnIndex = 0;
    }
    if (activeCount < 2) {
        effect.gameEnded = true;
        running = false;
        turnIndex = 0;
    }
    return effect;
}

int Room::winner() const {
    int best = -1;
    for (int i = 0; i < activeCount; ++i)
        if (best < 0 || scores[i] > scores[best]) best = i;
    // With scores 3, 5, 5 the loop picks seat 1, and lastBoxSeat 2 overrides it; lastBoxSeat 0
    // does not.
    if (lastBoxSeat >= 0 && lastBoxSeat < activeCount && scores[lastBoxSeat] == scores[best])
        return lastBoxSeat;
    return best;
}

}  // namespace gridlark::server
