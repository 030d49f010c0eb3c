// A whole match on a small board, played by the plain retrograde oracle for both seats, except
// for one line of the player's that loses boxes against best play: the review must name that
// turn and that line, and nothing else.
#pragma once

#include <array>
#include <vector>

#include "board/Board.h"
#include "board/Retrograde.h"
#include "match/MatchHistory.h"

namespace coachtest {

struct ScriptedMatch {
    std::vector<gridlark::match::PlayedLine> lines;
    int blunderTurn = 0;                 // 0: no losing line was found to play
    gridlark::board::Line blunder{};
    int boxesLost = 0;
    bool controlLost = false;
};

inline constexpr int kComputerSeat = 0;
inline constexpr int kPlayerSeat = 1;

// The computer opens; the player's first line of its `fromTurn`-th turn or later that can lose
// boxes loses the most it can; every other line is the oracle's best.
inline ScriptedMatch playWithOneBlunder(int rows, int cols, int fromPlayerTurn) {
    using gridlark::board::Line;
    ScriptedMatch match;
    gridlark::board::Board board(rows, cols);
    const gridlark::board::Retrograde oracle{board};
    int seat = kComputerSeat;
    int turn = 1;
    int playerTurns = 0;
    bool newTurn = true;
    std::array<Line, gridlark::board::kMaxLines> free{};
    while (!board.isFull()) {
        if (newTurn && seat == kPlayerSeat) ++playerTurns;
        newTurn = false;
        const int count = board.freeLines(free);
        Line best = free[0];
        Line worst = free[0];
        for (int i = 0; i < count; ++i) {
            if (oracle.valueAfter(board, free[i]) > oracle.valueAfter(board, best)) best = free[i];
            if (oracle.valueAfter(board, free[i]) < oracle.valueAfter(board, worst)) worst = free[i];
        }
        Line pick = best;
        const int loss = oracle.valueAfter(board, best) - oracle.valueAfter(board, worst);
        if (seat == kPlayerSeat && match.blunderTurn == 0 && playerTurns >= fromPlayerTurn && loss >= 2) {
            pick = worst;
            match.blunderTurn = turn;
            match.blunder = worst;
            match.boxesLost = loss / 2;
            match.controlLost = oracle.valueAfter(board, best) > 0 && oracle.valueAfter(board, worst) < 0;
        }
        board.mover = seat;
        match.lines.push_back({pick, seat});
        if (!board.apply(pick).keepsTurn()) {
            seat = 1 - seat;
            ++turn;
            newTurn = true;
        }
    }
    return match;
}

}  // namespace coachtest
