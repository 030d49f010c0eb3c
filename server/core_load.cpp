// What the cluster registration reports about this instance.
#include "server/cluster_keys.h"
#include "server/server_core.h"

namespace gridlark::server {

std::vector<std::string> ServerCore::fillingPools() const {
    std::vector<std::string> pools;
    for (const auto& [pool, waiting] : waitingRooms_) {
        for (const auto& [serial, room] : waiting) {
            if (!room->seats.empty()) {
                pools.push_back(poolName(tableFee(pool.first), pool.second));
                break;
            }
        }
    }
    return pools;
}

}  // namespace gridlark::server
