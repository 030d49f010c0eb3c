// Device services: vibration, keeping the screen on, opening a link. Each call is recorded (tests
// read the record) and passed to a hook the platform installs; with no hook it only logs.
#pragma once

#include <deque>
#include <functional>
#include <string>

namespace engine {

struct DeviceHooks {
    std::function<void(float seconds)> vibrate;
    std::function<void(bool on)> keepScreenOn;
    std::function<bool(const std::string& url)> openURL;  // true when a browser or store took it
};

// What the app asked of the device so far.
struct DeviceRecord {
    std::deque<float> vibrations;   // seconds, most recent last
    std::deque<std::string> openedURLs;
    bool keepScreenOn = false;
};

class Device {
public:
    static constexpr size_t kMaxRecorded = 256;  // each list keeps its most recent entries

    static void setHooks(DeviceHooks hooks);
    static void vibrate(float seconds);
    static void setKeepScreenOn(bool on);
    static bool openURL(const std::string& url);  // false when no platform could open it

    static const DeviceRecord& getRecord();
    static void reset();  // no hooks, empty record (tests)
};

}  // namespace engine
