// A store whose commits fail, as on a full disk, while a given file exists: a test aid that
// shows the server's behaviour under failing writes where a filling filesystem cannot be
// mounted. Everything else goes to the real store.
#pragma once
#include "server/forwarding_store.h"

#include <string>

namespace gridlark::server {

class FaultSwitchStore : public ForwardingStore {
public:
    FaultSwitchStore(std::unique_ptr<AccountStore> real, std::string switchFile);

    bool commit() override;
    bool lastFailureWasTheStores() override { return switched_ || ForwardingStore::lastFailureWasTheStores(); }

private:
    std::string switchFile_;
    bool switched_ = false;  // the last commit failed because of the switch
};

}  // namespace gridlark::server
