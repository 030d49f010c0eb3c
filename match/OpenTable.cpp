#include "match/OpenTable.h"

#include "app/kit/JavaCalls.h"
#include "app/kit/PlayerSettings.h"
#include "app/kit/StorageWrapper.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "match/gameScene.h"

namespace gridlark {

namespace {
constexpr int kComputerTable = 2;
}

void openComputerTable() {
    StorageWrapper storage;
    storage.setshareInstance();
    // A fresh install gets the wallet, name and picture the menu's first visit would give it.
    PlayerSettings::initialise(storage, PlayerSettings::FirstRunPath::Menu, JavaCalls::getCurrentVersionName(),
                               JavaCalls::getDeviceToken(), engine::Clock::localTime());
    storage.set(SettingsKeys::Rows, 4);
    storage.set(SettingsKeys::Cols, 7);
    storage.set(SettingsKeys::HasVirtualPlayer, true);
    storage.set(SettingsKeys::goldenroom, kComputerTable);
    storage.set(SettingsKeys::maximamPlayer, 2);  // every menu visit writes it
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = gameScene::createScene();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
}

}  // namespace gridlark
