// The application object: the app derives from it and answers the engine's lifecycle calls.
// The desktop shell constructs the app, calls run(), and calls the background and foreground
// hooks when the window is minimised and restored.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();  // the one application object alive, or null

    virtual void initGLContextAttrs() {}                // before the view exists
    virtual bool applicationDidFinishLaunching() = 0;   // once; false ends the run
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Asks for the context attributes, calls the launch handler, then hands over to the run loop
    // the shell installed. Returns the process exit status (1 when the launch handler refused).
    int run();
    void setRunLoop(std::function<int()> loop) { runLoop_ = std::move(loop); }

    bool openURL(const std::string& url);  // through Device::openURL

protected:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    std::function<int()> runLoop_;
};

}  // namespace engine
