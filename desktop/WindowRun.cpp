// Window mode: SDL2 shows what the renderer draws and turns the mouse and keyboard into touches,
// the back key and typed text. Frames are paced to 60 per second by waiting for events.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "desktop/FrameClock.h"
#include "desktop/ScriptRunner.h"
#include "desktop/SdlAudio.h"
#include "desktop/Session.h"
#include "desktop/Shell.h"
#include "engine/Log.h"

namespace gridlark {
namespace {

constexpr float kMaxFrameTime = 0.25f;  // after a stall, time jumps by at most this much

// The program's own path, so the suggested command runs as printed (the program is seldom on PATH).
std::string programPath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "gridlark";
    return std::string(buffer, static_cast<size_t>(n));
}

void reportNoDisplay(const char* reason) {
    std::string program = programPath();
    std::fprintf(stderr,
                 "gridlark: no display to open a window on (%s).\n"
                 "Run it headless instead, for example:\n"
                 "  %s --headless --script play.txt      (one action per line; see --help)\n"
                 "  echo 'shot screen.png' | %s --headless --script -\n",
                 reason, program.c_str(), program.c_str());
}

// Owns the three SDL handles. A null one was never created, so a half-opened window is cleaned up
// as well. The texture belongs to the renderer and the renderer to the window, hence the order of
// destruction.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    ~Window() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

// Fills w step by step. On failure the parts already made stay in w for its destructor, and
// SDL_GetError() still holds the reason for the caller.
bool openWindow(const Options& o, Window& w) {
    w.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, 0);
    if (!w.window) return false;
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a usable graphics driver the window is drawn in software.
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    if (!w.renderer) return false;
    // The format matches the ARGB pixels in ScreenPixels, so frames are copied without conversion;
    // streaming suits a texture replaced on each frame.
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, o.width, o.height);
    return w.texture != nullptr;
}

// Alternates between handling input and running a frame until the user quits or the app ends. It
// only borrows the session and the window, so both must outlive it.
class WindowLoop {
public:
    WindowLoop(Session& session, Window& window) : session_(session), window_(window) {}

    void run() {
        auto last = std::chrono::steady_clock::now();
        while (!quit_ && !session_.hasEnded()) {
            waitForEvents();
            // A quit seen while waiting ends the loop before another frame runs.
            if (quit_) break;
            auto now = std::chrono::steady_clock::now();
            float dt = std::min(std::chrono::duration<float>(now - last).count(), kMaxFrameTime);
            // Set to the real time, so what the limit cut off is dropped, not caught up: after a 3
            // second stall the app moves on by 0.25 seconds and carries on from there.
            last = now;
            session_.frame(dt);
            if (!minimised_) present();
            clock_.frameDone();
        }
    }

private:
    // Handles input until the next frame is due (or, while minimised, a while longer).
    void waitForEvents() {
        SDL_Event e;
        for (;;) {
            // Asked again after each event, so a burst of mouse moves does not push the next frame
            // back.
            int wait = minimised_ ? 100 : clock_.millisToNextFrame();
            if (!SDL_WaitEventTimeout(&e, wait)) {
                // While minimised this function does not return except to quit, so no frames run
                // and the app stands still.
                if (minimised_ && !quit_) continue;
                return;
            }
            handle(e);
            if (quit_) return;
        }
    }

    engine::Vec2 toDesign(int x, int y) const {
        return session_.frameToDesign(static_cast<float>(x), static_cast<float>(y));
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) session_.touchDown(toDesign(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Moves without the left button held are not touches.
                if (e.motion.state & SDL_BUTTON_LMASK) session_.touchMove(toDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) session_.touchUp(toDesign(e.button.x, e.button.y));
                break;
            case SDL_KEYDOWN:
                // Holding Escape gives a single back key, while Backspace below lets key repeats
                // through and keeps deleting.
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) session_.keyBack();
                if (e.key.keysym.sym == SDLK_BACKSPACE) session_.deleteBackward();
                // SDL reports these keys as key presses and not as text input, so the line end is
                // sent by hand.
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) session_.typeText("\n");
                break;
            case SDL_TEXTINPUT:
                session_.typeText(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(e.window.event);
                break;
            default:
                break;
        }
    }

    void handleWindowEvent(Uint8 event) {
        // The check of minimised_ pairs one background call with one foreground call, even when
        // both RESTORED and SHOWN arrive for the same return.
        if (event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
            minimised_ = true;
            session_.enterBackground();
        } else if ((event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN) && minimised_) {
            minimised_ = false;
            session_.enterForeground();
        }
    }

    // Draws the scene into pixels_, whose buffer is kept between frames, and shows it. When
    // drawing fails the frame is skipped, the last picture stays, and only the first failure is
    // logged, since it could recur 60 times a second.
    void present() {
        std::string error;
        if (!session_.render(pixels_, error)) {
            if (!renderErrorLogged_) engine::log("The screen could not be drawn: %s", error.c_str());
            renderErrorLogged_ = true;
            return;
        }
        // The last argument is the length of a row in bytes, at 4 per pixel: 480 pixels make 1920.
        SDL_UpdateTexture(window_.texture, nullptr, pixels_.argb.data(), pixels_.width * 4);
        SDL_RenderClear(window_.renderer);
        SDL_RenderCopy(window_.renderer, window_.texture, nullptr, nullptr);
        SDL_RenderPresent(window_.renderer);
    }

    Session& session_;
    Window& window_;
    FrameClock clock_;
    ScreenPixels pixels_;
    bool quit_ = false;
    bool minimised_ = false;
    bool renderErrorLogged_ = false;
};

// SDL falls back to drivers that show nothing when there is no display; only a driver asked
// for by name (SDL_VIDEODRIVER) is taken as it is.
bool hasRealDisplay() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // No driver at all also counts as no display.
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

int runWindow(const Options& o) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reportNoDisplay(SDL_GetError());
        return kExitFailed;
    }
    if (!hasRealDisplay()) {
        reportNoDisplay("no X11 or Wayland display is set");
        SDL_Quit();
        return kExitFailed;
    }
    int status = kExitOk;
    {
        Window window;
        if (!openWindow(o, window)) {
            reportNoDisplay(SDL_GetError());
            status = kExitFailed;
        } else {
            Session session(o);
            status = session.run([&] {
                engine::AudioEngine::getInstance()->setBackend(openSdlAudio());
                engine::log("Window open: %dx%d \"%s\"", o.width, o.height, o.title.c_str());
                SDL_StartTextInput();
                WindowLoop(session, window).run();
                SDL_StopTextInput();
                engine::AudioEngine::getInstance()->setBackend(nullptr);  // closes the sound device
                return static_cast<int>(kExitOk);
            });
        }  // the session flushes the settings here, before SDL goes
    }
    SDL_Quit();
    return status;
}

}  // namespace gridlark
