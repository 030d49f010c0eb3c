#include "server/lookup/lookup_answer.h"

namespace gridlark::lookup {

namespace {
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;  // addresses hold no control characters
        out += c;
    }
    return out + "\"";
}

LookupAnswer failure(int status, const char* why) { return {status, "{\"error\":" + jsonString(why) + "}"}; }
}  // namespace

void SentSinceHeartbeat::addTo(std::vector<server::InstanceRecord>& live) {
    std::map<std::string, Entry> kept;
    for (server::InstanceRecord& r : live) {
        Entry e = entries_.count(r.address) ? entries_[r.address] : Entry{};
        if (e.reported != r.sessions) e = Entry{r.sessions, 0};  // a new heartbeat counts them itself
        r.sessions += e.sent;
        kept[r.address] = e;
    }
    entries_.swap(kept);  // instances gone from the directory are forgotten
}

void SentSinceHeartbeat::count(const std::string& address) {
    auto it = entries_.find(address);
    if (it != entries_.end()) ++it->second.sent;
}

std::string chosenAddress(const LookupAnswer& answer) {
    const std::string head = "{\"address\":\"";
    if (answer.body.rfind(head, 0) != 0) return "";
    return answer.body.substr(head.size(), answer.body.find('"', head.size()) - head.size());
}

bool sameKey(const std::string& a, const std::string& b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

LookupAnswer answerLookup(const std::optional<std::string>& apiKey, const char* api, const char* geo,
                          const std::optional<std::vector<server::InstanceRecord>>& live) {
    if (apiKey && (!api || !sameKey(*apiKey, api))) return failure(403, "wrong API key");
    if (!live) return failure(503, "the instance directory cannot be reached");
    std::string pool = geo && server::isPoolName(geo) ? geo : "";
    std::optional<std::string> chosen = server::chooseInstance(*live, pool);
    if (!chosen) return failure(503, "no live instance");
    return {200, "{\"address\":" + jsonString(*chosen) + "}"};
}

}  // namespace gridlark::lookup
