#include <gtest/gtest.h>

#include <climits>

#include "kit/Utilities.h"

namespace {

struct AmountCase {
    const char* id;
    int amount;
    const char* text;
};

const AmountCase kAmounts[] = {
    {"zero", 0, "0"},
    {"small", 500, "500"},
    {"below thousand", 999, "999"},
    {"thousand", 1000, "1K"},
    {"rounds down just below half", 1049, "1K"},
    {"half rounds away from zero", 1050, "1.1K"},
    {"one and a half", 1500, "1.5K"},
    {"rounds up to two", 1950, "2K"},
    {"tens of thousands", 25000, "25K"},
    {"guest wallet", 50000, "50K"},
    {"social wallet", 100000, "100K"},
    {"just below a million stays in K", 999999, "1000K"},
    {"million", 1000000, "1M"},
    {"millions", 1234567, "1.2M"},
    {"just below a billion", 999999999, "1000M"},
    {"billion", 1000000000, "1G"},
    {"largest int", INT_MAX, "2.1G"},
    {"negative small", -999, "-999"},
    {"negative one", -1, "-1"},
    {"negative thousand", -1000, "-1K"},
    {"negative half", -1050, "-1.1K"},
    {"negative one and a half", -1500, "-1.5K"},
    {"negative two thousand", -2000, "-2K"},
    {"smallest int", INT_MIN, "-2.1G"},
};

TEST(SuffixNumber, FormatsAmounts) {
    for (const AmountCase& c : kAmounts) EXPECT_EQ(Utilities::suffixNumber(c.amount), c.text) << c.id;
}

struct TrimCase {
    const char* id;
    const char* text;
    const char* trimmed;
};

const TrimCase kTrims[] = {
    {"spaces both sides", "  Guest  ", "Guest"},
    {"only spaces", "   ", ""},
    {"empty", "", ""},
    {"nothing to trim", "Guest", "Guest"},
    {"inner spaces stay", " Big  Al ", "Big  Al"},
    {"tab stays", "\tGuest ", "\tGuest"},
    {"newline stays", " Guest\n", "Guest\n"},
    {"single character", " x ", "x"},
};

TEST(Trim, RemovesOnlyOuterSpaces) {
    for (const TrimCase& c : kTrims) EXPECT_EQ(trim(c.text), c.trimmed) << c.id;
}

}  // namespace
