// The screen capture of the desktop build: the running scene drawn again off screen by Cairo.
#include "engine/ScreenCapture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/render/CairoRenderer.h"

namespace engine {
namespace utils {

namespace {

std::string outputPath(const std::string& filename) {
    if (filename.empty() || filename.front() == '/') return filename;
    std::string folder = FileUtils::getInstance()->getWritablePath();
    FileUtils::createDirectory(folder);
    return folder + filename;
}

}  // namespace

void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename) {
    Director::getInstance()->getScheduler()->performFunctionInMainThread([afterCaptured, filename] {
        std::string path = outputPath(filename);
        bool ok = false;
        if (path.empty()) {
            log("captureScreen: no file name given");
        } else {
            CairoRenderer renderer;
            renderer.renderRunningScene();
            ok = renderer.saveToFile(path);
        }
        if (afterCaptured) afterCaptured(ok, path);
    });
}

}  // namespace utils
}  // namespace engine
