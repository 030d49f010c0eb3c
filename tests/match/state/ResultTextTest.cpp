// What the result banner says, from the facts of a finished match alone.
#include <gtest/gtest.h>

#include "match/ResultText.h"

namespace {

using gridlark::match::ResultFacts;
using gridlark::match::resultText;

TEST(ResultText, NamesTheWinnerTheScoreAndTheChipsOfAnOnlineMatch) {
    struct {
        const char* id;
        int me, winner, mine, theirs;
        bool feePaid;
        std::string title, chips;
    } cases[] = {
        {"win", 0, 0, 15, 13, true, "You win 15\u201313", "+1000 chips"},
        {"loss to a guest", 0, 1, 12, 16, true, "Guest F6 wins 16\u201312", "-1000 chips"},
        {"loss", 1, 0, 12, 16, true, "Lily wins 16\u201312", "-1000 chips"},
        {"draw", 0, 4, 14, 14, true, "Draw", "-1000 chips"},
        {"watched, not played", 0, 1, 12, 16, false, "Guest F6 wins 16\u201312", "No chips at stake"},
    };
    for (const auto& c : cases) {
        ResultFacts facts;
        facts.me = c.me;
        facts.winner = c.winner;
        facts.names = {"Lily", "Guest F6"};
        facts.scores = {0, 0, 0, 0};
        facts.scores[static_cast<size_t>(c.me)] = c.mine;
        facts.scores[static_cast<size_t>(1 - c.me)] = c.theirs;
        facts.feePaid = c.feePaid;
        facts.fee = 1000;
        facts.potTaken = 2000;
        const auto text = resultText(facts);
        EXPECT_EQ(text.title, c.title) << c.id;
        EXPECT_EQ(text.chips, c.chips) << c.id;
    }
}

TEST(ResultText, AWalkOverIsOursWhateverTheBoxesAndTheBestOtherScoreCountsInFourSeats) {
    ResultFacts walkOver;
    walkOver.me = 0;
    walkOver.winner = 0;
    walkOver.names = {"Ana", "Ben"};
    walkOver.scores = {2, 5, 0, 0};
    walkOver.feePaid = true;
    walkOver.fee = 1000;
    walkOver.potTaken = 2000;
    walkOver.walkOver = true;
    EXPECT_EQ(resultText(walkOver).title, "You win: the others left");
    EXPECT_EQ(resultText(walkOver).chips, "+1000 chips");

    // Four seats: our margin is against the best of the others, and a fee the pot does not
    // cover is no negative win.
    ResultFacts four;
    four.me = 2;
    four.winner = 2;
    four.names = {"Ana", "Ben", "Cy", "Di"};
    four.scores = {5, 9, 10, 4};
    four.feePaid = true;
    four.fee = 1000;
    four.potTaken = 500;
    EXPECT_EQ(resultText(four).title, "You win 10\u20139");
    EXPECT_EQ(resultText(four).chips, "+0 chips");

    ResultFacts computer = four;
    computer.freeTable = true;
    EXPECT_EQ(resultText(computer).chips, "Free table: no chips won or lost");
}

}  // namespace
