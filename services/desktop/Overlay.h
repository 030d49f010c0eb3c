// On-screen furniture of the desktop services (the banner, advert overlays, the sign-in dialog,
// the leaderboard list): nodes kept on top of whatever scene is running, re-attached when the
// scene changes, and touch blockers that swallow every touch while they are up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace services {

class OverlayHost {
public:
    static OverlayHost& get();
    // Shows `node` above the running scene (and above any scene that replaces it) until hidden.
    // With `onBack`, the node is a screen of its own as on a phone: while it is up the back key
    // goes to the top-most such node (its handler may do nothing) and never reaches the scene.
    void show(engine::Node* node, int z, std::function<void()> onBack = {});
    void hide(engine::Node* node);
    bool isShown(const engine::Node* node) const;
    void hideAll();
    // Called every frame by the host's updater node: re-attaches nodes to the running scene.
    void attach();
    // The back key's release: true when a node shown with a back handler took it.
    bool takeBackKey();

private:
    OverlayHost();
    void listenOnce();  // the updater and the key listener, once per engine instance
    struct Item {
        engine::Node* node;
        int z;
        std::function<void()> onBack;
    };
    const Item* backItem() const;  // the top-most item with a back handler, or null
    std::vector<Item> items_;
    engine::Node* updater_ = nullptr;
    const void* updaterOwner_ = nullptr;  // the director the updater is scheduled with
};

// A full-screen panel: a dimmed background that swallows touches, a box with a title and lines of
// text, and optional buttons (text, handler). Returns the panel node (autoreleased).
struct OverlayButton {
    std::string text;
    std::function<void()> onTap;
};
engine::LayerColor* makePanel(const std::string& title, const std::vector<std::string>& lines,
                              const std::vector<OverlayButton>& buttons, const std::function<void()>& onTapAnywhere);

// A strip along the bottom of the screen with a line of text (the banner advert).
engine::LayerColor* makeBanner(const std::string& text);

// Sets the text of the panel's line `index` (for countdowns).
void setPanelLine(engine::Node* panel, int index, const std::string& text);

}  // namespace services
