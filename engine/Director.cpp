/*
 * Maps a design resolution onto the window and drives the program frame by frame. GLView
 * recomputes its scales when the frame size or the design resolution is set, and the coordinate
 * conversions read them. Director holds a retained reference to the running scene and to at most
 * one pending scene. mainLoop swaps the pending one in, steps actions and then schedules, and
 * drains the autorelease pool.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {
Director* instance = nullptr;
GLContextAttrs contextAttrs;
}  // namespace

// ---------------------------------------------------------------- view

void GLView::setGLContextAttrs(const GLContextAttrs& a) { contextAttrs = a; }
GLContextAttrs GLView::getGLContextAttrs() { return contextAttrs; }

void GLView::setFrameSize(float w, float h) {
    frame_ = Size(w, h);
    updateScale();
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy p) {
    design_ = Size(w, h);
    policy_ = p;
    updateScale();
}

void GLView::updateScale() {
    // While a side is zero or negative the previous scales stay, which keeps a zero out of the
    // divisions here and in the conversions.
    if (design_.width <= 0 || design_.height <= 0 || frame_.width <= 0 || frame_.height <= 0) return;
    scaleX_ = frame_.width / design_.width;
    scaleY_ = frame_.height / design_.height;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            // The larger scale fills the frame and crops the rest: a 960x640 design on a 1920x1080
            // frame gets max(2, 1.6875) = 2, so 960x540 points are visible, starting at (0, 50).
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            // Overwrites the design width that was asked for: 960x640 on a 1920x1080 frame scales
            // by 1.6875 and becomes about 1137.8 wide.
            design_.width = frame_.width / scaleX_;  // the width follows the screen's aspect ratio
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            design_.height = frame_.height / scaleY_;
            break;
    }
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER)
        return Size(frame_.width / scaleX_, frame_.height / scaleY_);
    return design_;
}

Vec2 GLView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        Size v = getVisibleSize();
        return Vec2((design_.width - v.width) / 2, (design_.height - v.height) / 2);
    }
    return Vec2::ZERO;
}

Vec2 GLView::frameToDesign(Vec2 px) const {
    float offX = (frame_.width - design_.width * scaleX_) / 2;
    float offY = (frame_.height - design_.height * scaleY_) / 2;
    // Window y grows downward and design y upward, hence the flip. With 960x640 under SHOW_ALL in
    // 1920x1080, the picture is 1620 pixels wide with 150 spare on each side, and pixel (150,
    // 1080) becomes design (0, 0).
    return Vec2((px.x - offX) / scaleX_, (frame_.height - px.y - offY) / scaleY_);
}

Vec2 GLView::designToFrame(Vec2 d) const {
    float offX = (frame_.width - design_.width * scaleX_) / 2;
    float offY = (frame_.height - design_.height * scaleY_) / 2;
    return Vec2(d.x * scaleX_ + offX, frame_.height - (d.y * scaleY_ + offY));
}

// ---------------------------------------------------------------- director

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actions_(new ActionManager()),
      events_(new EventDispatcher()),
      notifications_(new NotificationCenter()) {}

Director::~Director() {
    delete notifications_;
    delete events_;
    delete actions_;
    delete scheduler_;
}

void Director::destroyInstance() {
    if (!instance) return;
    Director* d = instance;
    if (d->next_) {
        d->next_->release();
        d->next_ = nullptr;
    }
    if (d->running_) {
        Scene* s = d->running_;
        // Cleared before the exit hooks run, so code they call finds no running scene.
        d->running_ = nullptr;
        if (s->isRunning()) {
            s->onExitTransitionDidStart();
            s->onExit();
        }
        s->cleanup();
        s->release();
    }
    d->actions_->removeAllActions();
    // Drained while the instance and its subsystems still exist, so destructors that ask for the
    // director reach this one.
    for (int i = 0; i < 8; ++i) AutoreleasePool::current().drain();
    d->scheduler_->unscheduleAll();
    d->events_->removeAllEventListeners();
    instance = nullptr;
    delete d;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    next_ = scene;
    // With no scene to unwind, the first one enters at once instead of at the next frame.
    swapScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: scene is null; the current scene stays");
        return;
    }
    scene->retain();
    // The last request before the swap wins. Because the new scene is retained first, asking again
    // for the pending scene does not destroy it.
    if (next_) next_->release();
    next_ = scene;
}

void Director::swapScene() {
    Scene* old = running_;
    // The pointers move before any hook runs, so a replaceScene called from onExit or onEnter
    // leaves a new pending scene for the next frame instead of being wiped.
    running_ = next_;
    next_ = nullptr;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    if (running_) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop(float dt) {
    if (ended_) return;
    // Swapping before actions and schedules are stepped means a scene that asks to be replaced is
    // not torn down inside its own callback. It happens even while animation is stopped.
    if (next_) swapScene();
    if (animating_) {
        if (dt < 0) dt = 0;
        lastDt_ = dt;
        actions_->update(dt);
        scheduler_->update(dt);
        totalTime_ += dt;
        ++frames_;
    }
    AutoreleasePool::current().drain();
}

void Director::end() {
    if (ended_) return;
    // Set before the handler runs, so a handler that calls end() again returns at once.
    ended_ = true;
    if (endHandler_) endHandler_();
}

}  // namespace engine
