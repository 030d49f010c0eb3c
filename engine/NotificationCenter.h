// Named notifications posted to observers on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Only pointers to Ref appear below, so the declaration is enough.
class Ref;

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;
    void addObserver(void* observer, const std::string& name, const Handler& handler);
    void removeObserver(void* observer, const std::string& name);
    void removeAllObservers(void* observer);
    // object defaults to null, so a handler has to cope with a null Ref.
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;

private:
    struct Entry {
        // Typeless and not owned: the entry does not keep the observer alive.
        void* observer;
        std::string name;
        Handler handler;
        bool dead;
    };
    std::vector<Entry> entries_;
    int posting_ = 0;
};

}  // namespace engine
