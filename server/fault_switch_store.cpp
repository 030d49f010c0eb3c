#include "server/fault_switch_store.h"

#include "server/log.h"

#include <unistd.h>

namespace gridlark::server {

FaultSwitchStore::FaultSwitchStore(std::unique_ptr<AccountStore> real, std::string switchFile)
    : ForwardingStore(std::move(real)), switchFile_(std::move(switchFile)) {}

bool FaultSwitchStore::commit() {
    switched_ = ::access(switchFile_.c_str(), F_OK) == 0;
    if (!switched_) return ForwardingStore::commit();
    logLine("database: COMMIT failed: database or disk is full (the fault switch is on)");
    rollback();
    return false;
}

}  // namespace gridlark::server
