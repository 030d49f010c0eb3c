#include "match/MatchState.h"

#include <gtest/gtest.h>

#include <vector>

using gridlark::board::Line;
using gridlark::match::MatchState;
using gridlark::match::MoveOutcome;

namespace {

// Box (0, 0) of a 2 x 2 board with three sides drawn by seat 0.
MatchState threeSidedCorner() {
    MatchState s;
    s.resetBoard(2, 2);
    for (Line l : {Line{true, 0, 0}, Line{true, 1, 0}, Line{false, 0, 0}}) s.apply(l, 0);
    return s;
}

}  // namespace

TEST(MatchState, ApplyCreditsTheSeatItIsGivenAndLeavesTheMoverAlone) {
    struct Case {
        const char* id;
        Line line;
        int seat;
        bool applied, keepsTurn;
        int closed, owner00, score;
    };
    const Case cases[] = {
        {"closing side", {false, 0, 1}, 2, true, true, 1, 2, 1},
        {"a side of nothing", {true, 2, 1}, 2, true, false, 0, -1, 0},
        {"drawn already", {true, 0, 0}, 2, false, false, 0, -1, 0},
        {"off the board", {true, 3, 0}, 2, false, false, 0, -1, 0},
        {"a seat with no score closes it", {false, 0, 1}, 7, true, true, 1, -1, 0},
    };
    for (const auto& c : cases) {
        MatchState s = threeSidedCorner();
        s.giveTurnTo(1);
        const MoveOutcome out = s.apply(c.line, c.seat);
        EXPECT_EQ(out.applied, c.applied) << c.id;
        EXPECT_EQ(out.keepsTurn, c.keepsTurn) << c.id;
        EXPECT_EQ(out.boxes.closed, c.closed) << c.id;
        EXPECT_EQ(s.board().owner[0][0], c.owner00) << c.id;
        if (c.seat < gridlark::board::kMaxSeats) EXPECT_EQ(s.board().scores[c.seat], c.score) << c.id;
        EXPECT_EQ(s.mover(), 1) << c.id << ": the turn is the match's, not the line's";
        EXPECT_EQ(s.side(), 1) << c.id;
        EXPECT_EQ(s.board().check(), "") << c.id;
    }
}

TEST(MatchState, TheLastBoxEndsTheGame) {
    MatchState s;
    s.resetBoard(1, 2);
    const std::vector<Line> lines = {{true, 0, 0}, {true, 1, 0}, {false, 0, 0}, {true, 0, 1}, {true, 1, 1}, {false, 0, 2}};
    for (Line l : lines) EXPECT_FALSE(s.apply(l, 0).gameOver);
    const MoveOutcome last = s.apply(Line{false, 0, 1}, 1);
    EXPECT_EQ(last.boxes.closed, 2);
    EXPECT_TRUE(last.gameOver);
    EXPECT_EQ(s.board().scores[1], 2);
}

TEST(MatchState, MarkCountsWithoutCreditingUntilABoxIsCredited) {
    MatchState s = threeSidedCorner();
    const MoveOutcome out = s.mark(Line{false, 0, 1});
    EXPECT_TRUE(out.applied);
    EXPECT_EQ(out.boxes.closed, 1);
    EXPECT_EQ(s.board().owner[0][0], -1);
    s.creditClosedBox(0, 0, 3);
    EXPECT_EQ(s.board().owner[0][0], 3);
    EXPECT_EQ(s.board().scores[3], 1);
    s.creditClosedBox(0, 0, -1);  // no seat: nothing changes
    s.creditClosedBox(5, 5, 0);   // no box: nothing changes
    EXPECT_EQ(s.board().scores[0], 0);
    EXPECT_EQ(s.board().check(), "");
}

TEST(MatchState, TurnCommandsMoveTheSeatAndTheSide) {
    struct Step {
        const char* id;
        void (*command)(MatchState&);
        int mover, side;
    };
    const Step steps[] = {
        {"start", [](MatchState& s) { s.startMatch(); }, 0, 0},
        {"pass of three", [](MatchState& s) { s.passTurn(3); }, 1, 1},
        {"pass again", [](MatchState& s) { s.passTurn(3); }, 2, 2},
        {"pass after the last wraps", [](MatchState& s) { s.passTurn(3); }, 0, 0},
        {"pass with no seats", [](MatchState& s) { s.passTurn(0); }, 0, 0},
        {"the room names seat 2", [](MatchState& s) { s.setMover(2); }, 2, 0},
        {"the other side", [](MatchState& s) { s.passSide(); }, 2, 1},
        {"give to seat 3", [](MatchState& s) { s.giveTurnTo(3); }, 3, 3},
        {"side only", [](MatchState& s) { s.setSide(0); }, 3, 0},
    };
    MatchState s;
    for (const auto& step : steps) {
        step.command(s);
        EXPECT_EQ(s.mover(), step.mover) << step.id;
        EXPECT_EQ(s.side(), step.side) << step.id;
    }
}

TEST(MatchState, ANewBoardKeepsTheTurn) {
    MatchState s = threeSidedCorner();
    s.giveTurnTo(1);
    s.resetBoard(4, 7);
    EXPECT_EQ(s.board().rows, 4);
    EXPECT_EQ(s.board().cols, 7);
    EXPECT_EQ(s.board().freeLineCount(), s.board().lineCount());
    EXPECT_EQ(s.mover(), 1);
}
