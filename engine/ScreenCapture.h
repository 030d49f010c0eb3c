// Screen capture: the running scene drawn at the frame size into a picture file. The capture
// happens at the start of the next frame, on the main thread, and its callback runs there too.
#pragma once

#include <functional>
#include <string>

namespace engine {
namespace utils {

// filename ends in .png or .jpg (stored as RGB); a relative name goes into the writable data
// folder. The callback gets whether the file was written and its full path.
void captureScreen(const std::function<void(bool succeed, const std::string& outputFile)>& afterCaptured,
                   const std::string& filename);

}  // namespace utils
}  // namespace engine
