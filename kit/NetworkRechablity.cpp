#include "kit/NetworkRechablity.h"

#include "kit/InternetProbe.h"
#include "engine/Log.h"

void NetworkRechablity::checkforinternet() {
    const ProbeResult result = probeInternet(internetProbeUrl());
    if (result == ProbeResult::NotStarted) {
        engine::log("Internet is not connected.");
        return;
    }
    if (listener) listener->onInternetReachable(result == ProbeResult::Reachable);
}
