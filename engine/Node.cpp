/*
 * Maintains the node tree and sends state down it: entering, leaving, cleanup, opacity and colour
 * all travel from parent to child. The child list stays sorted by z-order and then arrival, which
 * insertion, drawing and lookup depend on. Attaching a child to a running node enters it at once;
 * otherwise it waits for the parent's onEnter. Actions, schedules and listeners live in the
 * Director's services under the node's pointer, paused or resumed as the node exits or enters and
 * dropped in the destructor. World transforms are computed on request by walking up the parents,
 * while visit accumulates them on the way down.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {
// Shared by all parents and incremented before use, so the first node inserted gets 1. It settles
// the order of siblings with equal z.
unsigned nextArrival = 0;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

Node::Node() = default;

// A child that someone else still retains survives this, so its parent pointer is cleared before
// the release. The services are addressed by raw pointer and must forget this node before its
// memory goes. Children get no onExit or cleanup call here.
Node::~Node() {
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    Director* d = Director::getInstance();
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
}

Node* Node::create() { return createWithInit<Node>(); }
bool Node::init() { return true; }

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int z) {
    if (!child) {
        log("Node::addChild: child is null; nothing added");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: child already has a parent; remove it first");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    // The retain is the parent's ownership share, given back by removeChild or the destructor. The
    // child is linked and has its displayed look before onEnter runs, so its handler can already
    // use getParent, getScene and the displayed values.
    child->retain();
    insertChild(child, z);
    child->parent_ = this;
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int z, int tag) {
    // Stored before attaching so that the child's onEnter can already read the tag.
    if (child) child->tag_ = tag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    child->arrival_ = ++nextArrival;
    // upper_bound finds the slot after the last sibling whose z is not greater. The new arrival
    // number is the highest so far, so ties stay in arrival order: inserting z 0 into z values 0,
    // 0, 2 lands at index 2.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const Node* n) { return zz < n->zOrder_; });
    children_.insert(pos, child);
}

void Node::sortChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The child's keys have already changed, so it may be out of place. Taking it out first leaves
    // a sorted list, which the binary search needs.
    children_.erase(it);
    auto pos = std::upper_bound(children_.begin(), children_.end(), child,
                                [](const Node* a, const Node* b) {
                                    if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
                                    return a->arrival_ < b->arrival_;
                                });
    children_.insert(pos, child);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = z;
    // A fresh arrival number moves the child behind its equals even when z is unchanged: with A,
    // B, C all at 0, reordering A to 0 gives B, C, A.
    child->arrival_ = ++nextArrival;
    sortChild(child);
}

void Node::setLocalZOrder(int z) {
    // An attached node must go through its parent, or the sorted list would go stale. A detached
    // node just keeps the value, which addChild without a z argument uses later.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Exit callbacks come first, while the child is still linked to its parent. With cleanupChild
    // false, its actions and schedules are kept but paused by onExit, and resume when the child
    // enters again.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanupChild) child->cleanup();
    // The exit handlers may have edited the list; look the child up again.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    // Must stay last: this may drop the final reference and destroy the child.
    child->release();
}

void Node::removeChildByTag(int tag, bool c) {
    if (Node* n = getChildByTag(tag)) removeChild(n, c);
}

void Node::removeChildByName(const std::string& name, bool c) {
    if (Node* n = getChildByName(name)) removeChild(n, c);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool c) {
    while (!children_.empty()) removeChild(children_.back(), c);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool c) {
    if (parent_) parent_->removeChild(this, c);
}

Node* Node::getChildByTag(int tag) const {
    // Scans from lowest z upwards, so among duplicates the one drawn first wins. Nodes start with
    // INVALID_TAG, so asking for that value finds the first untagged child.
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Unnamed children hold an empty name and would otherwise match.
    if (name.empty()) return nullptr;
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::findDescendantByName(const std::string& name) const {
    // Walks backwards because later siblings are drawn on top. For siblings A then B, the order is
    // B, B's subtree, A, A's subtree; the node itself is not tested.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if ((*it)->name_ == name) return *it;
        if (Node* n = (*it)->findDescendantByName(name)) return n;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The root of a detached tree is usually not a Scene, and the cast then gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& p) { position_ = p; }

void Node::setNormalizedPosition(const Vec2& p) {
    // The fraction itself is not stored, so a later resize of the parent does not move the node.
    // In a 960 x 640 parent, (0.5, 0.5) becomes (480, 320); without a parent the values are taken
    // as a plain position.
    if (!parent_) {
        setPosition(p);
        return;
    }
    const Size& s = parent_->getContentSize();
    setPosition(Vec2(p.x * s.width, p.y * s.height));
}

void Node::setAnchorPoint(const Vec2& a) { anchor_ = a; }

void Node::setContentSize(const Size& s) {
    // An unchanged size does not trigger the hook. Otherwise the new size is stored first, so
    // onContentSizeChanged overrides read it.
    if (s == size_) return;
    size_ = s;
    onContentSizeChanged();
}

void Node::setScale(float s) {
    setScaleX(s);
    setScaleY(s);
}

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float deg) { rotation_ = deg; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

AffineTransform Node::getNodeToParentTransform() const {
    // The angle is negated because positive angles turn anticlockwise with y pointing up. At 90
    // degrees and scale 1, the local point (1, 0) maps to (0, -1) before translation.
    float rad = -rotation_ * kPi / 180.0f;  // clockwise on screen
    float cs = std::cos(rad), sn = std::sin(rad);
    if (rotation_ == 0) {
        cs = 1;
        sn = 0;
    }
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 ap = ignoreAnchor_ ? Vec2::ZERO : getAnchorPointInPoints();
    // position - R*S*anchor
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The right-hand transform applies first, so ancestors are multiplied on the left, nearest one
    // first. Nothing is cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

// Inverting needs a non-zero scale on both axes for this node and all its ancestors.
AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& w) const { return getWorldToNodeTransform().apply(w); }
Vec2 Node::convertToWorldSpace(const Vec2& l) const { return getNodeToWorldTransform().apply(l); }
// The anchor offset is subtracted after converting to node space and added before converting to
// world space, so the two AR methods mirror each other. With size 100 x 50 and a centre anchor,
// the lower left corner reads (-50, -25).
Vec2 Node::convertToNodeSpaceAR(const Vec2& w) const { return convertToNodeSpace(w) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(const Vec2& l) const { return convertToWorldSpace(l + getAnchorPointInPoints()); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

// ---------------------------------------------------------------- look

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    // 255 is the neutral factor, used when there is no parent or the parent does not cascade.
    uint8_t parentOpacity = 255;
    if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128
    // under a parent at 128 shows as 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    uint8_t pass = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (Node* c : children_) c->updateDisplayedOpacity(pass);
}

void Node::setCascadeOpacityEnabled(bool e) {
    cascadeOpacity_ = e;
    // Setting the same opacity again recomputes the subtree under the new cascade flag.
    setOpacity(opacity_);
}

void Node::setColor(const Color3B& c) {
    color_ = c;
    Color3B parentColor = Color3B::WHITE;
    if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& p) {
    // Each channel is multiplied like opacity, with white as the neutral colour: 200 under a
    // parent channel of 100 gives 78.
    displayedColor_ = Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                              static_cast<uint8_t>(color_.b * p.b / 255));
    Color3B pass = cascadeColor_ ? displayedColor_ : Color3B::WHITE;
    for (Node* c : children_) c->updateDisplayedColor(pass);
}

void Node::setCascadeColorEnabled(bool e) {
    cascadeColor_ = e;
    setColor(color_);
}

// ---------------------------------------------------------------- lifecycle

void Node::onEnter() {
    // Set before the children are walked, so a child added by an onEnter handler is entered by
    // addChild itself.
    running_ = true;
    resume();
    // Children may be added or removed by their own onEnter; walk a snapshot.
    std::vector<Node*> snapshot = children_;
    // The retains keep the snapshot's pointers valid if a handler removes a sibling. The checks
    // below skip children that have left this parent or were already entered.
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
    for (Node* c : snapshot) c->release();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> snapshot = children_;
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    for (Node* c : snapshot) c->release();
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> snapshot = children_;
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot)
        if (c->parent_ == this) c->onExitTransitionDidStart();
    for (Node* c : snapshot) c->release();
}

void Node::onExit() {
    // Pauses this node before its children exit. With running_ then cleared, a child added by an
    // exit handler is not entered.
    pause();
    running_ = false;
    std::vector<Node*> snapshot = children_;
    for (Node* c : snapshot) c->retain();
    for (Node* c : snapshot)
        if (c->parent_ == this && c->running_) c->onExit();
    for (Node* c : snapshot) c->release();
}

void Node::cleanup() {
    // Event listeners are not touched here; the destructor removes them. The recursion walks the
    // live child list, so a cleanup override must not add or remove its siblings.
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : children_) c->cleanup();
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: action is null; nothing runs");
        return nullptr;
    }
    // On a node that is not running the action is added paused, and resume in onEnter starts it.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* a) { Director::getInstance()->getActionManager()->removeAction(a); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------- schedules

void Node::update(float) {}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !running_);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::scheduleSelector(SEL_SCHEDULE sel, float interval, unsigned repeat, float delay) {
    Director::getInstance()->getScheduler()->schedule(sel, this, interval, repeat, delay, !running_);
}

void Node::unscheduleSelector(SEL_SCHEDULE sel) { Director::getInstance()->getScheduler()->unschedule(sel, this); }

bool Node::isSelectorScheduled(SEL_SCHEDULE sel) const {
    return Director::getInstance()->getScheduler()->isScheduled(sel, this);
}

void Node::schedule(const std::function<void(float)>& fn, float interval, const std::string& key) {
    // Repeats until unscheduled; the key together with this node identifies the schedule for
    // unschedule and isScheduled.
    Director::getInstance()->getScheduler()->schedule(fn, this, interval, REPEAT_FOREVER, 0, !running_, key);
}

void Node::scheduleOnce(const std::function<void(float)>& fn, float delay, const std::string& key) {
    // Interval 0 with repeat 0 means one call, made once the delay has passed.
    Director::getInstance()->getScheduler()->schedule(fn, this, 0, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::pause() {
    // Does not walk the children or change running_; onEnter and onExit carry resuming and pausing
    // through the tree.
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
    d->getEventDispatcher()->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
    d->getEventDispatcher()->resumeEventListenersForTarget(this, false);
}

EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Returning here hides the whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    size_t i = 0;
    // The sorted list lets one index split the children around this node's own drawing: with z
    // values -1, 0, 3 the order is -1, the node itself, 0, 3.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
