// The blocking reachability probe shared by Utilities::isInternetConnected and
// NetworkRechablity: one HTTP(S) GET of a configured address, bounded by a connect timeout and a
// total timeout so a silent network never holds the caller for long.
#pragma once

#include <string>

enum class ProbeResult { NotStarted, Reachable, Unreachable };

struct ProbeTimeouts {
    long connectMs = 5000;
    long totalMs = 10000;
};

// The address to probe: the setting SettingsKeys::internetprobeurl, or kDefaultInternetProbeUrl when unset.
std::string internetProbeUrl();

// Fetches the URL on the calling thread and throws the body away. Only http and https are
// fetched. NotStarted when the HTTP library cannot be started.
ProbeResult probeInternet(const std::string& url, const ProbeTimeouts& timeouts = ProbeTimeouts());
