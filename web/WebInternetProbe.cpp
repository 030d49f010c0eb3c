// The reachability probe of the web build: the browser's own online state (a page cannot wait
// for a fetch to end, and the page itself came over the network).
#include "kit/InternetProbe.h"

extern "C" int webOnline();

ProbeResult probeInternet(const std::string&, const ProbeTimeouts&) {
    return webOnline() ? ProbeResult::Reachable : ProbeResult::Unreachable;
}
