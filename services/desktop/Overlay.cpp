/*
 * Keeps a list of nodes on top of whichever scene is running, and builds the panels and banners
 * shown there. show() retains a node and lists it; attach() puts it under the running scene at
 * once and again from a per-frame updater, so a scene change does not lose it. hide() takes it off
 * the list and gives the reference back. A back key press is claimed and its release runs the
 * handler of the top-most item that has one. Panels turn a touch into a button call by comparing
 * it with rectangles computed when the panel is built.
 */
#include "services/desktop/Overlay.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace services {
namespace {
constexpr const char* kFont = "fonts/Arial Bold.ttf";

// Re-attaches the overlays each frame; lives outside every scene, like any engine service.
class Updater : public engine::Node {
public:
    static Updater* create() { return engine::createWithInit<Updater>(); }
    void update(float) override { OverlayHost::get().attach(); }
};

// Returns null, with nothing added to the parent, when the label cannot be created, so callers
// check before styling it. Order 2 draws the text above the title bar, which is added at 1.
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Vec2 pos,
                        float width = 0) {
    auto* l = engine::Label::createWithTTF(text, kFont, size, engine::Size(width, 0), engine::TextHAlignment::CENTER);
    if (!l) return nullptr;
    l->setPosition(pos);
    l->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    parent->addChild(l, 2);
    return l;
}

// A touch swallower over the whole layer; `onTap` receives the touch location.
void swallowTouches(engine::Node* node, const std::function<void(engine::Vec2)>& onTap) {
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    // Claims the touch wherever it lands, so onTouchEnded follows; the tap takes effect on
    // release.
    l->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    l->onTouchEnded = [onTap](engine::Touch* t, engine::Event*) {
        if (onTap) onTap(t->getLocation());
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
}
}  // namespace

OverlayHost& OverlayHost::get() {
    // Never destroyed: the nodes it holds stay valid (and reachable) until the process ends.
    static auto* host = new OverlayHost();
    return *host;
}

OverlayHost::OverlayHost() {}

void OverlayHost::show(engine::Node* node, int z, std::function<void()> onBack) {
    // A node is listed at most once, so the single retain() here matches the single release() in
    // hide().
    if (!node || isShown(node)) return;
    // makePanel() returns an autoreleased node, which would not outlive the frame without this if
    // no scene is running to hold it.
    node->retain();
    items_.push_back({node, z, std::move(onBack)});
    listenOnce();
    attach();
}

void OverlayHost::listenOnce() {
    // Comparing directors detects a replaced engine, whose scheduler and dispatcher took the
    // earlier updater and key listener with them.
    if (updater_ && updaterOwner_ == engine::Director::getInstance()) return;
    // One updater and one key listener per engine instance (tests make fresh engines).
    updaterOwner_ = engine::Director::getInstance();
    if (updater_) updater_->release();  // scheduled with an engine that is gone
    updater_ = Updater::create();
    updater_->retain();
    // Called by hand because the updater is never added to a scene, which would otherwise do it.
    updater_->onEnter();
    updater_->scheduleUpdate();
    auto* keys = engine::EventListenerKeyboard::create();
    auto isBack = [](engine::EventKeyboard::KeyCode code) { return code == engine::EventKeyboard::KeyCode::KEY_BACK; };
    // The press is only claimed, to keep it from the scene; the handler waits for the release.
    keys->onKeyPressed = [this, isBack](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        if (isBack(code) && backItem()) event->stopPropagation();
    };
    keys->onKeyReleased = [this, isBack](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        if (isBack(code) && takeBackKey()) event->stopPropagation();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
}

// Items without a handler are skipped even if they lie higher. On equal z the later one wins: with
// z values 10, 20, 20 the third item is returned.
const OverlayHost::Item* OverlayHost::backItem() const {
    const Item* top = nullptr;
    for (const Item& i : items_)
        if (i.onBack && (!top || i.z >= top->z)) top = &i;
    return top;
}

bool OverlayHost::takeBackKey() {
    const Item* top = backItem();
    if (!top) return false;
    std::function<void()> handler = top->onBack;  // the handler may hide the item
    handler();
    return true;
}

// Does nothing for a node that is not listed, so hiding twice is harmless. The back handler is not
// called.
void OverlayHost::hide(engine::Node* node) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.node == node; });
    if (it == items_.end()) return;
    // Copied out because erase() invalidates the iterator. The host's reference is released last,
    // so the node stays alive while it leaves its parent.
    engine::Node* n = it->node;
    items_.erase(it);
    n->removeFromParent();
    n->release();
}

bool OverlayHost::isShown(const engine::Node* node) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.node == node; });
}

void OverlayHost::hideAll() {
    while (!items_.empty()) hide(items_.back().node);
}

void OverlayHost::attach() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without a running scene the items stay listed, and a later frame attaches them.
    if (!scene) return;
    for (const Item& i : items_) {
        if (i.node->getParent() == scene) continue;
        // The node is being moved, not discarded, so it is detached without cleanup. The host's
        // reference keeps it alive until addChild().
        if (i.node->getParent()) i.node->removeFromParentAndCleanup(false);
        scene->addChild(i.node, i.z);
    }
}

engine::LayerColor* makePanel(const std::string& title, const std::vector<std::string>& lines,
                              const std::vector<OverlayButton>& buttons, const std::function<void()>& onTapAnywhere) {
    engine::Director* d = engine::Director::getInstance();
    engine::Size vs = d->getVisibleSize();
    engine::Vec2 vo = d->getVisibleOrigin();
    auto* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 170), vs.width, vs.height);
    dim->setPosition(vo);

    float boxW = std::min(vs.width * 0.8f, 360.0f);
    // The sign-in dialog has two lines and buttons: 70 + 36 + 40 = 146.
    float boxH = 70.0f + 18.0f * static_cast<float>(lines.size()) + (buttons.empty() ? 0.0f : 40.0f);
    auto* box = engine::LayerColor::create(engine::Color4B(250, 246, 232, 255), boxW, boxH);
    box->setPosition((vs.width - boxW) / 2, (vs.height - boxH) / 2);
    // setPanelLine() finds the box by this name and its labels by "line" plus index, so the names
    // must change together.
    box->setName("panel");
    dim->addChild(box, 1);
    auto* bar = engine::LayerColor::create(engine::Color4B(42, 84, 160, 255), boxW, 30);
    bar->setPosition(0, boxH - 30);
    box->addChild(bar, 1);
    addLabel(box, title, 14, engine::Vec2(boxW / 2, boxH - 15));
    float y = boxH - 48;
    int index = 0;
    for (const std::string& line : lines) {
        auto* l = addLabel(box, line, 11, engine::Vec2(boxW / 2, y), boxW - 20);
        if (l) {
            l->setTextColor(engine::Color4B(40, 40, 40, 255));
            l->setName("line" + std::to_string(index));
        }
        // Position and index advance even when a label failed, so the names keep matching the
        // positions in lines.
        y -= 18;
        ++index;
    }
    // Buttons sit in a row at the bottom of the box; their rectangles decide where a tap lands.
    std::vector<std::pair<engine::Rect, std::function<void()>>> targets;
    float bw = 110, bh = 26, gap = 12;
    // Two buttons take 2 * 110 + 12 = 232, so in a box 360 wide they start at x = 64 and 186. The
    // inner test keeps the unsigned size from wrapping when there are no buttons.
    float total = static_cast<float>(buttons.size()) * bw + static_cast<float>(buttons.size() ? buttons.size() - 1 : 0) * gap;
    float x = (boxW - total) / 2;
    for (const OverlayButton& b : buttons) {
        auto* btn = engine::LayerColor::create(engine::Color4B(255, 176, 32, 255), bw, bh);
        btn->setPosition(x, 10);
        btn->setName("button:" + b.text);
        box->addChild(btn, 1);
        addLabel(btn, b.text, 11, engine::Vec2(bw / 2, bh / 2));
        // Button positions are relative to the box and the box's to dim, so both offsets and the
        // visible origin are added to match touch locations. In a 480 x 320 view at origin 0 the
        // sign-in box sits at (60, 87) and its first button at (124, 97). The rectangles do not
        // follow a panel that is moved later.
        targets.push_back({engine::Rect(box->getPositionX() + vo.x + x, box->getPositionY() + vo.y + 10, bw, bh), b.onTap});
        x += bw + gap;
    }
    // Captured by value, since the handlers run long after makePanel() returns. A tap on a button
    // never reaches onTapAnywhere, even if the button has no handler.
    swallowTouches(dim, [targets, onTapAnywhere](engine::Vec2 p) {
        for (const auto& [rect, fn] : targets) {
            if (rect.containsPoint(p)) {
                if (fn) fn();
                return;
            }
        }
        if (onTapAnywhere) onTapAnywhere();
    });
    return dim;
}

// Unlike a panel, the banner installs no touch listener.
engine::LayerColor* makeBanner(const std::string& text) {
    engine::Director* d = engine::Director::getInstance();
    engine::Size vs = d->getVisibleSize();
    engine::Vec2 vo = d->getVisibleOrigin();
    float w = std::min(vs.width, 320.0f), h = 26;
    auto* banner = engine::LayerColor::create(engine::Color4B(24, 24, 36, 230), w, h);
    banner->setPosition(vo.x + (vs.width - w) / 2, vo.y);
    banner->setName("advert:home");
    auto* l = addLabel(banner, text, 10, engine::Vec2(w / 2, h / 2));
    if (l) l->setTextColor(engine::Color4B(255, 220, 120, 255));
    return banner;
}

// A null panel, a missing box or an index without a label leaves everything unchanged. The index
// starts at 0.
void setPanelLine(engine::Node* panel, int index, const std::string& text) {
    engine::Node* box = panel ? panel->getChildByName("panel") : nullptr;
    auto* l = box ? dynamic_cast<engine::Label*>(box->getChildByName("line" + std::to_string(index))) : nullptr;
    if (l) l->setString(text);
}

}  // namespace services
