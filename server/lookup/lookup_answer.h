// The look-up's answer to one request, apart from HTTP.
#pragma once
#include "cluster_keys.h"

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

// Compares in time independent of where the texts differ.
bool sameKey(const std::string& a, const std::string& b);

}  // namespace gridlark::lookup
