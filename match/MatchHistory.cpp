#include "match/MatchHistory.h"

namespace gridlark::match {

void MatchHistory::record(const board::Line& line, int seat) {
    if (lines_.size() >= static_cast<size_t>(board::kMaxLines)) return;  // a full board draws no more
    lines_.push_back(PlayedLine{line, seat});
}

bool MatchHistory::takeBack(int seat) {
    size_t end = lines_.size();
    while (end > 0 && lines_[end - 1].seat != seat) --end;  // the answer
    if (end == 0) return false;
    while (end > 0 && lines_[end - 1].seat == seat) --end;  // the seat's own turn
    lines_.resize(end);
    return true;
}

}  // namespace gridlark::match
