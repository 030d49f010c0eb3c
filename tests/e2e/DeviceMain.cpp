// gridlark-e2e-device: the desktop shell (`gridlark`'s own run loop, script runner and options)
// around the match scene alone, opened straight at an online table. End-to-end tests drive it
// like a person at the table would, without going through the splash, login and menu screens.
//
//   gridlark-e2e-device --e2e-table CODE --e2e-seats N --e2e-name NAME --e2e-picture FILE [--e2e-no-log]
//                       <gridlark options>
//
// CODE is the "goldenroom" table code (0: 1000 chips, 1: 2000, 3: 10000), N is 2 or 4. A first
// run seeds the settings a new guest has. Leaving the match shows a plain "E2E MENU" scene and
// emits the test event "e2e-menu"; the disconnection notice shows "E2E NOTICE" and emits
// "e2e-notice" with the stored tag and message. --e2e-no-log drops the game's log lines, which
// shows that a test needs none of them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/JavaCalls.h"
#include "kit/StorageWrapper.h"
#include "desktop/AppEntry.h"
#include "desktop/Shell.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Layer.h"
#include "engine/TestEvents.h"
#include "DeviceEvents.h"
#include "match/gameScene.h"

namespace {

struct Table {
    int code = 0;
    int seats = 2;
    std::string name = "Player";
    std::string picture = "gamePlayer5.png";
};

Table table;

engine::Scene* plainScene(const std::string& title, const std::string& detail) {
    engine::Scene* scene = engine::Scene::create();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    engine::Label* label = engine::Label::createWithTTF(title, "fonts/Arial Bold.ttf", 24);
    label->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    scene->addChild(label);
    if (!detail.empty()) {
        engine::Label* more = engine::Label::createWithTTF(detail, "fonts/Arial Bold.ttf", 12);
        more->setPosition(engine::Vec2(size.width / 2, size.height / 2 - 40));
        scene->addChild(more);
    }
    return scene;
}

engine::Scene* menuStandIn() {
    engine::log("e2e: menu");
    engine::emitTestEvent(e2etest::kMenuShown);
    return plainScene("E2E MENU", "");
}

engine::Scene* noticeStandIn() {
    StorageWrapper storage;
    storage.setshareInstance();
    const std::string message = storage.get(SettingsKeys::msg);
    engine::log("e2e: notice %d %s", storage.get(SettingsKeys::tag), message.c_str());
    engine::emitTestEvent(e2etest::kNoticeShown, {{"tag", storage.get(SettingsKeys::tag)}, {"message", message}});
    return plainScene("E2E NOTICE", message);
}

// What a new guest has after the menu's first run, plus the table the test asked for.
void seedSettings(StorageWrapper& storage) {
    if (!storage.getBoolForKey("e2eseeded")) {
        storage.set(SettingsKeys::availablechips, 50000);
        storage.set(SettingsKeys::playedgame, 0);
        storage.set(SettingsKeys::playergamewin, 0);
        storage.set(SettingsKeys::playername, table.name.c_str());
        storage.set(SettingsKeys::playerimage, table.picture.c_str());
        storage.set(SettingsKeys::accountid, "");
        storage.set(SettingsKeys::isFacebookLogin, false);
        storage.set(SettingsKeys::sound, false);
        storage.set(SettingsKeys::vibration, false);
        storage.setBoolForKey("e2eseeded", true);
    }
    storage.set(SettingsKeys::Rows, 4);
    storage.set(SettingsKeys::Cols, 7);
    storage.set(SettingsKeys::HasVirtualPlayer, false);
    storage.set(SettingsKeys::goldenroom, table.code);
    storage.set(SettingsKeys::maximamPlayer, table.seats);
    storage.set(SettingsKeys::singout, false);
    storage.set(SettingsKeys::deviceToken, JavaCalls::getDeviceToken());  // as every menu visit does
}

class TableApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        director->setContentScaleFactor(1024.0f / 480.0f);
        StorageWrapper storage;
        storage.setshareInstance();
        seedSettings(storage);
        gameScene::setMenuSceneFactory(menuStandIn);
        gameScene::setNoticeSceneFactory(noticeStandIn);
        director->runWithScene(gameScene::createScene());
        return true;
    }
};

// Takes the --e2e-* options out of the command line; the rest goes to the shell.
bool takeTableOptions(int argc, char** argv, std::vector<char*>& rest) {
    rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--e2e-no-log")) {
            engine::setLogSink([](const std::string&) {});
            continue;
        }
        const bool known = !std::strcmp(argv[i], "--e2e-table") || !std::strcmp(argv[i], "--e2e-seats") ||
                           !std::strcmp(argv[i], "--e2e-name") || !std::strcmp(argv[i], "--e2e-picture");
        if (!known) {
            rest.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "gridlark-e2e-device: %s needs a value\n", argv[i]);
            return false;
        }
        const char* value = argv[++i];
        if (!std::strcmp(argv[i - 1], "--e2e-table")) table.code = std::atoi(value);
        else if (!std::strcmp(argv[i - 1], "--e2e-seats")) table.seats = std::atoi(value) == 4 ? 4 : 2;
        else if (!std::strcmp(argv[i - 1], "--e2e-picture")) table.picture = value;
        else table.name = value;
    }
    rest.push_back(nullptr);
    return true;
}

}  // namespace

namespace gridlark {
std::unique_ptr<engine::Application> createApplication() { return std::make_unique<TableApp>(); }
}  // namespace gridlark

int main(int argc, char** argv) {
    std::vector<char*> rest;
    if (!takeTableOptions(argc, argv, rest)) return 2;
    return gridlark::runShell(static_cast<int>(rest.size()) - 1, rest.data());
}
