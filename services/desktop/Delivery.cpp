/*
 * Runs callbacks after a delay on the engine's scheduler, filed under an owner and a key so that
 * they can be cancelled.
 */
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "services/desktop/DesktopServices.h"

namespace services {

void deliverLater(const void* owner, const std::string& key, float delay, std::function<void()> fn) {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    void* target = const_cast<void*>(owner);
    // Dropping the pending entry first lets a new delivery with the same owner and key replace it.
    scheduler->unschedule(key, target);
    scheduler->schedule([fn](float) { fn(); }, target, 0, 0, delay, false, key);
}

void cancelDelivery(const void* owner, const std::string& key) {
    engine::Director::getInstance()->getScheduler()->unschedule(key, const_cast<void*>(owner));
}

}  // namespace services
