// The back key on the menu: it closes the popup on top (alert, player-count dialog, text panel,
// the wheel or its alert, the settings panel) and keeps everything that popup already granted;
// only on the bare menu does it leave for the login scene.
#include <algorithm>
#include <vector>

#include "app/scenes/MenuParts.h"
#include "engine/Layer.h"
#include "engine/ui/Layout.h"

namespace {

bool isPopup(const engine::Node* node) {
    if (!node->isVisible()) return false;
    switch (node->getTag()) {
        case menuScene::kTagAlert:
        case menuScene::kTagPlayerCountDialog:
        case menuScene::kTagSpinLayer:
        case menuScene::kTagLoadingOverlay:
            return true;
        default:
            return node->getName() == menuScene::kTextPanelName;
    }
}

// The popup drawn last on the scene: the highest z, and of equal z the one added last.
engine::Node* topPopup(engine::Node* scene) {
    if (!scene) return nullptr;
    std::vector<engine::Node*> popups;
    for (engine::Node* child : scene->getChildren())
        if (isPopup(child)) popups.push_back(child);
    std::stable_sort(popups.begin(), popups.end(), [](const engine::Node* a, const engine::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    return popups.empty() ? nullptr : popups.back();
}

}  // namespace

bool menuScene::closeTopPopup() {
    engine::Node* top = topPopup(sceneOrNull());
    if (!top) {
        if (!settingsLayer || !settingsLayer->isVisible()) return false;
        slideSettingsOut();
        return true;
    }
    switch (top->getTag()) {
        case kTagLoadingOverlay:
            return true;  // something is on its way (a video, a reward): stay for it
        case kTagSpinLayer:
            if (engine::Node* alert = top->getChildByTag(kTagAlert)) {
                if (alert == alertLayer) alertLayer = nullptr;
                alert->removeFromParent();
            } else {
                top->setVisible(false);
            }
            return true;
        default:
            break;
    }
    if (top == alertLayer) alertLayer = nullptr;
    if (top == textPanel) textPanel = nullptr;
    top->removeFromParent();
    return true;
}

void menuScene::onBackKey() {
    if (closeTopPopup()) {
        playSound();
        return;
    }
    openLogin();
}
