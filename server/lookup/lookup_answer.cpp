#include "lookup_answer.h"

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
