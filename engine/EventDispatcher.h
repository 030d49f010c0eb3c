// Touch, keyboard and custom events. Touch listeners tied to a node are tried front to back in
// drawing order (z-order, then arrival); fixed-priority listeners go before (negative) or after
// (positive) them. A touch-began handler that returns true claims the touch; a swallowing
// listener that claims it hides it from the listeners behind.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

// The last two places of one finger plus where it came down. It is reference counted through Ref,
// so code that keeps one beyond a handler call must retain it.
class Touch : public Ref {
public:
    Touch() = default;
    void setTouchInfo(int id, Vec2 location);
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }            // design space
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // The last step only, not the distance from the start: moving from (10, 20) to (13, 18) gives
    // (3, -2).
    Vec2 getDelta() const { return location_ - previous_; }
    // Sets all three points to p, so getDelta is zero until the next move. The id is left alone.
    void resetStart(Vec2 p) { start_ = previous_ = location_ = p; }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// The type is fixed at construction, so a handler given a plain Event pointer can check getType
// before casting to the matching subclass. Nothing here clears the stopped flag, so an event once
// stopped stays stopped.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type t) : type_(t) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

private:
    Type type_;
    bool stopped_ = false;
    // A plain pointer that is not retained, and null until setCurrentTarget is called, so handlers
    // must allow for null.
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return code_; }
    void setEventCode(EventCode c) { code_ = c; }

private:
    // A new event counts as BEGAN until setEventCode says otherwise.
    EventCode code_ = EventCode::BEGAN;
};

class EventKeyboard : public Event {
public:
    // Codes as the platform numbers them; the back key (Escape on a desktop) is 6.
    enum class KeyCode : int {
        // Names that share a number are one value: testing for KEY_ESCAPE also matches KEY_BACK,
        // and KEY_RETURN matches KEY_ENTER. A switch cannot list both names of such a pair.
        KEY_NONE = 0, KEY_PAUSE = 1, KEY_SCROLL_LOCK = 2, KEY_PRINT = 3, KEY_SYSREQ = 4, KEY_BREAK = 5,
        KEY_ESCAPE = 6, KEY_BACK = 6, KEY_BACKSPACE = 7, KEY_TAB = 8, KEY_RETURN = 35, KEY_ENTER = 35,
        KEY_MENU = 15,
    };
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), code_(code), pressed_(pressed) {}
    KeyCode getKeyCode() const { return code_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode code_;
    bool pressed_;
};

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), name_(name) {}
    const std::string& getEventName() const { return name_; }
    void setUserData(void* d) { data_ = d; }
    void* getUserData() const { return data_; }

private:
    std::string name_;
    // Neither copied nor freed here. Sender and receiver must agree on the type behind the
    // pointer, and the sender must keep it alive while handlers use it.
    void* data_ = nullptr;
};

// Enabled and paused are separate flags, so clearing the pause does not turn on a listener that
// was disabled by hand. Registration, node, priority and order have no public setters; the
// dispatcher reaches them as a friend.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };
    Type getType() const { return type_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return priority_; }

protected:
    explicit EventListener(Type t) : type_(t) {}
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    bool removed_ = false;
    Node* node_ = nullptr;  // not retained; the node removes its listeners when it is freed
    int priority_ = 0;
    unsigned order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    // Only this handler returns a value, so a touch can be claimed only when it begins. An unset
    // handler is an empty std::function, and calling that throws, so each must be tested before
    // the call.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    // Friendship is not inherited, so the dispatcher needs this line as well as the one in
    // EventListener to reach claimed_.
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;  // ids of the touches this listener claimed at began
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

// The name and function have no public setter; listening for another name takes another listener.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& name, const std::function<void(EventCustom*)>& fn);
    const std::string& getEventName() const { return name_; }

private:
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
    friend class EventDispatcher;
    std::string name_;
    std::function<void(EventCustom*)> fn_;
};

// Holds raw pointers to listeners and live touches, and is the way in for both platform input and
// the game's own events.
class EventDispatcher {
public:
    ~EventDispatcher();
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);  // priority != 0
    // Keep the returned listener to remove just this one with removeEventListener;
    // removeCustomEventListeners works by name instead.
    EventListenerCustom* addCustomEventListener(const std::string& name, const std::function<void(EventCustom*)>& fn);
    void removeEventListener(EventListener* listener);
    // Child nodes are left out unless asked for. The pause and resume calls below have no such
    // default, so their callers must choose.
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive);
    void resumeEventListenersForTarget(Node* node, bool recursive);
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    // Input from the platform (design-space locations).
    void dispatchTouch(EventTouch::EventCode code, int id, Vec2 location);
    void dispatchKey(EventKeyboard::KeyCode code, bool pressed);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    void dispatchEvent(Event* event);

    size_t listenerCount() const;

private:
    // Builds a new list and leaves listeners_ in its own order, so a loop over the result is not
    // upset when listeners_ grows or shrinks. The entries are still plain pointers.
    std::vector<EventListener*> orderedTouchListeners() const;
    bool listenerLive(const EventListener* l) const;
    void purge();

    std::vector<EventListener*> listeners_;
    std::vector<Touch*> touches_;
    int dispatching_ = 0;
    bool enabled_ = true;
    unsigned nextOrder_ = 0;
};

}  // namespace engine
