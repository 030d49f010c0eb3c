#include "match/ResultText.h"

#include <algorithm>

namespace gridlark::match {

namespace {

constexpr const char* kDash = "\u2013";

std::string scoreText(int a, int b) { return std::to_string(a) + kDash + std::to_string(b); }

int scoreOf(const ResultFacts& facts, int seat) {
    return seat >= 0 && static_cast<size_t>(seat) < facts.scores.size() ? facts.scores[static_cast<size_t>(seat)] : 0;
}

bool isSeat(const ResultFacts& facts, int seat) { return seat >= 0 && static_cast<size_t>(seat) < facts.names.size(); }

}  // namespace

ResultText resultText(const ResultFacts& facts) {
    const int mine = scoreOf(facts, facts.me);
    int bestOther = 0;
    for (int seat = 0; static_cast<size_t>(seat) < facts.names.size(); ++seat)
        if (seat != facts.me) bestOther = std::max(bestOther, scoreOf(facts, seat));

    ResultText text;
    if (facts.walkOver) {
        text.title = "You win: the others left";
    } else if (!isSeat(facts, facts.winner)) {
        text.title = "Draw";
    } else if (facts.winner == facts.me) {
        text.title = "You win " + scoreText(mine, bestOther);
    } else {
        text.title = facts.names[static_cast<size_t>(facts.winner)] + " wins " + scoreText(scoreOf(facts, facts.winner), mine);
    }
    if (facts.freeTable || !facts.feePaid) {
        text.chips = facts.freeTable ? "Free table: no chips won or lost" : "No chips at stake";
    } else if (facts.winner == facts.me) {
        text.chips = "+" + std::to_string(std::max(0, facts.potTaken - facts.fee)) + " chips";
    } else {
        text.chips = "-" + std::to_string(facts.fee) + " chips";
    }
    return text;
}

}  // namespace gridlark::match
