#include "server/account_store.h"

#include "server/pg_account_store.h"
#include "server/sqlite_account_store.h"

#include <sys/random.h>

namespace gridlark::server {

std::string newRandomId() {
    unsigned char bytes[12];
    size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may return fewer bytes than asked, or -1 when interrupted, so the loop goes on
        // until all 12 are filled.
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += static_cast<size_t>(n);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 15]);
    }
    return id;
}

std::string newFriendCode() {
    static const char kLetters[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
    constexpr unsigned kCount = sizeof kLetters - 1;
    std::string code;
    while (code.size() < 6) {
        unsigned char b = 0;
        if (getrandom(&b, 1, 0) != 1) continue;
        if (b >= 256 / kCount * kCount) continue;  // no bias towards the first letters
        code.push_back(kLetters[b % kCount]);
    }
    return code;
}

bool isPostgresLocation(const std::string& location) {
    // rfind from position 0 can match only at the start, making this a prefix test.
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<AccountStore> openAccountStore(const std::string& location) {
    if (isPostgresLocation(location)) return std::make_unique<PgAccountStore>(location);
    return std::make_unique<SqliteAccountStore>(location);
}

}  // namespace gridlark::server
