// Work the writer thread does for one request and answers on the loop: a registration, a
// login of a player the instance holds no session for, a score report. Each is read (where it
// needs to be) and committed on the writer thread in order after the writes queued before it,
// so the loop never waits for the database and nothing is answered before it is stored.
#pragma once
#include "server/account_store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gridlark::server {

struct StoreJob {
    enum Kind { Register, Login, Score } kind = Login;
    uint64_t ticket = 0;
    // Register: the new account, id chosen. Login: the player id and the profile the device
    // sent (score only with `setsScore`). Score: the player id and the score.
    Account account;
    bool setsScore = false;
};

struct JobAnswer {
    enum Status { Ok, NotFound, Refused, Failed } status = Failed;
    uint64_t ticket = 0;
    const char* reason = "";
    Account account;     // Ok: the account as stored once the job committed
    bool bound = false;  // the login bound an account stored without a device token
    int64_t refund = 0;  // a login: chips of cancelled games returned with it
};

// One write of a job or of a round, applied to a store.
struct StoreWrite {
    enum Kind { Create, Profile, BindToken, Score, Played, Won, FeeHeld, GameSettled, GameCancelled, RefundReturned } kind;
    Account account;
    FeeRecord fee;  // the fee kinds
};
bool applyWrite(AccountStore& store, const StoreWrite& write);

// What a login finds: the answer, and the writes it makes when it is let in (the binding of
// an unbound account, the profile the device sent, the wallet it reported).
// The fees of cancelled games the player paid come back with the login, and are forgotten
// with its commit, so they are returned once.
JobAnswer decideLogin(const StoreJob& job, const AccountRead& read, const RefundsRead& refunds,
                      std::vector<StoreWrite>& writes);

}  // namespace gridlark::server
