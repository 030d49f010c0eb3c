#include "tools/assetgen/WheelGeometry.h"

#include <cmath>

namespace gridlark::assetgen {

int segmentPaidForAngle(double angle) {
    if (angle <= 0) return 0;
    int segment = static_cast<int>(std::ceil(angle / kSegmentDegrees)) - 1;
    return segment < 0 ? 0 : segment % kWheelSegments;
}

double segmentCentreInPicture(int segment) {
    return 360.0 - kSegmentDegrees / 2 - segment * kSegmentDegrees;
}

int segmentUnderPointer(double angle) {
    // A clockwise turn by angle brings the picture's point at (360 - angle) to the top.
    double underPointer = std::fmod(360.0 - std::fmod(angle, 360.0), 360.0);
    for (int i = 0; i < kWheelSegments; ++i) {
        double delta = std::fmod(underPointer - segmentCentreInPicture(i) + 540.0, 360.0) - 180.0;
        if (std::fabs(delta) < kSegmentDegrees / 2) return i;
    }
    return -1;  // exactly on a divider
}

}  // namespace gridlark::assetgen
