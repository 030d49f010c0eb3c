// The lines of the running match at the computer table, in the order they were drawn, with the
// seat that drew each. Undo cuts it back and the board is replayed from it; the review reads it
// after the match. Bounded by the board: a match draws each line once.
#pragma once

#include <vector>

#include "board/Board.h"

namespace gridlark::match {

struct PlayedLine {
    board::Line line;
    int seat = 0;
};

class MatchHistory {
public:
    void clear() { lines_.clear(); }
    void record(const board::Line& line, int seat);
    const std::vector<PlayedLine>& lines() const { return lines_; }
    // Takes back the last turn of `seat` and everything drawn after it (the answer that
    // followed). False, and nothing changes, when `seat` has drawn nothing.
    bool takeBack(int seat);

private:
    std::vector<PlayedLine> lines_;
};

}  // namespace gridlark::match
