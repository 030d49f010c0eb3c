// Cutting UTF-8 text: never inside a code point, never inside a character as a person sees it.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Utf8Text.h"

using engine::ui::utf8DropLast;
using engine::ui::utf8Length;
using engine::ui::utf8Prefix;

namespace {

// One row of the tables that the prefix and drop-last tests loop over, with `id` printed when a
// row fails. Together the rows pin two different units: the limit passed to utf8Prefix counts code
// points, while the cut itself may fall only between whole visible characters. A prefix can
// therefore come out shorter than its limit.
struct PrefixCase {
    const char* id;
    std::string text;
    int characters;
    std::string expected;
};

const std::string kDragon = "\xf0\x9f\x90\x89";                 // 🐉
const std::string kThumbTone = "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd";  // 👍🏽: two code points, one character
const std::string kFlag = "\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5";       // 🇯🇵
// Two code points in three bytes: a plain e, then a two-byte mark that belongs to it.
const std::string kEAcute = "e\xcc\x81";                          // e + combining acute
const std::string kLi = "\xe6\x9d\x8e";                            // 李

TEST(Utf8Text, PrefixCutsOnlyBetweenCharacters) {
    // The thumb with a skin tone is two code points, so "Anna" plus the thumb needs a limit of 6;
    // at 5 the whole thumb is dropped and "Anna" remains. The literal after \xfe is split because
    // c and d are hex digits and would otherwise be read as part of the escape.
    const PrefixCase cases[] = {
        {"ascii", "Alexandra", 5, "Alexa"},
        {"chinese", kLi + kLi + kLi + kLi + kLi + kLi, 5, kLi + kLi + kLi + kLi + kLi},
        {"emoji at the cut", "Lily" + kDragon + "x", 5, "Lily" + kDragon},
        {"skin tone not split", "Anna" + kThumbTone, 5, "Anna"},
        {"skin tone whole", "Anna" + kThumbTone, 6, "Anna" + kThumbTone},
        {"flag not split", "Jo" + kFlag + "!", 3, "Jo"},
        {"accent kept with its letter", "Jos" + kEAcute + "phine", 4, "Jos"},
        {"zero", "abc", 0, ""},
        {"longer than the text", "abc", 10, "abc"},
        {"invalid bytes count one each", "ab\xff\xfe" "cd", 3, "ab\xff"},
    };
    for (const PrefixCase& c : cases) EXPECT_EQ(utf8Prefix(c.text, c.characters), c.expected) << c.id;
}

// These rows reuse PrefixCase, and their 0 for `characters` is never read.
TEST(Utf8Text, DropLastRemovesOneWholeCharacter) {
    const PrefixCase cases[] = {
        {"ascii", "Lily", 0, "Lil"},
        {"chinese", "Li" + kLi, 0, "Li"},
        {"emoji with skin tone", "Ok" + kThumbTone, 0, "Ok"},
        {"flag", "Jo" + kFlag, 0, "Jo"},
        {"combining accent", "Jos" + kEAcute, 0, "Jos"},
        {"empty", "", 0, ""},
        {"stray byte", "ab\xff", 0, "ab"},
    };
    for (const PrefixCase& c : cases) EXPECT_EQ(utf8DropLast(c.text), c.expected) << c.id;
}

// Length counts the toned thumb as 2 although drop-last removes it in one go, so the two must not
// be mixed when working out what is left. A stray byte counts as one.
TEST(Utf8Text, LengthCountsCodePoints) {
    EXPECT_EQ(utf8Length("Lily"), 4);
    EXPECT_EQ(utf8Length(kLi + kDragon), 2);
    EXPECT_EQ(utf8Length(kThumbTone), 2);
    EXPECT_EQ(utf8Length("a\xff"), 2);
}

}  // namespace
