/*
 * Sends one blocking HTTP GET through libcurl and pulls a numeric address out of the JSON answer;
 * a transport error, a status other than 200 or a body of another shape all end as an empty
 * string.
 */
#include "tools/loadgen/lookup_client.h"

#include <curl/curl.h>

#include <regex>

namespace gridlark::loadgen {

namespace {
size_t collect(char* data, size_t size, size_t n, void* out) {
    auto* body = static_cast<std::string*>(out);
    // Returning fewer bytes than were offered makes curl_easy_perform fail, so status stays 0 and
    // the caller gets "".
    if (body->size() + size * n > 4096) return 0;  // an address is short; stop a runaway answer
    body->append(data, size * n);
    return size * n;
}

std::string escaped(CURL* curl, const std::string& text) {
    char* e = curl_easy_escape(curl, text.c_str(), static_cast<int>(text.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}
}  // namespace

std::string lookUpInstance(const std::string& url, const std::string& apiKey, const std::string& geo) {
    CURL* curl = curl_easy_init();
    if (!curl) return "";
    std::string full = url + "?api=" + escaped(curl, apiKey);
    if (!geo.empty()) full += "&geo=" + escaped(curl, geo);
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, full.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Matches only at the first byte, with "address" as the first key, no whitespace around the
    // colon and nothing but digits and dots; a host name yields no match.
    static const std::regex address("^\\{\"address\":\"([0-9.]+)\"");
    std::smatch m;
    return status == 200 && std::regex_search(body, m, address) ? m[1].str() : "";
}

}  // namespace gridlark::loadgen
