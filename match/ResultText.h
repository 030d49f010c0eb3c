// What the result banner says about a finished match, from its facts alone: plain, no engine.
#pragma once

#include <string>
#include <vector>

namespace gridlark::match {

// The two lines of the banner.
struct ResultText {
    std::string title;  // "You win 15–13", "Lily wins 16–12", "Draw"
    std::string chips;  // "+2000 chips", "-1000 chips", "No chips at stake"
};

struct ResultFacts {
    int me = 0;                      // the local seat
    int winner = -1;                 // a seat, or anything else for a draw
    std::vector<int> scores;         // boxes per seat, in seat order
    std::vector<std::string> names;  // the shown name per seat
    bool freeTable = false;          // the computer table: nothing is paid
    bool feePaid = false;            // our fee for this match is in the pot
    int fee = 0;
    int potTaken = 0;                // what the winner takes
    bool walkOver = false;           // the others left: ours whatever the boxes say
};

ResultText resultText(const ResultFacts& facts);

}  // namespace gridlark::match
