// The menu header's name: a long name shows as its first five characters and "..", cut between
// whole characters whatever the script, and every character has a face (no boxes).
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/Label.h"

namespace {

class MenuNameTest : public MenuTest {};

TEST_F(MenuNameTest, TheHeaderCutsNamesBetweenWholeCharacters) {
    struct Case {
        const char* id;
        std::string stored;
        std::string shown;
    };
    const std::string li = "\xe6\x9d\x8e", dragon = "\xf0\x9f\x90\x89", thumb = "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd";
    const Case cases[] = {
        {"short", "Lily", "Lily"},
        {"five letters", "Alexa", "Alexa"},
        {"long latin", "Alexandra", "Alexa.."},
        {"chinese and an emoji", li + li + li + li + dragon + li, li + li + li + li + dragon + ".."},
        {"chinese, five characters", li + li + li + li + li, li + li + li + li + li},
        {"skin-toned emoji at the cut", "Anna" + thumb + "x", "Anna.."},
        {"never written", "", "Guest"},
    };
    install();
    for (const Case& c : cases) {
        store().set(SettingsKeys::playername, c.stored.c_str());
        menuScene* m = startMenu();
        auto* name = dynamic_cast<engine::Label*>(m->findDescendantByName("playerNameLabel"));
        ASSERT_NE(name, nullptr) << c.id;
        EXPECT_EQ(name->getString(), c.shown) << c.id;
        EXPECT_EQ(name->getMissingGlyphCount(), 0) << c.id;
    }
}

}  // namespace
