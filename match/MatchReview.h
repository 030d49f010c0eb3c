// The review of a finished match at the computer table: the player's lines that lost boxes
// against best play, found by asking the Expert about each position the player moved in and the
// position each line left. Plain: no engine, no scene; the scene runs it on a worker thread.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "board/ExpertPlayer.h"
#include "match/MatchHistory.h"

namespace gridlark::match {

struct ReviewFinding {
    int turn = 0;            // the match's turn, from 1, both seats' turns counted
    board::Line played{};    // the player's line that lost boxes
    board::Line best{};      // the line best play draws there
    int boxesLost = 0;       // boxes the line gave away against best play
    bool exact = true;       // both values proven; else the search's best guess
    bool controlLost = false;  // best play kept the rest of the board in the player's favour, the line did not
};

// Progress: positions asked about so far and in all; return false to stop the review early.
using ReviewProgress = std::function<bool(int done, int total)>;

// What the search says about a position (the Expert at the review's budget; tests give others).
using PositionAsk = std::function<board::Answer(const board::Board& position)>;

// The findings in the order of the match. Only losses of at least one box count where both
// values are proven, and of at least kGuessedLossBoxes where either is a guess (a guess may be
// a box off).
inline constexpr int kGuessedLossBoxes = 2;
std::vector<ReviewFinding> reviewMatch(int rows, int cols, const std::vector<PlayedLine>& lines, int playerSeat,
                                       const PositionAsk& ask, const ReviewProgress& progress = {});
std::vector<ReviewFinding> reviewMatch(int rows, int cols, const std::vector<PlayedLine>& lines, int playerSeat,
                                       board::ExpertPlayer& expert, std::chrono::nanoseconds budgetPerPosition,
                                       const ReviewProgress& progress = {});

// "turn 14: H-2-3 gave away 5 boxes; best was V-1-4, keeping control"
std::string describeFinding(const ReviewFinding& finding);

}  // namespace gridlark::match
