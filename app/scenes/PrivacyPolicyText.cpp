// The privacy policy shown from the settings panel.
#include "app/scenes/MenuScene.h"

// Returns a reference to one string that is built on the first call and lives until the program
// ends, so callers may keep the reference and later calls copy nothing.
const std::string& menuScene::privacyPolicyText() {
    // The compiler joins these pieces with nothing in between. A piece that breaks off inside a
    // sentence therefore ends with a space, and one that closes a section ends with two newlines,
    // which make the blank line before the next number. Keep both when editing, or words and
    // sections run together.
    static const std::string text =
        "At GRIDLARK Game We concern and respect the privacy of our game users. This page explains, in plain "
        "words, what happens to information about you when you play.\n\n"
        "1) What this policy covers. It covers the Gridlark game on your phone and the game's own servers that "
        "run online tables. It does not cover other apps or web sites, even when the game links to them.\n\n"
        "2) We do not sell your information. We never sell, rent or trade personal information about you, and we "
        "do not give it to anyone else, unless the law makes us.\n\n"
        "3) Questions. If you have a question about this policy or about your information, write to us through "
        "the feedback section of the app store page of the game. We read every message.\n\n"
        "4) What you choose to share. When you sign in with Facebook, the game keeps your first name, your "
        "profile picture and an account number so that other players see who they play with. When you play as a "
        "guest, the game keeps only the name you type in your profile. Your chips, games played and games won "
        "are kept to run the game.\n\n"
        "5) Using the game means you accept this policy. If you do not agree with it, please do not play.\n\n"
        "6) Changes. We may change this policy from time to time without telling you first. The newest version "
        "is always the one shown here.";
    return text;
}
