#include "server/store_jobs.h"

#include "server/device_token.h"

namespace gridlark::server {

bool applyWrite(AccountStore& store, const StoreWrite& write) {
    const Account& a = write.account;
    switch (write.kind) {
    case StoreWrite::Create: return store.create(a);
    case StoreWrite::Profile: return store.updateProfile(a);
    case StoreWrite::BindToken: return store.bindDeviceToken(a.playerId, a.deviceTokenHash);
    case StoreWrite::Score: return store.setScore(a.playerId, a.score);
    case StoreWrite::Played: return store.addGamePlayed(a.playerId);
    case StoreWrite::Won: return store.addGameWon(a.playerId);
    case StoreWrite::FeeHeld: return store.recordFee(write.fee);
    case StoreWrite::GameSettled: return store.settleGame(write.fee.gameId);
    case StoreWrite::GameCancelled: return store.cancelGame(write.fee.gameId);
    case StoreWrite::RefundReturned: return store.forgetRefund(write.fee.gameId, write.fee.playerId);
    }
    return false;
}

JobAnswer decideLogin(const StoreJob& job, const AccountRead& read, const RefundsRead& refunds,
                      std::vector<StoreWrite>& writes) {
    JobAnswer answer;
    answer.ticket = job.ticket;
    if (read.failed || refunds.failed) {
        // The account may well exist: the game answers this by connecting again.
        answer.reason = "accounts cannot be read just now: try again";
        return answer;
    }
    if (!read.account) {
        answer.status = JobAnswer::NotFound;
        answer.reason = "unknown playerid";
        return answer;
    }
    const Account& asked = job.account;
    Account stored = *read.account;
    if (stored.deviceTokenHash.empty()) {
        // Stored before accounts were bound: the first login with a token binds it.
        if (asked.deviceTokenHash.empty()) {
            answer.status = JobAnswer::Refused;
            answer.reason = "login without a device token";
            return answer;
        }
        stored.deviceTokenHash = asked.deviceTokenHash;
        writes.push_back({StoreWrite::BindToken, stored, {}});
        answer.bound = true;
    } else if (!sameDeviceTokenHash(stored.deviceTokenHash, asked.deviceTokenHash)) {
        answer.status = JobAnswer::Refused;
        answer.reason = "device token does not match the account";
        return answer;
    }
    // The profile follows the device; game counts stay the server's.
    if (!asked.name.empty()) stored.name = asked.name;
    stored.imageUrl = asked.imageUrl;
    stored.facebookId = asked.facebookId;
    writes.push_back({StoreWrite::Profile, stored, {}});
    // The wallet lives on the device: chips won on the daily wheel or from adverts reach the
    // server only through the login's score, and answering with the stored score would wipe
    // them from the device.
    if (job.setsScore) {
        stored.score = asked.score;
        writes.push_back({StoreWrite::Score, stored, {}});
    }
    for (const FeeRecord& fee : refunds.refunds) {
        writes.push_back({StoreWrite::RefundReturned, {}, fee});
        answer.refund += fee.fee;
    }
    answer.status = JobAnswer::Ok;
    answer.account = stored;
    return answer;
}

}  // namespace gridlark::server
