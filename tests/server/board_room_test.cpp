#include "server/board.h"
#include "server/move_data.h"
#include "server/room.h"

#include <gtest/gtest.h>

using namespace gridlark::server;

TEST(Board, CreditsClosedBoxesAndRefusesTakenOrOffBoardLines) {
    Board b;
    int done = 0;
    EXPECT_EQ(b.apply(true, 0, 0, 0, done), Board::Outcome::Applied);
    EXPECT_EQ(b.apply(true, 1, 0, 0, done), Board::Outcome::Applied);
    EXPECT_EQ(b.apply(false, 0, 0, 1, done), Board::Outcome::Applied);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(b.apply(false, 0, 1, 1, done), Board::Outcome::Applied);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(b.owner(0, 0), 1);
    EXPECT_EQ(b.sides(0, 0), 4);
    EXPECT_EQ(b.sides(0, 1), 1);

    struct Case { const char* id; bool h; int r, c; Board::Outcome o; };
    const Case cases[] = {
        {"taken H", true, 0, 0, Board::Outcome::Taken},
        {"taken V", false, 0, 1, Board::Outcome::Taken},
        {"H row past the last", true, 5, 0, Board::Outcome::OffBoard},
        {"H col past the last", true, 0, 7, Board::Outcome::OffBoard},
        {"V row past the last", false, 4, 0, Board::Outcome::OffBoard},
        {"V col past the last", false, 0, 8, Board::Outcome::OffBoard},
        {"negative", true, -1, 0, Board::Outcome::OffBoard},
        {"last H", true, 4, 6, Board::Outcome::Applied},
        {"last V", false, 3, 7, Board::Outcome::Applied},
    };
    for (const auto& c : cases) EXPECT_EQ(b.apply(c.h, c.r, c.c, 0, done), c.o) << c.id;
}

TEST(Board, OneLineCanCloseTwoBoxes) {
    Board b;
    int done = 0;
    for (auto [h, r, c] : {std::tuple{true, 0, 0}, {true, 1, 0}, {false, 0, 0}, {true, 0, 1}, {true, 1, 1}, {false, 0, 2}})
        b.apply(h, r, c, 0, done);
    EXPECT_EQ(b.apply(false, 0, 1, 1, done), Board::Outcome::Applied);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(b.owner(0, 0), 1);
    EXPECT_EQ(b.owner(0, 1), 1);
}

namespace {
Room roomWith(int seats) {
    Room r;
    r.maxUsers = 4;
    for (int i = 0; i < seats; ++i) {
        Seat s;
        s.playerId = "p" + std::to_string(i);
        s.sessionId = i + 1;
        r.addSeat(s);
    }
    return r;
}

void fillBoard(Room& r) {
    for (int row = 0; row <= Board::kRows; ++row)
        for (int col = 0; col < Board::kCols; ++col) r.playLine(true, row, col);
    for (int row = 0; row < Board::kRows; ++row)
        for (int col = 0; col <= Board::kCols; ++col) r.playLine(false, row, col);
}
}  // namespace

TEST(Room, ClosingABoxKeepsTheTurnOtherwiseItPasses) {
    Room r = roomWith(2);
    r.startGame();
    r.playLine(true, 0, 0);
    EXPECT_EQ(r.turnIndex, 1);
    r.playLine(true, 1, 0);
    r.playLine(false, 0, 0);
    EXPECT_EQ(r.turnIndex, 1);
    r.playLine(false, 0, 1);  // seat 1 closes box (0, 0)
    EXPECT_EQ(r.turnIndex, 1);
    EXPECT_EQ(r.scores[1], 1);
    r.passTurn();
    EXPECT_EQ(r.turnIndex, 0);
    EXPECT_EQ(r.seats[1].missedTurns, 1);
}

TEST(Room, FullBoardHasAWinnerWithAllBoxesCounted) {
    Room r = roomWith(2);
    r.startGame();
    fillBoard(r);
    EXPECT_TRUE(r.board.full());
    EXPECT_EQ(r.scores[0] + r.scores[1], Board::kBoxes);
    int w = r.winner();
    EXPECT_GE(r.scores[w], r.scores[1 - w]);
}

TEST(Room, TieGoesToTheTiedSeatThatTookTheLastBoxElseTheLowestTiedSeat) {
    struct Case { const char* id; std::vector<int> scores; int lastBox; int winner; };
    const Case cases[] = {
        {"clear winner", {15, 13}, 0, 0},
        {"tie, last box seat 1", {14, 14}, 1, 1},
        {"tie, last box seat 0", {14, 14}, 0, 0},
        {"4 seats, tie, last box to a loser", {10, 10, 4, 4}, 3, 0},
        {"4 seats, tie of seats 1 and 2", {4, 10, 10, 4}, 2, 2},
    };
    for (const auto& c : cases) {
        Room r = roomWith(static_cast<int>(c.scores.size()));
        r.startGame();
        r.scores = c.scores;
        r.lastBoxSeat = c.lastBox;
        EXPECT_EQ(r.winner(), c.winner) << c.id;
    }
}

TEST(Room, RemovingSeatsKeepsTurnAndOwnersInStep) {
    struct Case { const char* id; int seats, turn, remove; int wantTurn; bool moved, playing, ended; };
    const Case cases[] = {
        {"before the mover", 4, 2, 0, 1, false, true, false},
        {"the mover", 4, 1, 1, 1, true, true, false},
        {"the last mover wraps", 4, 3, 3, 0, true, true, false},
        {"after the mover", 4, 1, 3, 1, false, true, false},
        {"two left, one goes", 2, 0, 1, 0, false, true, true},
    };
    for (const auto& c : cases) {
        Room r = roomWith(c.seats);
        r.startGame();
        r.turnIndex = c.turn;
        RemovalEffect e = r.removeSeat(c.remove);
        EXPECT_EQ(r.turnIndex, c.wantTurn) << c.id;
        EXPECT_EQ(e.turnMoved, c.moved) << c.id;
        EXPECT_EQ(e.wasPlaying, c.playing) << c.id;
        EXPECT_EQ(e.gameEnded, c.ended) << c.id;
        EXPECT_EQ(r.scores.size(), r.seats.size()) << c.id;
    }
}

TEST(Room, WaitingSeatLeavesWithoutTouchingTheGame) {
    Room r = roomWith(2);
    r.startGame();
    Seat late;
    late.playerId = "late";
    r.addSeat(late);
    RemovalEffect e = r.removeSeat(2);
    EXPECT_FALSE(e.wasPlaying);
    EXPECT_TRUE(r.running);
    EXPECT_EQ(r.activeCount, 2);
}

TEST(Board, RemovedSeatLosesItsBoxesAndLaterSeatsMoveDown) {
    Board b;
    int done = 0;
    for (auto [h, r, c] : {std::tuple{true, 0, 0}, {true, 1, 0}, {false, 0, 0}}) b.apply(h, r, c, 0, done);
    b.apply(false, 0, 1, 1, done);  // seat 1 owns (0, 0)
    for (auto [h, r, c] : {std::tuple{true, 0, 2}, {true, 1, 2}, {false, 0, 2}}) b.apply(h, r, c, 0, done);
    b.apply(false, 0, 3, 2, done);  // seat 2 owns (0, 2)
    EXPECT_EQ(b.check(), "");
    b.removeSeat(1);
    EXPECT_EQ(b.owner(0, 0), -1);
    EXPECT_EQ(b.owner(0, 2), 1);
    EXPECT_EQ(b.check(), "") << "the scores follow the owners down";
}

TEST(Board, EachLineKeepsTheSeatThatDrewItThroughADeparture) {
    Board b;
    int done = 0;
    b.apply(true, 0, 0, 0, done);
    b.apply(true, 4, 6, 1, done);
    b.apply(false, 0, 0, 2, done);
    b.apply(false, 3, 7, 3, done);
    EXPECT_EQ(b.apply(true, 0, 0, 3, done), Board::Outcome::Taken);
    struct Case { const char* id; bool h; int r, c; int drawn, afterSeat1Left; };
    const Case cases[] = {
        {"seat 0 below the leaver keeps its number", true, 0, 0, 0, 0},
        {"the leaver's line stays drawn with no seat", true, 4, 6, 1, -1},
        {"seat 2 moves down", false, 0, 0, 2, 1},
        {"seat 3 moves down", false, 3, 7, 3, 2},
        {"not drawn", true, 2, 3, -1, -1},
        {"not drawn V", false, 1, 4, -1, -1},
    };
    auto seatOf = [&](const Case& c) { return c.h ? b.hlineSeat(c.r, c.c) : b.vlineSeat(c.r, c.c); };
    for (const auto& c : cases) EXPECT_EQ(seatOf(c), c.drawn) << c.id << ": a taken line keeps its first drawer";
    b.removeSeat(1);
    for (const auto& c : cases) {
        EXPECT_EQ(seatOf(c), c.afterSeat1Left) << c.id;
        EXPECT_EQ(c.h ? b.hline(c.r, c.c) : b.vline(c.r, c.c), c.drawn >= 0) << c.id;
    }
    b.clear();
    EXPECT_EQ(b.hlineSeat(0, 0), -1);
    EXPECT_EQ(b.vlineSeat(0, 0), -1);
}

TEST(MoveData, ParsesOnlyTheStrictLineForm) {
    struct Case { const char* text; bool ok; bool h; int r, c; };
    const Case cases[] = {
        {"H-2-3", true, true, 2, 3}, {"V-1-4", true, false, 1, 4}, {"H-100-100", true, true, 100, 100},
        {"H-0-0-1111-1-0", false, false, 0, 0}, {"X-1-1", false, false, 0, 0}, {"H--1-2", false, false, 0, 0},
        {"H-1", false, false, 0, 0}, {"H-1-", false, false, 0, 0}, {"H-1-2 ", false, false, 0, 0},
        {"H-99999-1", false, false, 0, 0}, {"", false, false, 0, 0},
    };
    for (const auto& c : cases) {
        auto m = parseLineMove(c.text);
        ASSERT_EQ(m.has_value(), c.ok) << c.text;
        if (!m) continue;
        EXPECT_EQ(m->horizontal, c.h) << c.text;
        EXPECT_EQ(m->row, c.r) << c.text;
        EXPECT_EQ(m->col, c.c) << c.text;
    }
    EXPECT_EQ(gameOverMove("H-0-0", 1, 15), "H-0-0-1111-1-15");
}
