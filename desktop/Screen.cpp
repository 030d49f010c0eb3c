// Drawing the running scene into pixels, for the window and for `shot`.
#include <cctype>
#include <cstring>

#include "desktop/Session.h"
#include "engine/FileUtils.h"
#include "engine/render/CairoRenderer.h"

namespace gridlark {
namespace {

// Ignores case, so "a.PNG" passes, and wants at least one character before the extension, so a
// bare ".png" fails. The cast to unsigned char is needed because tolower is undefined for negative
// char values.
bool endsWithPng(const std::string& path) {
    if (path.size() < 5) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

}  // namespace

// Creates the renderer on first use and shares it with saveScreenshot. `out` stays untouched when
// nothing was drawn.
bool Session::render(ScreenPixels& out, std::string& error) {
    if (!renderer_) renderer_ = std::make_unique<engine::CairoRenderer>();
    renderer_->renderRunningScene();
    int w = renderer_->width(), h = renderer_->height();
    if (w <= 0 || h <= 0 || !renderer_->pixels()) {
        error = "nothing was drawn";
        return false;
    }
    out.width = w;
    out.height = h;
    out.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const auto* bytes = reinterpret_cast<const unsigned char*>(renderer_->pixels());
    // Copies row by row because the renderer's rows start stride() bytes apart, which may be more
    // than w * 4; one large copy would then shear the picture.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.argb[static_cast<size_t>(y) * static_cast<size_t>(w)],
                    bytes + static_cast<size_t>(y) * static_cast<size_t>(renderer_->stride()),
                    static_cast<size_t>(w) * 4);
    return true;
}

// The name and folder are checked before drawing, so a bad path costs no render.
bool Session::saveScreenshot(const std::string& path, std::string& error) {
    if (!endsWithPng(path)) {
        error = "the file name must end in .png";
        return false;
    }
    std::string folder = engine::parentFolder(path);
    if (!engine::FileUtils::createDirectory(folder)) {
        error = "cannot create the folder " + folder;
        return false;
    }
    if (!renderer_) renderer_ = std::make_unique<engine::CairoRenderer>();
    renderer_->renderRunningScene();
    if (!renderer_->saveToFile(path)) {
        error = "cannot write the picture";
        return false;
    }
    return true;
}

}  // namespace gridlark
