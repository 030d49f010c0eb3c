// What the start found wrong with the stored settings, what it saved of them, and the one
// message that tells the player.
#pragma once

#include <ctime>
#include <string>

class StorageWrapper;

namespace SettingsHealth {

struct Findings {
    bool cannotSave = false;        // the data folder cannot be written: nothing will be kept
    bool someUnread = false;        // settings were lost to a damaged file
    bool walletFromServer = false;  // the wallet is taken back from the server at the next login
};

// Once per start, before any scene: tries a save and salvages what the lost keys allow. A lost
// wallet of an account the server knows waits for the server's score ("chipsfromserver"); one
// the server has never seen starts again at the first-run amount. A lost spin day counts as
// spun today, so a damaged file never gives a second spin.
Findings checkAtLaunch(StorageWrapper& store, const std::tm& now);

// The alert's text for the findings, or "" when all is well.
std::string noticeFor(const Findings& findings);

// The notice of this start, handed out once (the first menu shows it); "" afterwards.
void setPendingNotice(const std::string& text);
std::string takePendingNotice();

extern const char* const kCannotSave;
extern const char* const kWalletFromServer;
extern const char* const kSettingsReset;

}  // namespace SettingsHealth
