// Share on a desktop: the shared text, link and image land in a folder under the data folder.
#include <filesystem>
#include <fstream>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "services/desktop/DesktopConfig.h"
#include "services/desktop/DesktopServices.h"

namespace services {

void DesktopShare::share(const ShareInfo& info) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With a clock reading of 500, the first two shares go to shared/500-1 and shared/500-2.
    fs::path dir = fs::path(DesktopConfig::get().folder()) / "shared" /
                   (std::to_string(engine::Clock::now()) + "-" + std::to_string(++count_));
    fs::create_directories(dir, ec);
    bool ok = !ec;
    if (ok) {
        std::ofstream out(dir / "share.txt");
        out << "title: " << info.title << "\ntext: " << info.text << "\nlink: " << info.link << "\n";
        // A file that could not be opened leaves the stream failed, so this one check covers both
        // opening and writing.
        ok = static_cast<bool>(out);
    }
    if (ok && !info.image.empty()) {
        // Only the file name is kept: /tmp/a/pic.png becomes pic.png in the new folder. The error
        // code overload avoids an exception, and a failed copy is logged without changing ok.
        fs::copy_file(info.image, dir / fs::path(info.image).filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) engine::log("share: image %s not copied: %s", info.image.c_str(), ec.message().c_str());
    }
    engine::log("share: %s to %s", ok ? "shared" : "failed", dir.c_str());
    int state = ok ? 3 : 4;
    std::string error = ok ? "" : "cannot write " + dir.string();
    // state and error are captured by value because the callback runs after share() has returned.
    deliverLater(this, "share", 0.2f, [this, state, error] {
        if (listener_) listener_->onShareState(state, error);
    });
}

}  // namespace services
