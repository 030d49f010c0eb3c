// libFuzzer target: arbitrary bytes on the WebSocket port after (or instead of) an upgrade
// request, cut into reads of any length; the link must neither crash nor leak nor hand back
// more than it was allowed to hold.
#include "server/ws_link.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace gridlark::server;

namespace {
const std::string kUpgrade =
    "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
constexpr size_t kLimit = 4096;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    WsLink link(kLimit);
    std::string payloads, out, error;
    bool ok = true;
    // The first byte chooses whether a good upgrade comes first, so frames get explored too.
    if (data[0] & 1) ok = link.receive(kUpgrade.data(), kUpgrade.size(), payloads, out, error);
    size_t at = 1;
    while (ok && at < size && !link.finished()) {
        size_t len = std::min<size_t>(size - at, (data[at - 1] >> 1) + 1);  // the previous byte sets the read size
        payloads.clear();
        ok = link.receive(reinterpret_cast<const char*>(data + at), len, payloads, out, error);
        if (payloads.size() > len + kLimit) std::abort();  // more out than came in (and was held)
        at += len;
        if (ok && link.open()) link.wrap(std::string(data + at - len, data + at), out);
        out.clear();
    }
    return 0;
}
