#include "web/FrameTimes.h"

#include <emscripten/emscripten.h>

#include <array>

namespace {

constexpr int kKept = 4096;  // the latest frames; older ones are overwritten
std::array<float, kKept> times{};
int next = 0;
int count = 0;

}  // namespace

namespace gridlark::web {

void recordFrameTime(double milliseconds) {
    times[size_t(next)] = float(milliseconds);
    next = (next + 1) % kKept;
    if (count < kKept) ++count;
}

}  // namespace gridlark::web

extern "C" {

// The frames kept, oldest first, copied into `out` (room for kKept); returns how many.
EMSCRIPTEN_KEEPALIVE int webFrameTimes(float* out) {
    for (int i = 0; i < count; ++i) out[i] = times[size_t((next - count + i + kKept) % kKept)];
    return count;
}

EMSCRIPTEN_KEEPALIVE void webClearFrameTimes() { count = 0; }

EMSCRIPTEN_KEEPALIVE int webFrameTimesCapacity() { return kKept; }

}
