// Intrusive reference counting. Factories return autoreleased objects: the pool drops its
// reference at the end of the frame, so an object nobody retained (by adding it to a parent,
// holding it in a Vector, or calling retain) is freed then.
#pragma once

#include <vector>

namespace engine {

class Ref {
public:
    void retain() { ++refCount_; }
    void release();               // frees the object when the count reaches zero
    Ref* autorelease();           // hands one reference to the current pool
    unsigned getReferenceCount() const { return refCount_; }

    Ref() = default;
    virtual ~Ref() = default;

protected:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    unsigned refCount_ = 1;
};

// The pool that autoreleased objects go to; the director drains it after every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void add(Ref* r) { objects_.push_back(r); }
    void drain();  // releases every object added so far (objects added while draining wait)
    bool contains(const Ref* r) const;

private:
    std::vector<Ref*> objects_;
};

// Creates T with new, runs init(args...), autoreleases it; deletes it and returns null when init fails.
template <typename T, typename... A>
T* createWithInit(A&&... args) {
    T* t = new T();
    if (t->init(static_cast<A&&>(args)...)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

}  // namespace engine
