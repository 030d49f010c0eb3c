// Choosing a table: the computer table opens a match at once; an online table checks the
// connection and the chips, then asks for the number of players.
#include "kit/JavaCalls.h"
#include "kit/StorageWrapper.h"
#include "app/scenes/MenuParts.h"
#include "engine/Log.h"
#include "services/Adverts.h"

namespace {

const char* const kNoInternet = "NO INTERNET CONNECTION";
const char* const kNotEnoughChips =
    "You don't have enough chips \nto play game. Please add \nChips via \n 1) Video ads \n 2) Free Daily Chips";

bool connectionIsFast() {
    std::optional<bool> fast = JavaCalls::isConnectionTypeFast();
    if (!fast) {
        engine::log("not getting method info");
        return true;
    }
    return *fast;
}

}  // namespace

// The entry fees are 1000, 2000 and 10000: a table opens with more chips than one less than its fee.
int menuScene::chipsNeededForTable(int tag) {
    switch (tag) {
        case kTag1000Table: return 999;
        case kTag2000Table: return 1999;
        default: return 9999;
    }
}

int menuScene::tableCode(int tag) {
    switch (tag) {
        case kTagComputerTable: return 2;
        case kTag1000Table: return 0;
        case kTag2000Table: return 1;
        default: return 3;
    }
}

void menuScene::table2buttonPressed(engine::Ref* sender, TouchType type) {
    if (type != TouchType::BEGAN) return;
    auto* table = dynamic_cast<engine::Node*>(sender);
    if (!table) return;
    playSound();
    storage->set(SettingsKeys::Rows, 4);
    storage->set(SettingsKeys::Cols, 7);
    const int tag = table->getTag();
    storage->remove(SettingsKeys::friendtable);  // a table chosen here is matchmaking's
    if (tag == kTagComputerTable) {
        storage->set(SettingsKeys::HasVirtualPlayer, true);
        storage->set(SettingsKeys::goldenroom, tableCode(tag));
        openMatch();
        return;
    }
    if (!connectionIsFast()) {
        renderAlertView(kNoInternet, true, false);
        return;
    }
    services::Adverts::getInstance()->removeListener();
    advertListenerSet = false;
    storage->set(SettingsKeys::HasVirtualPlayer, false);
    storage->set(SettingsKeys::goldenroom, tableCode(tag));
    if (!canPayForTable(tag)) return;
    storage->set(SettingsKeys::maximamPlayer, 2);
    renderSelectionPlayerLayout();
}

// A wallet lost to a damaged file is not known until the login brings it back.
bool menuScene::canPayForTable(int tag) {
    if (getPlayerScore() > chipsNeededForTable(tag) || storage->get(SettingsKeys::chipsfromserver)) return true;
    renderAlertView(kNotEnoughChips, true, false);
    return false;
}

bool menuScene::canGoOnline() {
    if (connectionIsFast()) return true;
    renderAlertView(kNoInternet, true, false);
    return false;
}
