// Where the prizes sit on the daily wheel. The menu turns the wheel clockwise
// (positive rotation) and pays the prize of the 20-degree segment in which the
// accumulated angle falls; the pointer is at 12 o'clock. So segment i must be
// the one that a clockwise turn of (20 i, 20 i + 20] degrees brings under the
// pointer: in the unturned picture it spans 340 - 20 i .. 360 - 20 i degrees,
// measured clockwise from 12 o'clock (the prizes run counter-clockwise).
#pragma once

#include <array>

namespace gridlark::assetgen {

constexpr int kWheelSegments = 18;
constexpr double kSegmentDegrees = 360.0 / kWheelSegments;

// The prize table, segment 0 first.
constexpr std::array<int, kWheelSegments> kWheelPrizes = {
    5500, 3200, 5000, 2400, 4000, 4200, 2800, 2200, 4800,
    1200, 4200, 1800, 2000, 1000, 5200, 1500, 3600, 3000,
};

// Segment paid for an accumulated angle already reduced to 0 <= angle < 360
// (0 up to and including 20 is segment 0, above 20 up to 40 segment 1, ...).
int segmentPaidForAngle(double angle);

// Centre of segment i in the unturned picture, degrees clockwise from 12 o'clock.
double segmentCentreInPicture(int segment);

// Segment whose painted span lies under the 12 o'clock pointer after the
// picture turned clockwise by angle degrees.
int segmentUnderPointer(double angle);

}  // namespace gridlark::assetgen
