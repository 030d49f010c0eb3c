// The blocking reachability probe: one GET of the probe address (setting "internetprobeurl")
// on the calling thread, bounded by connect and total timeouts, reported to the listener.
#pragma once

class NetworkRechablityListener {
public:
    virtual ~NetworkRechablityListener() = default;
    virtual void onInternetReachable(bool reachable) = 0;
};

class NetworkRechablity {
public:
    void setCNetworkRechablityListener(NetworkRechablityListener* listener) { this->listener = listener; }
    // Blocks for the transfer; tells the listener (when one is set) whether it succeeded.
    // Prints "Internet is not connected." and reports nothing when the HTTP library cannot start.
    void checkforinternet();

private:
    NetworkRechablityListener* listener = nullptr;  // not owned
};
