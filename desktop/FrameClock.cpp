#include "desktop/FrameClock.h"

#include <thread>

namespace gridlark {
namespace {
const auto frameLength = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
    std::chrono::duration<double>(FrameClock::kFrame));
}

FrameClock::FrameClock() : next_(Clock::now()) {}

int FrameClock::millisToNextFrame() const {
    auto left = next_ - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
}

void FrameClock::sleepToNextFrame() const { std::this_thread::sleep_until(next_); }

void FrameClock::frameDone() {
    next_ += frameLength;
    // After a stall (a slow screenshot, a stopped process) start afresh instead of racing to catch up.
    if (Clock::now() - next_ > frameLength * 15) next_ = Clock::now() + frameLength;
}

}  // namespace gridlark
