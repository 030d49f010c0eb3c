/*
 * Checks how gameScene draws random integers and cuts text at a delimiter. Tables of cases feed
 * the parameterised tests, and single tests cover empty ranges and the form of split that fills a
 * list the caller passes in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/gameScene.h"

namespace matchtest {
namespace {

struct RangeCase {
    int min, max;
};

class RandomRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRange, StaysInTheHalfOpenRangeAndReachesBothEnds) {
    const auto [min, max] = GetParam();
    bool sawMin = false, sawLast = false;
    // With 5000 draws, an even spread over the widest range, 100 values, misses a given end with a
    // chance of 0.99^5000, far below one in a billion.
    for (int i = 0; i < 5000; ++i) {
        const int v = gameScene::random(min, max);
        ASSERT_GE(v, min);
        ASSERT_LT(v, max);
        sawMin |= v == min;
        sawLast |= v == max - 1;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawLast);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomRange, ::testing::Values(RangeCase{0, 100}, RangeCase{3, 26}, RangeCase{-5, -3}));

TEST(Random, EmptyRangeGivesItsLowerEnd) {
    EXPECT_EQ(gameScene::random(5, 5), 5);
    EXPECT_EQ(gameScene::random(7, 2), 7);
}

struct SplitCase {
    const char* id;
    std::string text;
    std::vector<std::string> pieces;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, ReadsFieldsLikeALineReader) {
    // A delimiter closes a field, so "a-b-" yields two pieces and no empty third, while "-" alone
    // closes one empty field.
    EXPECT_EQ(gameScene::split(GetParam().text, '-'), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Split,
    ::testing::Values(SplitCase{"MoveData", "H-2-5", {"H", "2", "5"}},
                      SplitCase{"IdleMarker", "H-100-100", {"H", "100", "100"}},
                      SplitCase{"Empty", "", {}},
                      SplitCase{"AdjacentDelimiters", "a--b", {"a", "", "b"}},
                      SplitCase{"TrailingDelimiter", "a-b-", {"a", "b"}},
                      SplitCase{"LeadingDelimiter", "-a", {"", "a"}},
                      SplitCase{"OnlyDelimiter", "-", {""}},
                      SplitCase{"NoDelimiter", "abc", {"abc"}}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(Split, AppendsToTheCallersList) {
    // The piece already in the list must survive, in front of the three new ones.
    std::vector<std::string> out{"x"};
    gameScene::split("V-3-7", '-', out);
    EXPECT_EQ(out, (std::vector<std::string>{"x", "V", "3", "7"}));
}

}  // namespace
}  // namespace matchtest
