#include "kit/SettingsHealth.h"

#include <algorithm>
#include <vector>

#include "kit/PlayerSettings.h"
#include "kit/StorageWrapper.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace SettingsHealth {

const char* const kCannotSave =
    "Your progress will not be kept: the game cannot save to its data folder.";
const char* const kWalletFromServer =
    "A setting could not be read. Your chips come back from the server at your next online game.";
const char* const kSettingsReset = "A setting could not be read and was reset.";

namespace {

std::string pending;

bool lost(const std::vector<std::string>& keys, const char* key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The wallet line was lost: the server holds the score of a known account; a device the server
// has never seen gets the amount a fresh install would.
bool salvageWallet(StorageWrapper& store) {
    if (!store.get(SettingsKeys::accountid).empty()) {
        store.set(SettingsKeys::chipsfromserver, true);
        return true;
    }
    if (store.get(SettingsKeys::appInstalled))
        store.set(SettingsKeys::availablechips, store.get(SettingsKeys::isFacebookLogin) ? 100000 : 50000);
    return false;
}

}  // namespace

Findings checkAtLaunch(StorageWrapper& store, const std::tm& now) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    Findings f;
    f.someUnread = settings->wasDamaged();
    const std::vector<std::string>& keys = settings->unreadKeys();
    if (lost(keys, SettingsKeys::availablechips.name)) f.walletFromServer = salvageWallet(store);
    if (lost(keys, SettingsKeys::bonustime.name) || lost(keys, SettingsKeys::bonusyear.name))
        PlayerSettings::recordGrantedSpin(store, now);
    f.walletFromServer = f.walletFromServer || store.get(SettingsKeys::chipsfromserver);
    f.cannotSave = !settings->saveNow();
    if (f.cannotSave) engine::log("settings: the data folder cannot be written; progress will not be kept");
    return f;
}

std::string noticeFor(const Findings& f) {
    if (f.cannotSave) return kCannotSave;
    if (!f.someUnread) return "";
    return f.walletFromServer ? kWalletFromServer : kSettingsReset;
}

void setPendingNotice(const std::string& text) { pending = text; }

std::string takePendingNotice() {
    std::string text;
    text.swap(pending);
    return text;
}

}  // namespace SettingsHealth
