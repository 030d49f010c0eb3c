/*
 * Keeps the pointer to the current application object and runs the launch sequence, from context
 * attributes through the launch handler to the installed run loop.
 */
#include "engine/Application.h"

#include "engine/Device.h"
#include "engine/Log.h"

namespace engine {
namespace {
Application* instance = nullptr;
}

Application::Application() {
    if (instance) log("Application: a second application object replaces the first");
    instance = this;
}

Application::~Application() {
    // An older object destroyed after a newer one took over leaves the newer pointer in place.
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() { return instance; }

int Application::run() {
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) {
        log("Application: the launch handler refused to start");
        return 1;
    }
    return runLoop_ ? runLoop_() : 0;
}

bool Application::openURL(const std::string& url) { return Device::openURL(url); }

}  // namespace engine
