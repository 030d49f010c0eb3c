// Sharing a picture of the menu: capture the screen, copy it as a JPEG into the share folder,
// and hand it to the native share sheet.
#include "kit/JavaCalls.h"
#include "app/scenes/MenuParts.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ScreenCapture.h"
#include "services/Share.h"

namespace {
const char* const kShareText =
    "Gridlark offers excellent artificial intelligence,full of fun for kids as well as for adults and ways to "
    "enhance smartness.";
}

void menuScene::facebookShareButtonPressed(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    // The capture completes next frame; by then the menu may be gone.
    engine::utils::captureScreen(
        [this, alive = alive](bool succeed, const std::string& file) {
            if (*alive) afterCaptured(succeed, file);
        },
        "Screenshot.png");
}

void menuScene::afterCaptured(bool succeed, const std::string& outputFile) {
    if (!succeed) {
        engine::log("Screen capture failed");
        showToast("Could not take a picture to share");
        return;
    }
    std::string folder = JavaCalls::createAppDir();
    if (!folder.empty()) sharePath = folder;
    engine::log("FilePath...%s", sharePath.c_str());
    engine::log("aftercaptured ... %s", outputFile.c_str());

    const std::string picture = sharePath + "snapshot.jpg";
    auto* image = new engine::Image();
    const bool saved = image->initWithImageFile(outputFile) && image->saveToFile(picture, true);
    image->release();
    if (!saved) engine::log("share: cannot write %s", picture.c_str());

    services::ShareInfo info;
    info.text = kShareText;
    info.image = picture;
    info.link = std::string("PlayStore Link ") + kPlayStoreLink + " & AppStore Link " + kAppStoreLink;
    info.showDialog = true;
    services::Share::getInstance()->setListener(this);
    shareListenerSet = true;
    services::Share::getInstance()->share(info);
}

void menuScene::onShareState(int state, const std::string& error) {
    // Share states: 3 success, 4 fail, 5 and 8 cancelled; the others are steps on the way.
    switch (state) {
        case 3: showToast("Shared. Thanks for telling your friends!"); break;
        case 4:
            engine::log("share failed: %s", error.c_str());
            showToast("Sharing failed");
            break;
        case 5:
        case 8: showToast("Sharing cancelled"); break;
        default: break;
    }
}
