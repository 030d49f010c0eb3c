#include "kit/InternetProbe.h"

#include <curl/curl.h>

namespace {

size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

ProbeResult probeInternet(const std::string& url, const ProbeTimeouts& timeouts) {
    CURL* curl = curl_easy_init();
    if (!curl) return ProbeResult::NotStarted;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without SIGALRM, safe off the main thread
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.totalMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return code == CURLE_OK ? ProbeResult::Reachable : ProbeResult::Unreachable;
}
