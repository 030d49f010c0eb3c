#include "http_get.h"

#include <curl/curl.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "server_process.h"

namespace servertest {

namespace {
size_t collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

size_t collectHeader(char* data, size_t size, size_t n, void* out) {
    static_cast<std::vector<std::string>*>(out)->emplace_back(data, size * n);
    return size * n;
}
}  // namespace

std::optional<std::string> HttpAnswer::header(const std::string& name) const {
    for (const std::string& h : headers) {
        if (h.size() > name.size() && h.compare(0, name.size(), name) == 0 && h[name.size()] == ':') {
            std::string value = h.substr(name.size() + 1);
            while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
            while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
            return value;
        }
    }
    return std::nullopt;
}

HttpAnswer httpGet(const std::string& url) { return httpRequest(url, "GET"); }

HttpAnswer httpRequest(const std::string& url, const char* method, const std::string& from) {
    HttpAnswer a;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    if (!from.empty()) curl_easy_setopt(curl, CURLOPT_INTERFACE, from.c_str());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &a.headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
    curl_easy_cleanup(curl);
    return a;
}

std::optional<double> metricValue(const std::string& text, const std::string& sample) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() > sample.size() && line.compare(0, sample.size(), sample) == 0 && line[sample.size()] == ' ')
            return std::strtod(line.c_str() + sample.size() + 1, nullptr);
    }
    return std::nullopt;
}

int adminPortOf(const ServerProcess& server) {
    int port = 0;
    server.waitForLog([&](const std::string& log) { return (port = adminPortIn(log)) > 0; });
    return port;
}

int adminPortIn(const std::string& log) {
    std::smatch m;
    if (!std::regex_search(log, m, std::regex("admin listener on [0-9.]+:([0-9]+)"))) return 0;
    return std::stoi(m[1].str());
}

}  // namespace servertest
