// Limits on what the server holds for one connection's peer and for all of them together,
// kept apart from the socket code so every transport applies the same ones.
// - hard: queued bytes past it close the connection at once;
// - soft: a connection that stays past it for `softSeconds` is closed (a slow link catches up
//   after a burst, a reader that stopped does not);
// - total: the sum over all connections; past it the connections holding the most are shed
//   and new ones refused, so a crowd of silent readers cannot make the machine swap.
#pragma once
#include "server/room.h"

#include <cstddef>
#include <cstdint>

namespace gridlark::server {

struct OutputLimits {
    size_t hardBytes = 512 * 1024;
    size_t softBytes = 64 * 1024;
    double softSeconds = 10;
    size_t totalBytes = 256u * 1024 * 1024;
    int sendBufferBytes = 64 * 1024;  // each socket's kernel send buffer (SO_SNDBUF); 0: the kernel's own
};

// Closes and refusals by these limits, for whoever reports on the server.
struct OutputCounts {
    uint64_t overHardLimit = 0;
    uint64_t overSoftLimit = 0;
    uint64_t shedForMemory = 0;
    uint64_t refusedForMemory = 0;
};

class OutputWatch {
public:
    // Given the bytes still queued after a flush (or at a sweep): a close reason, or nullptr.
    const char* check(size_t queued, const OutputLimits& limits, TimePoint now);

private:
    TimePoint overSoftSince_{};  // epoch while under the soft limit
};

// Whether `queued + adding` passes the hard limit.
inline bool overHardLimit(size_t queued, size_t adding, const OutputLimits& limits) {
    return queued + adding > limits.hardBytes;
}

}  // namespace gridlark::server
