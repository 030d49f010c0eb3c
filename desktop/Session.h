// One run of the app inside the shell: the app object, its launch and lifecycle hooks, the
// frame loop and the user's input, the same for the window and for headless scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/Options.h"
#include "engine/Types.h"

namespace engine {
class Application;
class CairoRenderer;
}

namespace gridlark {

// What the screen shows: premultiplied ARGB32 pixels, row by row, top row first.
struct ScreenPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

class Session {
public:
    explicit Session(const Options& options);
    ~Session();  // flushes the settings and tears the engine down

    // Creates the app object and runs it: its launch handler, then `loop` (the window or the
    // script). Returns the loop's exit status, or 1 when the launch handler refused.
    int run(const std::function<int()>& loop);
    void frame(float dt);     // one turn of the loop
    bool hasEnded() const;    // the app asked to end the process

    void tap(engine::Vec2 designPoint);   // touch began, then ended, at one point
    void touchDown(engine::Vec2 designPoint);
    void touchMove(engine::Vec2 designPoint);
    void touchUp(engine::Vec2 designPoint);
    void keyBack();                       // pressed, then released
    bool typeText(const std::string& text);  // false when no text field has the focus
    bool deleteBackward();
    void enterBackground();
    void enterForeground();

    // The frame size in pixels and the conversion of a window pixel (top left origin) to design space.
    engine::Vec2 frameToDesign(float px, float py) const;
    bool render(ScreenPixels& out, std::string& error);          // draws the running scene
    bool saveScreenshot(const std::string& path, std::string& error);

private:
    Options options_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<engine::CairoRenderer> renderer_;  // made on the first draw
    bool touching_ = false;
};

}  // namespace gridlark
