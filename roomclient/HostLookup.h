// The optional HTTP look-up of the room server's address. Runs on the connection thread, so it
// uses no engine call and no shared parser state.
#pragma once

#include <string>

namespace GridlarkGame {

struct HostLookupResult {
    int status = 500;   // the HTTP status, or 500 when the request could not be performed
    std::string host;   // the answer's "address" when it is the object's first member, else ""
    int port = 0;       // the answer's "port" when it follows the address (1..65535), else 0: serverport
    int tlsPort = 0;    // the answer's "tlsport" (1..65535): the instance takes TLS there; else 0
};

constexpr long kLookupConnectTimeoutMs = 5000;
constexpr long kLookupTotalTimeoutMs = 10000;
constexpr size_t kLookupMaxBody = 64 * 1024;

// GET url + "?api=" + apiKey [+ "&geo=" + geo], both values percent-encoded. Redirects are followed.
// An https:// URL's certificate must chain to an authority of `caFile` (the system's when empty).
HostLookupResult lookUpHost(const std::string& url, const std::string& apiKey, const std::string& geo,
                            const std::string& caFile = "");

// Call once on the main thread before any look-up thread starts.
void initHostLookup();

// The string value of the object's first member when its key is `key`; "" otherwise. Only what
// a host name can hold is accepted: a value with escapes reads as "".
std::string firstMemberString(const std::string& body, const std::string& key);

// The "port" of {"address":H,"port":P}: the second member, a whole number from 1 to 65535;
// 0 for any other answer (an older look-up names none, and the game then uses serverport).
int secondMemberPort(const std::string& body);

// The value of the member `key` of a flat object when it is a port number (1 to 65535), else 0.
// Members before it may be plain strings or numbers; anything else reads as 0.
int portMember(const std::string& body, const std::string& key);

}  // namespace GridlarkGame
