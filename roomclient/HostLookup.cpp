#include "roomclient/HostLookup.h"

#include <curl/curl.h>

#include <mutex>

#include "roomclient/UrlEncode.h"

namespace GridlarkGame {

namespace {

// curl treats a return value other than the byte count it passed as a write error.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    if (body->size() + n > kLookupMaxBody) return 0;  // too long: curl aborts the transfer
    body->append(data, n);
    return n;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t skipSpace(const std::string& s, size_t at) {
    while (at < s.size() && isSpace(s[at])) ++at;
    return at;
}

// A JSON string without escapes starting at `at` (the opening quote); npos when it is not one.
size_t plainString(const std::string& s, size_t at, std::string& out) {
    if (at >= s.size() || s[at] != '"') return std::string::npos;
    // Stops at whichever comes first, a quote or a backslash; a backslash means an escape, so the
    // string is refused.
    size_t end = s.find_first_of("\"\\", at + 1);
    if (end == std::string::npos || s[end] != '"') return std::string::npos;
    out = s.substr(at + 1, end - at - 1);
    return end + 1;
}

}  // namespace

namespace {
// The end of the object's first member ("key":"value") with its value in `value`; npos when
// the body does not start so.
size_t firstMember(const std::string& body, const std::string& key, std::string& value) {
    size_t at = skipSpace(body, 0);
    if (at >= body.size() || body[at] != '{') return std::string::npos;
    std::string name;
    at = plainString(body, skipSpace(body, at + 1), name);
    if (at == std::string::npos || name != key) return std::string::npos;
    at = skipSpace(body, at);
    if (at >= body.size() || body[at] != ':') return std::string::npos;
    at = plainString(body, skipSpace(body, at + 1), value);
    if (at == std::string::npos) return std::string::npos;
    at = skipSpace(body, at);
    if (at >= body.size() || (body[at] != ',' && body[at] != '}')) return std::string::npos;
    return at;
}
}  // namespace

std::string firstMemberString(const std::string& body, const std::string& key) {
    std::string value;
    return firstMember(body, key, value) == std::string::npos ? "" : value;
}

int secondMemberPort(const std::string& body) {
    std::string value, name;
    size_t at = firstMember(body, "address", value);
    if (at == std::string::npos || body[at] != ',') return 0;
    at = plainString(body, skipSpace(body, at + 1), name);
    if (at == std::string::npos || name != "port") return 0;
    at = skipSpace(body, at);
    if (at >= body.size() || body[at] != ':') return 0;
    at = skipSpace(body, at + 1);
    long port = 0;
    size_t digits = 0;
    for (; at < body.size() && body[at] >= '0' && body[at] <= '9' && digits < 6; ++at, ++digits)
        port = port * 10 + (body[at] - '0');
    at = skipSpace(body, at);
    if (digits == 0 || at >= body.size() || (body[at] != ',' && body[at] != '}')) return 0;
    return port >= 1 && port <= 65535 ? static_cast<int>(port) : 0;
}

int portMember(const std::string& body, const std::string& key) {
    size_t at = skipSpace(body, 0);
    if (at >= body.size() || body[at] != '{') return 0;
    ++at;
    for (int members = 0; members < 16; ++members) {
        std::string name, text;
        at = plainString(body, skipSpace(body, at), name);
        if (at == std::string::npos) return 0;
        at = skipSpace(body, at);
        if (at >= body.size() || body[at] != ':') return 0;
        at = skipSpace(body, at + 1);
        long number = -1;
        if (at < body.size() && body[at] == '"') {
            at = plainString(body, at, text);
            if (at == std::string::npos) return 0;
        } else {
            size_t digits = 0;
            for (number = 0; at < body.size() && body[at] >= '0' && body[at] <= '9' && digits < 6; ++at, ++digits)
                number = number * 10 + (body[at] - '0');
            if (digits == 0) return 0;
        }
        at = skipSpace(body, at);
        if (at >= body.size() || (body[at] != ',' && body[at] != '}')) return 0;
        if (name == key) return number >= 1 && number <= 65535 ? static_cast<int>(number) : 0;
        if (body[at] == '}') return 0;
        ++at;
    }
    return 0;
}

void initHostLookup() {
    // curl_global_init runs a single time however often this is called.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HostLookupResult lookUpHost(const std::string& url, const std::string& apiKey, const std::string& geo,
                            const std::string& caFile) {
    HostLookupResult result;
    std::string full = url + "?api=" + urlencode(apiKey);
    if (!geo.empty()) full += "&geo=" + urlencode(geo);
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return result;
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, full.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());  // a private authority  // a worker thread must not get SIGALRM
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kLookupConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kLookupTotalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl) == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        result.status = static_cast<int>(code);
        result.host = firstMemberString(body, "address");
        result.port = secondMemberPort(body);
        result.tlsPort = portMember(body, "tlsport");
    }
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace GridlarkGame
