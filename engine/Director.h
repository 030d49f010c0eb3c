// The director owns the running scene, the scheduler, the action manager, the event dispatcher
// and the view geometry. The caller drives time: mainLoop(dt) advances everything by dt.
#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"

namespace engine {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class NotificationCenter;
class Renderer;

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

// The view: the frame (screen) size in pixels and the design resolution mapped onto it.
class GLView {
public:
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }  // pixels per design point
    float getScaleY() const { return scaleY_; }
    Vec2 frameToDesign(Vec2 pixelTopLeftOrigin) const;  // a pixel of the window to design space
    Vec2 designToFrame(Vec2 design) const;              // design space to a window pixel (top left origin)
    void setViewName(const std::string& name) { name_ = name; }
    const std::string& getViewName() const { return name_; }
    void setIMEKeyboardState(bool open) { keyboardOpen_ = open; }
    bool isKeyboardOpen() const { return keyboardOpen_; }

private:
    void updateScale();
    Size frame_{960, 640};
    Size design_{960, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    float scaleX_ = 1, scaleY_ = 1;
    std::string name_ = "Gridlark";
    bool keyboardOpen_ = false;
};

class Director {
public:
    static Director* getInstance();
    static void destroyInstance();  // ends the scene, clears every subsystem (tests, exit)

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);  // takes effect at the start of the next frame
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }

    // One frame: swap in a pending scene, run the main-thread queue and schedules, step actions,
    // drain the autorelease pool. Does nothing but drain while animation is stopped.
    void mainLoop(float dt);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    double getTotalTime() const { return totalTime_; }  // seconds of loop time so far
    unsigned getTotalFrames() const { return frames_; }
    float getDeltaTime() const { return lastDt_; }

    GLView* getOpenGLView() { return &view_; }
    Size getVisibleSize() const { return view_.getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return view_.getVisibleOrigin(); }
    Size getWinSize() const { return view_.getDesignResolutionSize(); }
    void setContentScaleFactor(float f) { contentScale_ = f; }
    float getContentScaleFactor() const { return contentScale_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actions_; }
    EventDispatcher* getEventDispatcher() const { return events_; }
    NotificationCenter* getNotificationCenter() const { return notifications_; }

    // Set by the desktop shell to end the process from the app's "exit" (flushes, then quits).
    void setEndHandler(std::function<void()> h) { endHandler_ = std::move(h); }
    void end();
    bool isEnded() const { return ended_; }

private:
    Director();
    ~Director();
    void swapScene();

    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    Scheduler* scheduler_;
    ActionManager* actions_;
    EventDispatcher* events_;
    NotificationCenter* notifications_;
    GLView view_;
    float contentScale_ = 1.0f;
    bool animating_ = true;
    double totalTime_ = 0;
    unsigned frames_ = 0;
    float lastDt_ = 0;
    std::function<void()> endHandler_;
    bool ended_ = false;
};

}  // namespace engine
