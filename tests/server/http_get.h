// A plain HTTP GET for the tests of the look-up and the admin listeners (loopback only).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace servertest {

struct HttpAnswer {
    long status = 0;  // 0: no answer
    std::string body;
    std::vector<std::string> headers;  // as received, "Name: value\r\n"

    std::optional<std::string> header(const std::string& name) const;
};

HttpAnswer httpGet(const std::string& url);
// `from`: the local address the request leaves from (empty: any).
HttpAnswer httpRequest(const std::string& url, const char* method, const std::string& from = "");

// The value of one sample of a Prometheus text ("name" or "name{label=\"x\"}"), if present.
std::optional<double> metricValue(const std::string& text, const std::string& sample);

// The admin listener's port from a log's "admin listener on HOST:PORT" (0 when absent).
int adminPortIn(const std::string& log);

class ServerProcess;
// The same, waited for: the room server logs its admin listener just after "listening on", so a
// log read right after the start may not hold it yet. 0 when it never comes.
int adminPortOf(const ServerProcess& server);

}  // namespace servertest
