#include "match/OpenTable.h"

#include "app/kit/StorageWrapper.h"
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
    storage.setIntegerForKey("Rows", 4);
    storage.setIntegerForKey("Cols", 7);
    storage.setBoolForKey("HasVirtualPlayer", true);
    storage.setIntegerForKey("goldenroom", kComputerTable);
    storage.setIntegerForKey("maximamPlayer", 2);  // every menu visit writes it
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = gameScene::createScene();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
}

}  // namespace gridlark
