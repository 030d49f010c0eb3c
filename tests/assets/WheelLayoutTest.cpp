// The painted wheel must agree with the prize the menu pays: after any clockwise
// turn, the segment under the 12 o'clock pointer is the segment paid.
#include "tools/assetgen/WheelGeometry.h"

#include <gtest/gtest.h>

namespace {

using gridlark::assetgen::kSegmentDegrees;
using gridlark::assetgen::kWheelPrizes;
using gridlark::assetgen::kWheelSegments;

TEST(WheelLayout, SegmentUnderPointerIsTheSegmentPaid) {
    // Every segment, just inside each edge and in the middle, and after extra whole turns.
    for (int i = 0; i < kWheelSegments; ++i) {
        for (double inside : {0.5, 10.0, 19.5}) {
            double angle = i * kSegmentDegrees + inside;
            SCOPED_TRACE(angle);
            EXPECT_EQ(gridlark::assetgen::segmentPaidForAngle(angle), i);
            EXPECT_EQ(gridlark::assetgen::segmentUnderPointer(angle), i);
            EXPECT_EQ(gridlark::assetgen::segmentUnderPointer(angle + 720), i);
        }
    }
}

TEST(WheelLayout, PaidPrizeAtTableEdges) {
    struct Case {
        const char* id;
        double angle;
        int prize;
    } cases[] = {
        {"zero", 0, 5500},         {"exactly 20", 20, 5500},      {"just above 20", 20.5, 3200},
        {"exactly 40", 40, 3200},  {"middle of 180-200", 190, 1200}, {"last segment", 359.5, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(kWheelPrizes[gridlark::assetgen::segmentPaidForAngle(c.angle)], c.prize);
    }
}

TEST(WheelLayout, PrizesRunCounterClockwiseFromTheTop) {
    // Segment 0 sits just left of 12 o'clock, segment 1 next to it further left.
    EXPECT_DOUBLE_EQ(gridlark::assetgen::segmentCentreInPicture(0), 350.0);
    EXPECT_DOUBLE_EQ(gridlark::assetgen::segmentCentreInPicture(1), 330.0);
    EXPECT_DOUBLE_EQ(gridlark::assetgen::segmentCentreInPicture(17), 10.0);
}

}  // namespace
