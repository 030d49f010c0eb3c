/*
 * Delivers touches, keys and named events to registered listeners. Registration retains a
 * listener; removal only marks it, and purge() drops marked ones once no dispatch is running.
 * Touches go from front to back by drawing order, and a listener that claims a touch at its start
 * receives the later phases. Keys and custom events go through dispatchEvent, negative priorities
 * first and the rest in order of registration. Both routes walk a retained copy of the list, so
 * handlers may add or remove listeners, or start another dispatch, in the middle of one.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"

namespace engine {

void Touch::setTouchInfo(int id, Vec2 location) {
    id_ = id;
    // Must come before location_ is overwritten, or the previous position would equal the new one.
    previous_ = location_;
    location_ = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name, const std::function<void(EventCustom*)>& fn) {
    auto* l = new EventListenerCustom();
    l->name_ = name;
    l->fn_ = fn;
    l->autorelease();
    return l;
}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    // Touches still in progress are owned by the list through the reference they were created
    // with.
    for (Touch* t : touches_) t->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!l || !node) {
        log("EventDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    if (l->registered_) {
        log("EventDispatcher: listener already registered; create a new one for another node");
        return;
    }
    // create() returns an autoreleased listener, so without this reference the next pool drain
    // could destroy it.
    l->retain();
    l->registered_ = true;
    l->removed_ = false;
    l->node_ = node;
    l->priority_ = 0;
    l->order_ = ++nextOrder_;
    // A listener added before its node is running starts paused and hears nothing until
    // resumeEventListenersForTarget reaches that node.
    l->paused_ = !node->isRunning();
    listeners_.push_back(l);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    // Zero is the value scene-graph listeners are stored with, so it is refused here.
    if (!l || priority == 0) {
        log("EventDispatcher: a fixed-priority listener needs a non-zero priority");
        return;
    }
    if (l->registered_) return;
    l->retain();
    l->registered_ = true;
    l->removed_ = false;
    l->node_ = nullptr;
    l->priority_ = priority;
    l->order_ = ++nextOrder_;
    l->paused_ = false;
    listeners_.push_back(l);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             const std::function<void(EventCustom*)>& fn) {
    auto* l = EventListenerCustom::create(name, fn);
    // In dispatchEvent a positive priority ranks level with scene-graph listeners, so these run in
    // the order they were added.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* l) {
    for (auto* x : listeners_)
        if (x == l) x->removed_ = true;
    if (!dispatching_) purge();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    for (auto* x : listeners_)
        if (x->node_ == node) {
            x->removed_ = true;
            x->node_ = nullptr;  // the node may be going away; never touch it again
        }
    if (recursive && node)
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
    if (!dispatching_) purge();
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    for (auto* x : listeners_)
        if (x->type_ == EventListener::Type::CUSTOM && static_cast<EventListenerCustom*>(x)->name_ == name)
            x->removed_ = true;
    if (!dispatching_) purge();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* x : listeners_) {
        x->removed_ = true;
        x->node_ = nullptr;
    }
    if (!dispatching_) purge();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (auto* x : listeners_)
        if (x->node_ == node) x->paused_ = true;
    if (recursive && node)
        for (Node* c : node->getChildren()) pauseEventListenersForTarget(c, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (auto* x : listeners_)
        if (x->node_ == node) x->paused_ = false;
    if (recursive && node)
        for (Node* c : node->getChildren()) resumeEventListenersForTarget(c, true);
}

size_t EventDispatcher::listenerCount() const {
    // Listeners removed during a dispatch stay in the list until purge(), so they are left out of
    // the count.
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](auto* l) { return !l->removed_; }));
}

bool EventDispatcher::listenerLive(const EventListener* l) const {
    // Asked just before each listener's turn and not when the list is copied, so a handler that
    // removes, disables or pauses a later listener silences it within the same dispatch.
    return !l->removed_ && l->enabled_ && !l->paused_;
}

void EventDispatcher::purge() {
    std::vector<EventListener*> doomed;
    // The partition is stable because dispatchEvent relies on the list staying in registration
    // order.
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(), [](auto* l) { return !l->removed_; });
    doomed.assign(keep, listeners_.end());
    // Marked listeners leave the list before the first release, since a release may destroy what a
    // handler captured, and that code may call the dispatcher again.
    listeners_.erase(keep, listeners_.end());
    for (auto* l : doomed) {
        // Lets a listener that the caller still holds be registered again.
        l->registered_ = false;
        l->node_ = nullptr;
        l->release();
    }
}

namespace {
// Drawing order index of every node of the tree: the last drawn is the front-most.
void indexDrawOrder(Node* n, std::unordered_map<const Node*, unsigned>& out, unsigned& next) {
    const auto& kids = n->getChildren();
    size_t i = 0;
    // Children with negative z are numbered before their parent and the others after it: with
    // children at z -1 and 2, the first gets 0, the parent 1 and the last 2.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) indexDrawOrder(kids[i], out, next);
    out[n] = next++;
    for (; i < kids.size(); ++i) indexDrawOrder(kids[i], out, next);
}
}  // namespace

std::vector<EventListener*> EventDispatcher::orderedTouchListeners() const {
    std::unordered_map<const Node*, unsigned> drawIndex;
    unsigned next = 0;
    if (Scene* s = Director::getInstance()->getRunningScene()) indexDrawOrder(s, drawIndex, next);

    std::vector<EventListener*> before, graph, after;
    for (auto* l : listeners_) {
        if (l->removed_) continue;
        if (l->node_) {
            // A node outside the running scene's tree has no place in the drawing order, so its
            // listeners get no touches.
            if (drawIndex.count(l->node_)) graph.push_back(l);
        } else if (l->priority_ < 0) {
            before.push_back(l);
        } else {
            after.push_back(l);
        }
    }
    auto byPriority = [](EventListener* a, EventListener* b) {
        // Lower priorities go first, and equal ones in order of registration.
        return a->priority_ != b->priority_ ? a->priority_ < b->priority_ : a->order_ < b->order_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    std::stable_sort(graph.begin(), graph.end(), [&](EventListener* a, EventListener* b) {
        unsigned ia = drawIndex[a->node_], ib = drawIndex[b->node_];
        // A higher index was drawn later and lies in front, so it goes first; on one node, the
        // listener added last goes first.
        return ia != ib ? ia > ib : a->order_ > b->order_;
    });
    // The final order is negative priorities, then the scene graph, then positive priorities.
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int id, Vec2 location) {
    if (!enabled_) return;
    Touch* touch = nullptr;
    for (Touch* t : touches_)
        if (t->getID() == id) touch = t;
    if (code == EventTouch::EventCode::BEGAN) {
        // A began for an id still in the list reuses its Touch and gives it a new start position.
        if (!touch) {
            touch = new Touch();
            touches_.push_back(touch);
        }
        touch->setTouchInfo(id, location);
        touch->resetStart(location);
    } else {
        if (!touch) return;  // a move or end without a began has nobody to go to
        touch->setTouchInfo(id, location);
    }
    // This dispatch's own reference: a handler may start a nested dispatch that ends the touch and
    // drops the list's reference.
    touch->retain();

    std::vector<EventListener*> order = orderedTouchListeners();
    std::vector<Node*> nodes;  // kept alive while their handlers run
    for (auto* l : order) {
        l->retain();
        if (l->node_) {
            l->node_->retain();
            // Removing a listener clears its node_, so the nodes are noted separately to be
            // released after the loop.
            nodes.push_back(l->node_);
        }
    }
    ++dispatching_;
    EventTouch event;
    event.setEventCode(code);
    for (auto* base : order) {
        if (base->type_ != EventListener::Type::TOUCH_ONE_BY_ONE || !listenerLive(base)) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        event.setCurrentTarget(l->node_);
        if (code == EventTouch::EventCode::BEGAN) {
            if (!l->onTouchBegan) continue;
            bool claimed = l->onTouchBegan(touch, &event);
            // A listener removed during its own handler records no claim and does not swallow the
            // touch.
            if (claimed && !l->removed_) {
                l->claimed_.push_back(id);
                // Swallowing keeps the began from the listeners further back. With no claim on
                // this id, they are passed over in its later phases too.
                if (l->swallow_) break;
            }
        } else {
            auto it = std::find(l->claimed_.begin(), l->claimed_.end(), id);
            if (it == l->claimed_.end()) continue;
            // The claim is erased before the handler runs, because the handler may start a nested
            // dispatch that changes claimed_ and invalidates the iterator.
            if (code != EventTouch::EventCode::MOVED) l->claimed_.erase(it);
            if (code == EventTouch::EventCode::MOVED && l->onTouchMoved) l->onTouchMoved(touch, &event);
            if (code == EventTouch::EventCode::ENDED && l->onTouchEnded) l->onTouchEnded(touch, &event);
            if (code == EventTouch::EventCode::CANCELLED && l->onTouchCancelled) l->onTouchCancelled(touch, &event);
            if (l->swallow_) break;
        }
        if (event.isStopped()) break;
    }
    --dispatching_;
    for (auto* l : order) l->release();
    for (Node* n : nodes) n->release();
    // Only the outermost dispatch purges; an inner one leaves marked listeners to the loop still
    // running around it.
    if (!dispatching_) purge();

    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
        // Once the touch is out of the list, the same id can begin again with a new Touch.
        touches_.erase(std::remove(touches_.begin(), touches_.end(), touch), touches_.end());
        touch->release();  // the list's reference
    }
    touch->release();
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode code, bool pressed) {
    // The event lives on the stack, so handlers must not keep the pointer after they return. The
    // same holds for custom events.
    EventKeyboard event(code, pressed);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    EventCustom event(name);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!enabled_ || !event) return;
    // Listeners with a fixed priority below zero hear an event before every other one (an
    // overlay of the platform above all scenes takes the back key first); the rest in the order
    // they were added.
    std::vector<EventListener*> order = listeners_;
    std::stable_sort(order.begin(), order.end(), [](const EventListener* a, const EventListener* b) {
        // Positive priorities count as 0: listeners added with priorities 5, -2 and 1 run as -2,
        // 5, 1, because the sort is stable.
        const int pa = a->node_ ? 0 : std::min(a->priority_, 0);
        const int pb = b->node_ ? 0 : std::min(b->priority_, 0);
        return pa < pb;
    });
    for (auto* l : order) l->retain();
    ++dispatching_;
    for (auto* l : order) {
        if (!listenerLive(l)) continue;
        // Null for listeners with a fixed priority, so their handlers cannot count on a target.
        event->setCurrentTarget(l->node_);
        // Both types are compared before the casts below, which do no checking of their own; touch
        // listeners match neither branch.
        if (event->getType() == Event::Type::KEYBOARD && l->type_ == EventListener::Type::KEYBOARD) {
            auto* k = static_cast<EventListenerKeyboard*>(l);
            auto* e = static_cast<EventKeyboard*>(event);
            if (e->isPressed() && k->onKeyPressed) k->onKeyPressed(e->getKeyCode(), event);
            if (!e->isPressed() && k->onKeyReleased) k->onKeyReleased(e->getKeyCode(), event);
        } else if (event->getType() == Event::Type::CUSTOM && l->type_ == EventListener::Type::CUSTOM) {
            auto* c = static_cast<EventListenerCustom*>(l);
            auto* e = static_cast<EventCustom*>(event);
            if (c->name_ == e->getEventName() && c->fn_) c->fn_(e);
        }
        if (event->isStopped()) break;
    }
    --dispatching_;
    for (auto* l : order) l->release();
    if (!dispatching_) purge();
}

}  // namespace engine
