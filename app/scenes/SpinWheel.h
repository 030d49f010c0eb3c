// The daily wheel's prize table. The wheel has 18 segments of 20 degrees; the accumulated
// clockwise turn, reduced below 360, picks the segment: 0 up to and including 20 is the first,
// above 20 up to and including 40 the second, and so on. "wheel2.png" is drawn so that this is
// the segment under the pointer at 12 o'clock after the wheel has turned by that angle.
#pragma once

#include <array>

namespace spinwheel {

inline constexpr int kSegments = 18;
inline constexpr float kSegmentDegrees = 20;
inline constexpr int kMinSpin = 400;   // degrees of one spin, whole numbers, inclusive
inline constexpr int kMaxSpin = 2000;
inline constexpr float kSpinSeconds = 2;

inline constexpr std::array<int, kSegments> kPrizes = {
    5500, 3200, 5000, 2400, 4000, 4200, 2800, 2200, 4800,
    1200, 4200, 1800, 2000, 1000, 5200, 1500, 3600, 3000,
};

float reduceAngle(float angle);     // subtract 360 until below 360 (a negative angle is raised)
int segmentForAngle(float angle);   // the angle already reduced: 0 .. 17
int prizeForAngle(float angle);     // the prize of segmentForAngle

}  // namespace spinwheel
