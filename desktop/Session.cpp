/*
 * Drives one run of the app against the engine's singletons: the Director supplies the view, the
 * main loop and the event dispatcher, and UserDefault holds the settings. The constructor sizes
 * the view, run() creates the app and gives it a loop, and during that loop the caller feeds in
 * frames, touches, keys and text. Touch calls share touching_, so listeners see one touch at a
 * time.
 */
#include "desktop/Session.h"

#include "desktop/AppEntry.h"
#include "desktop/AppShortcuts.h"
#include "desktop/TextInput.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/UserDefault.h"
#include "engine/render/CairoRenderer.h"

namespace gridlark {
namespace {

constexpr int kMouseTouchId = 0;

engine::Director* director() { return engine::Director::getInstance(); }
engine::EventDispatcher* events() { return director()->getEventDispatcher(); }

}  // namespace

Session::Session(const Options& options) : options_(options) {
    director()->getOpenGLView()->setFrameSize(static_cast<float>(options.width), static_cast<float>(options.height));
    director()->getOpenGLView()->setViewName(options.title);
}

Session::~Session() {
    engine::Director::destroyInstance();  // the scene leaves the stage first; it may still write settings
    app_.reset();
    engine::Director::destroyInstance();  // in case the app's destructor reached for the director again
    // Flushed after both teardowns, so settings written by the scene or by the app's destructor
    // are saved too.
    engine::UserDefault::getInstance()->flush();
    engine::UserDefault::destroyInstance();
}

int Session::run(const std::function<int()>& loop) {
    // The test scene runs without this set-up and without the table opening below.
    if (!options_.testScene) configureServices(options_);
    app_ = options_.testScene ? createTestSceneApplication() : createApplication();
    // The run loop gets its own copies of the options and of the loop function, so it reads
    // nothing through this session.
    Options options = options_;
    app_->setRunLoop([options, loop] {
        if (!options.testScene) openRequestedTable(options);  // the launch has run: take the screen from the splash
        return loop();
    });
    return app_->run();
}

void Session::frame(float dt) { director()->mainLoop(dt); }

bool Session::hasEnded() const { return director()->isEnded(); }

void Session::touchDown(engine::Vec2 p) {
    // A second press without a release ends the first touch, keeping BEGAN and ENDED in pairs.
    if (touching_) touchUp(p);
    touching_ = true;
    events()->dispatchTouch(engine::EventTouch::EventCode::BEGAN, kMouseTouchId, p);
}

void Session::touchMove(engine::Vec2 p) {
    if (touching_) events()->dispatchTouch(engine::EventTouch::EventCode::MOVED, kMouseTouchId, p);
}

void Session::touchUp(engine::Vec2 p) {
    if (!touching_) return;
    // Cleared before the dispatch, so a listener that calls back in finds the touch already over.
    touching_ = false;
    events()->dispatchTouch(engine::EventTouch::EventCode::ENDED, kMouseTouchId, p);
}

void Session::tap(engine::Vec2 p) {
    touchDown(p);
    touchUp(p);
}

void Session::keyBack() {
    events()->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    events()->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
}

bool Session::typeText(const std::string& text) { return typeIntoFocusedField(text); }

bool Session::deleteBackward() { return deleteBackwardInFocusedField(); }

void Session::enterBackground() {
    // Before run() there is no app object, and the call does nothing.
    if (app_) app_->applicationDidEnterBackground();
}

void Session::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
}

engine::Vec2 Session::frameToDesign(float px, float py) const {
    return director()->getOpenGLView()->frameToDesign(engine::Vec2(px, py));
}

}  // namespace gridlark
