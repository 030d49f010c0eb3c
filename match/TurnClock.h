// The ten-second turn clock: 100 ticks of 0.1 s counted down, stepped by the time that passed.
// Plain: no engine, no scene. It is the only code that changes the ticks left; the scene reads
// them and reacts to what each tick reports (the computer's hand-back, the system player's move).
//
// The empty move: the first tick below zero is the moment a turn ran out, and it comes once per
// turn. The two-lapse rule: the clock counts each seat's turns that ran out in a row (a line
// drawn by the seat clears its count); the room removes a seat at two.
#pragma once

#include <array>

#include "board/Board.h"

namespace gridlark::match {

class TurnClock {
public:
    static constexpr float kTickSeconds = 0.1f;
    static constexpr float kFullTurn = 100;  // ticks of a whole turn; also the timer's percent
    static constexpr int kLapsesRemoved = 2;

    // ---- the clock
    float left() const { return left_; }  // ticks left; below zero once the turn ran out
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    void restart();                 // a full turn, the part of a tick already counted dropped
    void limitTo(float ticks);      // no more than `ticks` left (what the room's clock allows)
    void holdAtZero();              // a turn that may not run out (the Expert still searching)

    // Steps the clock by `seconds`; calls onTick(ticksLeft) for every whole tick that passed
    // while not paused. Returns the number of ticks counted.
    template <class OnTick>
    int advance(float seconds, OnTick&& onTick) {
        if (paused_) return 0;
        carried_ += seconds;
        int ticks = 0;
        while (carried_ + kDueSlack >= kTickSeconds) {
            carried_ -= kTickSeconds;
            if (carried_ < 0) carried_ = 0;
            left_ -= 1;
            ++ticks;
            onTick(left_);
            if (paused_) break;  // the tick paused the clock: the rest of the time is not counted
        }
        return ticks;
    }

    // The tick that just counted is the one at which the turn ran out: true once per turn.
    bool ranOutNow() const { return left_ == -1; }

    // ---- the two-lapse rule
    void lapsed(int seat);          // the seat's turn ran out
    void moved(int seat);           // the seat drew a line
    int lapses(int seat) const;     // turns in a row that ran out
    bool removedForLapses(int seat) const { return lapses(seat) >= kLapsesRemoved; }
    void forgetLapses();            // a new game

private:
    // A float sum of steps drifts below a whole tick (six 1/60 s steps sum to 0.09999).
    static constexpr float kDueSlack = 1e-4f;

    float left_ = kFullTurn;
    float carried_ = 0;
    bool paused_ = false;
    std::array<int, board::kMaxSeats> lapses_{};
};

}  // namespace gridlark::match
