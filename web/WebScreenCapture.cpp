// Screen capture in the browser: what the canvas shows, as a PNG file in the bundle's file
// system (the share sheet reads it from there). At the start of the next frame, like the desktop's.
#include <emscripten/emscripten.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ScreenCapture.h"
#include "engine/Scheduler.h"

// The canvas as PNG bytes written to `path`; false when the canvas cannot be read.
EM_JS(int, webCaptureCanvas, (const char* path), {
    try {
        const url = document.getElementById('screen').toDataURL('image/png');
        const bytes = Uint8Array.from(atob(url.slice(url.indexOf(',') + 1)), (c) => c.charCodeAt(0));
        FS.writeFile(UTF8ToString(path), bytes);
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace engine::utils {

void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename) {
    Director::getInstance()->getScheduler()->performFunctionInMainThread([afterCaptured, filename] {
        std::string path = filename;
        if (!path.empty() && path.front() != '/') {
            std::string folder = FileUtils::getInstance()->getWritablePath();
            FileUtils::createDirectory(folder);
            path = folder + filename;
        }
        bool ok = !path.empty() && webCaptureCanvas(path.c_str());
        if (path.empty()) log("captureScreen: no file name given");
        if (afterCaptured) afterCaptured(ok, path);
    });
}

}  // namespace engine::utils
