/*
 * Holds the process's one set of hooks and one record in function-local statics. Each request is
 * recorded before its hook runs, so the record also covers requests that no hook handled.
 */
#include "engine/Device.h"

#include "engine/Log.h"

namespace engine {
namespace {

// Main thread only, like every caller.
DeviceHooks& hooks() {
    static DeviceHooks h;
    return h;
}

DeviceRecord& record() {
    static DeviceRecord r;
    return r;
}

template <typename T>
void remember(std::deque<T>& list, T value) {
    // At 256 entries the oldest goes before the new one is added, so the list stays within the
    // limit.
    if (list.size() == Device::kMaxRecorded) list.pop_front();
    list.push_back(std::move(value));
}

}  // namespace

void Device::setHooks(DeviceHooks h) { hooks() = std::move(h); }

void Device::vibrate(float seconds) {
    remember(record().vibrations, seconds);
    if (hooks().vibrate) hooks().vibrate(seconds);
}

void Device::setKeepScreenOn(bool on) {
    record().keepScreenOn = on;
    if (hooks().keepScreenOn) hooks().keepScreenOn(on);
}

bool Device::openURL(const std::string& url) {
    remember(record().openedURLs, url);
    // The hook's answer is the result; with no hook the request counts as refused.
    if (hooks().openURL) return hooks().openURL(url);
    log("Device: nothing here opens links; asked to open %s", url.c_str());
    return false;
}

const DeviceRecord& Device::getRecord() { return record(); }

void Device::reset() {
    hooks() = DeviceHooks{};
    record() = DeviceRecord{};
}

}  // namespace engine
