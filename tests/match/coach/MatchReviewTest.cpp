// The review and the history it reads, on their own: no scene, no engine.
#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "ReviewOracle.h"
#include "board/ExpertPlayer.h"
#include "board/Retrograde.h"
#include "match/MatchReview.h"

namespace {

using gridlark::board::Line;
using gridlark::match::MatchHistory;
using gridlark::match::ReviewFinding;

const Line kA{true, 0, 0};
const Line kB{true, 1, 0};
const Line kC{false, 0, 0};
const Line kD{false, 0, 1};

struct TakeBackCase {
    const char* id;
    std::vector<int> seats;   // who drew each line, in order
    size_t kept;              // lines left after seat 1 takes back
    bool taken;
};

TEST(MatchHistory, TakeBackRemovesTheSeatsLastTurnAndTheAnswerAfterIt) {
    const std::vector<TakeBackCase> cases = {
        {"answer after the turn", {0, 1, 0}, 1, true},
        {"a turn of captures and its answer", {0, 1, 1, 1, 0, 0}, 1, true},
        {"the seat's own turn still going", {0, 1, 0, 1}, 3, true},
        {"the player opened", {1, 0}, 0, true},
        {"nothing of the seat's", {0, 0}, 2, false},
        {"an empty match", {}, 0, false},
    };
    const Line lines[] = {kA, kB, kC, kD, Line{false, 0, 2}, Line{true, 2, 0}};
    for (const TakeBackCase& c : cases) {
        MatchHistory history;
        for (size_t i = 0; i < c.seats.size(); ++i) history.record(lines[i], c.seats[i]);
        EXPECT_EQ(history.takeBack(1), c.taken) << c.id;
        EXPECT_EQ(history.lines().size(), c.kept) << c.id;
    }
}

TEST(MatchReview, DescribesAFindingAsThePlayerReadsIt) {
    const struct {
        ReviewFinding finding;
        const char* text;
    } cases[] = {
        {{14, Line{true, 2, 3}, Line{false, 1, 4}, 5, true, true}, "turn 14: H-2-3 gave away 5 boxes; best was V-1-4, keeping control"},
        {{3, Line{false, 0, 0}, Line{true, 4, 6}, 1, true, false}, "turn 3: V-0-0 gave away 1 box; best was H-4-6"},
        {{7, Line{true, 0, 1}, Line{true, 0, 2}, 2, false, false}, "turn 7: H-0-1 gave away about 2 boxes; best was H-0-2"},
    };
    for (const auto& c : cases) EXPECT_EQ(gridlark::match::describeFinding(c.finding), c.text);
}

struct BoardCase {
    const char* id;
    int rows, cols;
    int fromPlayerTurn;
};

class ReviewAgainstTheOracle : public ::testing::TestWithParam<BoardCase> {};

// Every line but one is best play, so the review names exactly that one, at its turn, with the
// boxes the oracle says it lost.
TEST_P(ReviewAgainstTheOracle, NamesTheOneLosingLineAtItsTurn) {
    const BoardCase c = GetParam();
    const coachtest::ScriptedMatch match = coachtest::playWithOneBlunder(c.rows, c.cols, c.fromPlayerTurn);
    ASSERT_GT(match.blunderTurn, 0) << "no line of the player's could lose boxes";
    gridlark::board::ExpertPlayer expert(16);
    const std::vector<ReviewFinding> findings =
        gridlark::match::reviewMatch(c.rows, c.cols, match.lines, coachtest::kPlayerSeat, expert, std::chrono::seconds(5));
    ASSERT_EQ(findings.size(), 1u);
    const ReviewFinding& f = findings[0];
    EXPECT_EQ(f.turn, match.blunderTurn);
    EXPECT_EQ(gridlark::board::lineName(f.played), gridlark::board::lineName(match.blunder));
    EXPECT_EQ(f.boxesLost, match.boxesLost);
    EXPECT_TRUE(f.exact);
    EXPECT_EQ(f.controlLost, match.controlLost);
    EXPECT_NE(gridlark::board::lineName(f.best), gridlark::board::lineName(f.played));
}

INSTANTIATE_TEST_SUITE_P(SmallBoards, ReviewAgainstTheOracle,
                         ::testing::Values(BoardCase{"TwoByThreeEarly", 2, 3, 1}, BoardCase{"TwoByThreeLate", 2, 3, 3},
                                           BoardCase{"ThreeByTwo", 3, 2, 2}, BoardCase{"OneByFive", 1, 5, 1}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(MatchReview, StopsWhenItsProgressSaysSoAndReportsItAlong) {
    const coachtest::ScriptedMatch match = coachtest::playWithOneBlunder(2, 3, 1);
    gridlark::board::ExpertPlayer expert(16);
    std::vector<std::pair<int, int>> seen;
    const auto findings = gridlark::match::reviewMatch(2, 3, match.lines, coachtest::kPlayerSeat, expert, std::chrono::seconds(1),
                                                       [&](int done, int total) {
                                                           seen.emplace_back(done, total);
                                                           return false;
                                                       });
    EXPECT_TRUE(findings.empty());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().first, 0);
    EXPECT_EQ(seen.back().first, seen.back().second) << "the end is reported too";
}

// The search's guesses lean towards the side they are made for (bench_coach measures it). A
// guesser that leans by two boxes: the oracle's best line and value, plus four net for the
// mover, never proven.
gridlark::match::PositionAsk leaningGuesser(const gridlark::board::Retrograde& oracle) {
    return [&oracle](const gridlark::board::Board& position) {
        gridlark::board::Answer answer;
        std::array<Line, gridlark::board::kMaxLines> free{};
        const int count = position.freeLines(free);
        answer.found = count > 0;
        if (!answer.found) return answer;
        answer.best = free[0];
        for (int i = 1; i < count; ++i)
            if (oracle.valueAfter(position, free[i]) > oracle.valueAfter(position, answer.best)) answer.best = free[i];
        answer.value = oracle.value(position) + 4;
        answer.exact = false;
        return answer;
    };
}

// A guess for the player before a line and one for the computer after it lean opposite ways, so
// comparing the two would call best play a loss: every line of a match played best by both
// seats is reported as nothing lost, and a blunder of two boxes or more is still named.
TEST(MatchReview, GuessesLeaningTowardsTheirMoverCallNoBestLineALoss) {
    for (const BoardCase c : {BoardCase{"TwoByThree", 2, 3, 1}, BoardCase{"ThreeByTwo", 3, 2, 2}, BoardCase{"OneByFive", 1, 5, 1}}) {
        const gridlark::board::Retrograde oracle{gridlark::board::Board(c.rows, c.cols)};
        ASSERT_TRUE(oracle.valid()) << c.id;
        const coachtest::ScriptedMatch best = coachtest::playWithOneBlunder(c.rows, c.cols, 1000);  // never blunders
        EXPECT_TRUE(gridlark::match::reviewMatch(c.rows, c.cols, best.lines, coachtest::kPlayerSeat, leaningGuesser(oracle)).empty())
            << c.id;
        const coachtest::ScriptedMatch blunder = coachtest::playWithOneBlunder(c.rows, c.cols, c.fromPlayerTurn);
        if (blunder.boxesLost < gridlark::match::kGuessedLossBoxes) continue;
        const auto findings =
            gridlark::match::reviewMatch(c.rows, c.cols, blunder.lines, coachtest::kPlayerSeat, leaningGuesser(oracle));
        ASSERT_EQ(findings.size(), 1u) << c.id;
        EXPECT_EQ(findings[0].turn, blunder.blunderTurn) << c.id;
        EXPECT_EQ(findings[0].boxesLost, blunder.boxesLost) << c.id;
        EXPECT_FALSE(findings[0].exact) << c.id;
    }
}

}  // namespace
