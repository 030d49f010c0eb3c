// The payload readers: exact keys for single members, case-insensitive array names, defaults
// for absent members and unparsable payloads, and no reading past the payload's length.
#include <gtest/gtest.h>

#include <string>

#include "roomclient/JsonReaders.h"

using namespace GridlarkGame;

namespace {

// Owns the text and hands it out as the pointer and length the readers take. The pointer is valid
// only while this object lives and its text is unchanged.
struct Payload {
    explicit Payload(std::string t) : text(std::move(t)) {}
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(text.data()); }
    int size() const { return static_cast<int>(text.size()); }
    std::string text;
};

// Holds one member for each kind of JSON value, plus "Name" to test letter case, a number too
// large for an int, and a key that occurs twice.
const Payload kSample(R"({"s":"text","i":7,"f":2.7,"neg":-2.7,"t":true,"one":1,"n":null,"o":{"a":[1,2]},)"
                      R"("Name":"upper","big":1e12,"dup":"first","dup":"second"})");

}  // namespace

TEST(JsonReaders, SingleMembersWithTheirDefaults) {
    // Each row gives what the five readers return for one member. A member of the wrong kind gives
    // an empty string, 0 or false, while an absent one gives -1 from the number readers, so the
    // two can be told apart there. Fractions are cut towards zero (-2.7 gives -2), 1e12 is held at
    // 2147483647, and true counts as 1 for the int reader but as 0.0 for the double reader.
    struct Case { const char* name; std::string str; int i; double d; bool b; std::string printed; } cases[] = {
        {"s", "text", 0, 0.0, false, "\"text\""},
        {"i", "", 7, 7.0, false, "7"},
        {"f", "", 2, 2.7, false, "2.7"},
        {"neg", "", -2, -2.7, false, "-2.7"},
        {"t", "", 1, 0.0, true, "true"},
        {"one", "", 1, 1.0, false, "1"},
        {"n", "", 0, 0.0, false, "null"},
        {"o", "", 0, 0.0, false, "{\"a\":[1,2]}"},
        {"big", "", 2147483647, 1e12, false, "1000000000000"},
        {"dup", "first", 0, 0.0, false, "\"first\""},
        {"absent", "", -1, -1.0, false, ""},
        {"name", "", -1, -1.0, false, ""},  // keys match exactly: "Name" is another member
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getJSONString(c.name, kSample.bytes(), kSample.size()), c.str) << c.name;
        EXPECT_EQ(getJSONInt(c.name, kSample.bytes(), kSample.size()), c.i) << c.name;
        EXPECT_DOUBLE_EQ(getJSONDouble(c.name, kSample.bytes(), kSample.size()), c.d) << c.name;
        EXPECT_EQ(getJSONBool(c.name, kSample.bytes(), kSample.size()), c.b) << c.name;
        EXPECT_EQ(getJSONObjectAsString(c.name, kSample.bytes(), kSample.size()), c.printed) << c.name;
    }
}

TEST(JsonReaders, UnparsablePayloadsGiveAbsentValues) {
    // One syntax error voids the whole payload: in the last text "s" is plainly 1, but the
    // trailing comma makes the int reader return -1. Array readers return empty results, and the
    // size reader gives 0 and not -1.
    const char* payloads[] = {"", "{", "not json", "{\"s\":\"unterminated}", "{\"s\":1,}"};
    for (const char* text : payloads) {
        Payload p(text);
        EXPECT_EQ(getJSONString("s", p.bytes(), p.size()), "") << text;
        EXPECT_EQ(getJSONInt("s", p.bytes(), p.size()), -1) << text;
        EXPECT_DOUBLE_EQ(getJSONDouble("s", p.bytes(), p.size()), -1.0) << text;
        EXPECT_FALSE(getJSONBool("s", p.bytes(), p.size())) << text;
        EXPECT_EQ(getJSONObjectAsString("s", p.bytes(), p.size()), "") << text;
        EXPECT_EQ(getJSONArraySize("s", p.bytes(), p.size()), 0) << text;
        EXPECT_TRUE(getJSONObjectArray("s", p.bytes(), p.size()).empty()) << text;
        EXPECT_TRUE(getJSONObjectDoubleDimensionArray("s", p.bytes(), p.size()).empty()) << text;
        EXPECT_TRUE(getJSONObjectStringArray("s", p.bytes(), p.size()).empty()) << text;
    }
}

TEST(JsonReaders, OnlyTheFirstValueAndOnlyTheGivenBytesCount) {
    Payload p(R"({"a":1}{"a":2})");
    EXPECT_EQ(getJSONInt("a", p.bytes(), p.size()), 1);
    // The size ends the payload even when more bytes follow in memory.
    Payload cut(R"({"a":"xy"}, "b":1})");
    // The first object is exactly ten bytes long, so this size ends right after its closing brace
    // and "b" lies outside.
    EXPECT_EQ(getJSONString("a", cut.bytes(), 10), "xy");
    EXPECT_EQ(getJSONInt("b", cut.bytes(), 10), -1);
    EXPECT_EQ(getJSONString("a", cut.bytes(), 9), "");  // the object is not closed within 9 bytes
}

TEST(JsonReaders, ArrayNamesAndElementKeysIgnoreLetterCase) {
    // The two players spell their keys differently, so the lookups must ignore case in the element
    // keys as well as in the array name.
    Payload p(R"({"players":[{"Name":"ann","Score":3,"Ratio":0.5},{"name":"bob","score":"x"}],"rows":[[1,2],[3]]})");
    EXPECT_EQ(getJSONArraySize("PLAYERS", p.bytes(), p.size()), 2);
    EXPECT_EQ(getJSONStringFromArray("Players", "name", p.bytes(), p.size(), 0), "ann");
    EXPECT_EQ(getJSONStringFromArray("players", "NAME", p.bytes(), p.size(), 1), "bob");
    EXPECT_EQ(getJSONIntFromArray("players", "score", p.bytes(), p.size(), 0), 3);
    // The score is present but is text, so it reads as 0 and not as the -1 of a missing one.
    EXPECT_EQ(getJSONIntFromArray("players", "score", p.bytes(), p.size(), 1), 0);
    EXPECT_DOUBLE_EQ(getJSONDoubleFromArray("players", "ratio", p.bytes(), p.size(), 0), 0.5);
    EXPECT_EQ(getJSONString("NAME", p.bytes(), p.size()), "");
}

TEST(JsonReaders, ElementReadersGiveSingleMemberDefaultsWhenSomethingIsMissing) {
    Payload p(R"({"players":[{"name":"ann"}]})");
    // Each row breaks a different step of the lookup: the array, the index at either end, or the
    // key in the element. All must give the same defaults as an absent single member, and a
    // negative index must not count from the end.
    struct Case { const char* id; const char* array; const char* key; int index; } cases[] = {
        {"no array", "nobody", "name", 0},
        {"index past end", "players", "name", 1},
        {"negative index", "players", "name", -1},
        {"no member", "players", "score", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getJSONStringFromArray(c.array, c.key, p.bytes(), p.size(), c.index), "") << c.id;
        EXPECT_EQ(getJSONIntFromArray(c.array, c.key, p.bytes(), p.size(), c.index), -1) << c.id;
        EXPECT_DOUBLE_EQ(getJSONDoubleFromArray(c.array, c.key, p.bytes(), p.size(), c.index), -1.0) << c.id;
    }
}

TEST(JsonReaders, WholeArrays) {
    Payload p(R"({"score":[3,true,2.9,"x"],"Box":[[1,2],[],[3]],"boardh":[[true,false,1]],"names":["a",2,"b"]})");
    // An element of the wrong kind is converted and never skipped, so positions are kept:
    // [3,true,2.9,"x"] gives 3, 1, 2, 0, and the 2 among the names becomes an empty string. In the
    // bool matrix the number 1 reads as false. An empty row also keeps its place.
    EXPECT_EQ(getJSONObjectArray("score", p.bytes(), p.size()), (std::vector<int>{3, 1, 2, 0}));
    EXPECT_EQ(getJSONObjectDoubleDimensionArray("box", p.bytes(), p.size()),
              (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    EXPECT_EQ(getJSONObjectDoubleDimensionBoolArray("BOARDH", p.bytes(), p.size()),
              (std::vector<std::vector<bool>>{{true, false, false}}));
    EXPECT_EQ(getJSONObjectStringArray("names", p.bytes(), p.size()), (std::vector<std::string>{"a", "", "b"}));
    // An absent array and an empty one look the same to the caller.
    EXPECT_TRUE(getJSONObjectArray("absent", p.bytes(), p.size()).empty());
}
