// Where the reachability probe looks, and the check the scenes call; the probe itself is the
// platform's (libcurl on the desktop, the browser's online state on the web).
#include "kit/InternetProbe.h"
#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"

std::string internetProbeUrl() {
    StorageWrapper store;
    store.setshareInstance();
    std::string url = store.get(SettingsKeys::internetprobeurl);
    return url.empty() ? kDefaultInternetProbeUrl : url;
}

bool Utilities::isInternetConnected() { return probeInternet(internetProbeUrl()) == ProbeResult::Reachable; }
