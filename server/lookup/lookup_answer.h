// The look-up's answer to one request, apart from HTTP.
#pragma once
#include "server/cluster_keys.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gridlark::lookup {

struct LookupAnswer {
    int status = 200;
    std::string body;  // JSON
};

// `apiKey` is the configured key (none: every key passes); `live` is nothing when Redis
// could not be read. A geo that is no pool name counts as none.
LookupAnswer answerLookup(const std::optional<std::string>& apiKey, const char* api, const char* geo,
                          const std::optional<std::vector<server::InstanceRecord>>& live);

// Players sent to each instance since its load last changed in the directory: a burst of
// look-ups within one heartbeat spreads over the instances instead of all going to the one
// that was least loaded at the last heartbeat.
class SentSinceHeartbeat {
public:
    void addTo(std::vector<server::InstanceRecord>& live);  // sessions += those sent since
    void count(const std::string& address);

private:
    struct Entry {
        int64_t reported = -1;  // sessions in the directory when counting began
        int64_t sent = 0;
    };
    std::map<std::string, Entry> entries_;
};

std::string chosenAddress(const LookupAnswer& answer);

// Compares in time independent of where the texts differ.
bool sameKey(const std::string& a, const std::string& b);

}  // namespace gridlark::lookup
