// The Expert's table: a bucket's least useful entry gives way (one of an older search first,
// then the shallowest, then the cheapest to find again); a deeper result for a position is
// never replaced by a shallower one.
#include <gtest/gtest.h>

#include "board/TranspositionTable.h"

namespace {

using gridlark::board::TranspositionTable;

// Keys that share one bucket of a 16-entry table (its index bits are equal).
uint64_t sameBucket(int i) { return 0x1000 + (static_cast<uint64_t>(i + 1) << 32); }

TEST(TranspositionTable, TheShallowestEntryOfABucketGivesWay) {
    TranspositionTable table(4);
    for (int i = 0; i < 4; ++i) table.store(sameBucket(i), -1, 1, i, 10 + i);
    table.store(sameBucket(4), 0, 0, 4, 3);
    EXPECT_EQ(table.probe(sameBucket(0)), nullptr);  // depth 10, the shallowest
    for (int i = 1; i <= 4; ++i) ASSERT_NE(table.probe(sameBucket(i)), nullptr) << i;
    EXPECT_EQ(table.probe(sameBucket(4))->best, 4);
}

TEST(TranspositionTable, EntriesOfAnOlderSearchGiveWayFirst) {
    TranspositionTable table(4);
    table.store(sameBucket(0), -1, 1, 0, gridlark::board::kExactDepth);
    table.newSearch();
    for (int i = 1; i < 4; ++i) table.store(sameBucket(i), -1, 1, i, 2);
    table.store(sameBucket(4), -1, 1, 4, 1);
    EXPECT_EQ(table.probe(sameBucket(0)), nullptr);  // exact, but from the search before
    for (int i = 1; i <= 4; ++i) EXPECT_NE(table.probe(sameBucket(i)), nullptr) << i;
}

TEST(TranspositionTable, AmongExactEntriesTheCheapestToFindAgainGivesWay) {
    TranspositionTable table(4);
    const uint64_t nodes[4] = {5000, 40, 70000, 900};
    for (int i = 0; i < 4; ++i) table.store(sameBucket(i), -1, 1, i, gridlark::board::kExactDepth, nodes[i]);
    table.store(sameBucket(4), -1, 1, 4, gridlark::board::kExactDepth, 10);
    EXPECT_EQ(table.probe(sameBucket(1)), nullptr);  // 40 nodes
    for (int i : {0, 2, 3, 4}) EXPECT_NE(table.probe(sameBucket(i)), nullptr) << i;
}

TEST(TranspositionTable, ADeeperResultStaysAndEqualDepthsMergeBounds) {
    TranspositionTable table(4);
    const uint64_t key = sameBucket(0);
    table.store(key, -3, 5, 7, 9);
    table.store(key, 1, 1, 8, 4);  // shallower: ignored
    ASSERT_NE(table.probe(key), nullptr);
    EXPECT_EQ(table.probe(key)->depth, 9);
    EXPECT_EQ(table.probe(key)->best, 7);
    table.store(key, -5, 3, 6, 9);  // same depth: both bounds kept, the narrower
    EXPECT_EQ(table.probe(key)->lower, -3);
    EXPECT_EQ(table.probe(key)->upper, 3);
    EXPECT_EQ(table.probe(key)->best, 6);
}

}  // namespace
