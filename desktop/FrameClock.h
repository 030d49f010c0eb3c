// Paces frames to the wall clock at 60 per second, for window mode and --realtime runs.
#pragma once

#include <chrono>

namespace gridlark {

class FrameClock {
public:
    static constexpr double kFrame = 1.0 / 60;

    FrameClock();
    int millisToNextFrame() const;  // 0 when a frame is due
    void sleepToNextFrame() const;
    void frameDone();               // schedules the next frame; skips ahead after a long stall

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point next_;
};

}  // namespace gridlark
