#include "match/OpenTable.h"

#include "kit/JavaCalls.h"
#include "kit/PlayerSettings.h"
#include "kit/StorageWrapper.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "match/gameScene.h"

namespace gridlark {

namespace {

constexpr int kComputerTable = 2;

// The menu's table codes by fee.
int onlineTableCode(int fee) {
    // A fee of 1000 has no case of its own: it takes code 0 through the default, as any unlisted
    // fee does.
    switch (fee) {
        case 2000: return 1;
        case 10000: return 3;
        default: return 0;
    }
}

void writeTable(bool computer, int code, int seats) {
    StorageWrapper storage;
    storage.setshareInstance();
    // A fresh install gets the wallet, name and picture the menu's first visit would give it.
    PlayerSettings::initialise(storage, PlayerSettings::FirstRunPath::Menu, JavaCalls::getCurrentVersionName(),
                               JavaCalls::getDeviceToken(), engine::Clock::localTime());
    storage.set(SettingsKeys::Rows, 4);
    storage.set(SettingsKeys::Cols, 7);
    storage.set(SettingsKeys::HasVirtualPlayer, computer);
    storage.set(SettingsKeys::goldenroom, code);
    storage.set(SettingsKeys::maximamPlayer, seats);  // every menu visit writes it
}

void runMatchScene() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = gameScene::createScene();
    // replaceScene needs a scene to replace, so the first scene goes in through runWithScene.
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
}

}  // namespace

void openComputerTable() {
    writeTable(true, kComputerTable, 2);
    runMatchScene();
}

void openOnlineTable(int fee, int seats) {
    // Any seat count other than 4 becomes 2.
    writeTable(false, onlineTableCode(fee), seats == 4 ? 4 : 2);
    runMatchScene();
}

}  // namespace gridlark
