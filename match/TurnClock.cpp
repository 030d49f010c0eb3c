#include "match/TurnClock.h"

#include <algorithm>

namespace gridlark::match {

namespace {
bool isSeat(int seat) { return seat >= 0 && seat < board::kMaxSeats; }
}  // namespace

void TurnClock::restart() {
    left_ = kFullTurn;
    carried_ = 0;
}

void TurnClock::limitTo(float ticks) { left_ = std::min(left_, ticks); }

void TurnClock::holdAtZero() { left_ = 0; }

void TurnClock::lapsed(int seat) {
    if (isSeat(seat)) ++lapses_[static_cast<size_t>(seat)];
}

void TurnClock::moved(int seat) {
    if (isSeat(seat)) lapses_[static_cast<size_t>(seat)] = 0;
}

int TurnClock::lapses(int seat) const { return isSeat(seat) ? lapses_[static_cast<size_t>(seat)] : 0; }

void TurnClock::forgetLapses() { lapses_.fill(0); }

}  // namespace gridlark::match
