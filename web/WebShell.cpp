#include "web/WebShell.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/UserDefault.h"
#include "engine/ui/IMEDispatcher.h"
#include "kit/ActivityStandIn.h"
#include "kit/SettingsKeys.h"
#include "services/desktop/DesktopConfig.h"
#include "services/desktop/DesktopServices.h"
#include "web/CanvasRenderer.h"
#include "web/FrameTimes.h"
#include "web/WebAudio.h"

extern "C" void webFollowEvents();

namespace gridlark::web {
namespace {

constexpr const char* kDataFolder = "/data";  // kept in the browser's local storage by shell.js
constexpr int kMouseTouchId = 0;
constexpr double kMaxFrameSeconds = 0.25;  // after a stall (a hidden tab), time jumps by at most this

struct Shell {
    std::unique_ptr<AppDelegate> app;
    CanvasRenderer renderer;
    PageOptions options;
    double lastFrame = 0;
    bool touching = false;
    bool hidden = false;
    bool ended = false;
};

Shell* shell = nullptr;

engine::Director* director() { return engine::Director::getInstance(); }

EM_JS(char*, webPageParameter, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});

EM_JS(void, webFrameSize, (int* width, int* height), {
    const size = Module.gridlarkFrameSize();
    HEAP32[width >> 2] = size.width;
    HEAP32[height >> 2] = size.height;
});

EM_JS(void, webKeepData, (), { Module.gridlarkKeepData(); });

EM_JS(void, webShowEnded, (), { Module.gridlarkEnded(); });

std::string parameter(const char* name) {
    char* value = webPageParameter(name);
    if (!value) return "";
    std::string text(value);
    std::free(value);
    return text;
}

void applyServer(const PageOptions& o) {
    auto* settings = engine::UserDefault::getInstance();
    if (!o.lookupUrl.empty()) settings->setStringForKey(SettingsKeys::lookupurl.name, o.lookupUrl);
    // As the desktop's --tls: a server or look-up named without it is a plain link again.
    if (o.tls) settings->setBoolForKey(SettingsKeys::servertls.name, true);
    else if (!o.serverHost.empty() || !o.lookupUrl.empty()) settings->deleteValueForKey(SettingsKeys::servertls.name);
    if (o.serverHost.empty()) return;
    settings->setStringForKey(SettingsKeys::serverhost.name, o.serverHost);
    if (o.serverPort) settings->setIntegerForKey(SettingsKeys::serverport.name, o.serverPort);
}

// The app's "Exit": the room link closes (queued frames first), the settings are kept, and the
// page says the game has ended.
void configureServices() {
    services::useDesktopServices();
    services::DesktopConfig::get().dataFolder = kDataFolder;
    director()->setEndHandler([] {
        AppDelegate::closeRoomConnection();
        engine::UserDefault::getInstance()->flush();
    });
}

void openRequestedTable(const PageOptions& o) {
    if (!o.table.empty()) AppDelegate::openTable(o.table, o.seats);
}

void frame() {
    double now = emscripten_get_now() / 1000.0;
    double dt = std::min(kMaxFrameSeconds, std::max(0.0, now - shell->lastFrame));
    shell->lastFrame = now;
    if (shell->ended) return;
    director()->mainLoop(float(dt));
    shell->renderer.renderRunningScene();
    recordFrameTime(emscripten_get_now() - now * 1000.0);
    if (director()->isEnded()) {
        shell->ended = true;
        engine::UserDefault::getInstance()->flush();
        webKeepData();
        webShowEnded();
    }
}

void resize(int width, int height) {
    engine::GLView* view = director()->getOpenGLView();
    view->setFrameSize(float(std::max(1, width)), float(std::max(1, height)));
    engine::Size design = view->getDesignResolutionSize();
    view->setDesignResolutionSize(design.width, design.height, view->getResolutionPolicy());
}

}  // namespace

PageOptions readPageOptions() {
    PageOptions o;
    o.table = parameter("table");
    if (std::string seats = parameter("seats"); seats == "4") o.seats = 4;
    std::string server = parameter("server");
    if (size_t colon = server.rfind(':'); colon != std::string::npos && colon > 0) {
        o.serverHost = server.substr(0, colon);
        o.serverPort = std::atoi(server.c_str() + colon + 1);
        if (o.serverPort <= 0 || o.serverPort > 65535) o.serverPort = 0;
    }
    o.lookupUrl = parameter("lookup");
    o.tls = parameter("tls") == "1";
    o.followEvents = parameter("events") == "1";
    return o;
}

}  // namespace gridlark::web

using gridlark::web::shell;

extern "C" {

// A touch (or the mouse) at a canvas pixel, top left origin: 0 began, 1 moved, 2 ended.
EMSCRIPTEN_KEEPALIVE void webTouch(int phase, float x, float y) {
    if (!shell || shell->ended) return;
    engine::Vec2 p = gridlark::web::director()->getOpenGLView()->frameToDesign(engine::Vec2(x, y));
    auto* events = gridlark::web::director()->getEventDispatcher();
    using Code = engine::EventTouch::EventCode;
    if (phase == 0) {
        if (shell->touching) events->dispatchTouch(Code::ENDED, gridlark::web::kMouseTouchId, p);
        shell->touching = true;
        events->dispatchTouch(Code::BEGAN, gridlark::web::kMouseTouchId, p);
    } else if (shell->touching) {
        if (phase == 2) shell->touching = false;
        events->dispatchTouch(phase == 1 ? Code::MOVED : Code::ENDED, gridlark::web::kMouseTouchId, p);
    }
}

// The browser's back (history) or Escape: the phone's back key, pressed then released.
EMSCRIPTEN_KEEPALIVE void webBack() {
    if (!shell || shell->ended) return;
    auto* events = gridlark::web::director()->getEventDispatcher();
    events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
}

// Typed text for the focused field; false when none has the focus.
EMSCRIPTEN_KEEPALIVE int webType(const char* text) {
    auto* ime = engine::ui::IMEDispatcher::getInstance();
    if (!shell || !ime->getFocusedField()) return 0;
    ime->dispatchInsertText(text ? text : "");
    return 1;
}

EMSCRIPTEN_KEEPALIVE int webDeleteBackward() {
    auto* ime = engine::ui::IMEDispatcher::getInstance();
    if (!shell || !ime->getFocusedField()) return 0;
    ime->dispatchDeleteBackward();
    return 1;
}

EMSCRIPTEN_KEEPALIVE int webFieldFocused() { return engine::ui::IMEDispatcher::getInstance()->getFocusedField() ? 1 : 0; }

// The page was hidden (another tab, the phone locked) or shown again.
EMSCRIPTEN_KEEPALIVE void webVisibility(int visible) {
    if (!shell || shell->ended || shell->hidden == !visible) return;
    shell->hidden = !visible;
    if (shell->hidden) {
        shell->app->applicationDidEnterBackground();
        engine::UserDefault::getInstance()->flush();
        gridlark::web::webKeepData();
    } else {
        shell->app->applicationWillEnterForeground();
    }
}

EMSCRIPTEN_KEEPALIVE void webResize(int width, int height) {
    if (shell) gridlark::web::resize(width, height);
}

// Writes the settings file now (shell.js keeps the data folder when the page goes away).
EMSCRIPTEN_KEEPALIVE void webFlushSettings() {
    if (shell) engine::UserDefault::getInstance()->flush();
}

}  // extern "C"

int main() {
    using namespace gridlark::web;
    shell = new Shell();  // lives as long as the page
    shell->options = readPageOptions();
    if (shell->options.followEvents) webFollowEvents();
    int width = 0, height = 0;
    webFrameSize(&width, &height);
    director()->getOpenGLView()->setFrameSize(float(std::max(1, width)), float(std::max(1, height)));
    engine::UserDefault::setDataFolder(kDataFolder);
    applyServer(shell->options);
    configureServices();
    gridlark::activity::registerMethods();  // the app's Java calls: version, device token, reminders
    engine::AudioEngine::getInstance()->setBackend(openWebAudio());
    shell->app = std::make_unique<AppDelegate>();
    shell->app->setRunLoop([] {
        openRequestedTable(shell->options);
        shell->lastFrame = emscripten_get_now() / 1000.0;
        emscripten_set_main_loop(frame, 0, 0);  // requestAnimationFrame; main returns, the page runs on
        return 0;
    });
    return shell->app->run();
}
