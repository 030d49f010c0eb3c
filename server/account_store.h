// Accounts and their scores, behind one interface with two stores: SQLite in the
// data folder (the embedded default) and PostgreSQL shared by several instances.
// A store is used by one thread at a time: the server's writer thread (account_writer.h).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gridlark::server {

struct Account {
    std::string playerId;
    std::string name;
    std::string imageUrl;
    std::string facebookId;
    int64_t score = 0;
    int64_t gamesPlayed = 0;
    int64_t gamesWon = 0;
    int isVirtual = 0;
    // Hex SHA-1 of the device token the account registered with; only its device holds the
    // token. Empty for accounts stored before accounts were bound: the next login binds them.
    std::string deviceTokenHash;
};

// An entry fee taken at a game's start, held until the game ends (settled: the fee went into
// the pot) or is cancelled (it could not finish: the fee goes back to its payer, whose next
// login carries it, and is then forgotten).
struct FeeRecord {
    std::string gameId;
    std::string playerId;
    std::string roomId;
    std::string instance;  // the server that ran the game
    int64_t fee = 0;
};

struct RefundsRead {
    std::vector<FeeRecord> refunds;  // cancelled games' fees not yet returned
    bool failed = false;
};

// One account read. `failed`: the database could not answer (its connection lost and not
// regained, a statement that failed); that is not "no such account", so a caller refuses
// rather than treat the player as unknown.
struct AccountRead {
    std::optional<Account> account;
    bool failed = false;
};

class AccountStore {
public:
    virtual ~AccountStore() = default;

    virtual AccountRead read(const std::string& playerId) = 0;
    std::optional<Account> find(const std::string& playerId) { return read(playerId).account; }
    virtual std::vector<Account> topTen() = 0;  // best scores of real players, highest first

    // Writes; each false when the statement failed (the reason is logged).
    virtual bool create(const Account& account) = 0;  // playerId already chosen
    virtual bool updateProfile(const Account& account) = 0;  // name, picture, social id
    // Binds an account stored without a device token; one that has a token keeps it.
    virtual bool bindDeviceToken(const std::string& playerId, const std::string& deviceTokenHash) = 0;
    virtual bool setScore(const std::string& playerId, int64_t score) = 0;
    virtual bool addGamePlayed(const std::string& playerId) = 0;
    virtual bool addGameWon(const std::string& playerId) = 0;

    // Entry fees (see FeeRecord).
    virtual bool recordFee(const FeeRecord& fee) = 0;
    virtual bool settleGame(const std::string& gameId) = 0;
    virtual bool cancelGame(const std::string& gameId) = 0;
    // Cancels every game this instance left unsettled (it stopped without ending them, a crash
    // or a kill); the number of fees to return, -1 when the store failed. Commits by itself.
    virtual int64_t cancelUnsettledGames(const std::string& instance) = 0;
    // In a database several instances share: this instance's heartbeat, and the sweep that
    // cancels the unsettled games of instances whose heartbeat stopped `lostAfterSeconds` ago
    // (they were killed, or their host went) so their payers get their fees back. The number
    // of fees to return, -1 when the store failed. Each commits by itself; a store of one
    // instance has no others.
    virtual bool markAlive(const std::string& /*instance*/) { return true; }
    virtual int64_t cancelGamesOfLostInstances(const std::string& /*self*/, double /*lostAfterSeconds*/) { return 0; }
    virtual RefundsRead refundsOf(const std::string& playerId) = 0;
    virtual bool forgetRefund(const std::string& gameId, const std::string& playerId) = 0;  // it was returned

    // Writes between begin() and commit() are one transaction; a returned commit is durable
    // (it survives the process being killed).
    virtual bool begin() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    // A commit whose answer never came (the connection lost on the way) may have been made. A
    // transaction may carry a mark of the instance; commitMarked() tells afterwards whether
    // the instance's last commit was the one with `token` (nullopt: cannot tell just now), so
    // the writes of one that was made are not made twice. A store whose commits always answer
    // needs no marks.
    virtual bool markCommit(const std::string& /*instance*/, const std::string& /*token*/) { return true; }
    virtual std::optional<bool> commitMarked(const std::string& /*instance*/, const std::string& /*token*/) { return false; }

    // False once the store lost its database (a dropped server connection); reconnect()
    // tries to get it back.
    virtual bool usable() = 0;
    virtual bool reconnect() = 0;

    // Whether the last failed call failed because of the store itself (disk full, an I/O
    // error, the database gone or too slow to answer) rather than a statement it refused: the
    // former passes, so its writes are kept for a retry.
    virtual bool lastFailureWasTheStores() { return !usable(); }
    // Before a retry after such a failure: give back what the failure may hold (a journal
    // that filled the disk).
    virtual void recover() {}
    // A question the store must answer for a store found failing to count as back, with no
    // write waiting to show it: by default an empty transaction.
    virtual bool probe() { return usable() && begin() && commit(); }
    // When the database last answered a question asked on the side during a long call (steady
    // clock nanoseconds; 0: the store asks none). Any thread.
    virtual int64_t answeredAt() const { return 0; }
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is a data folder
// holding accounts.db. Throws std::runtime_error when the store cannot be opened.
std::unique_ptr<AccountStore> openAccountStore(const std::string& location);
bool isPostgresLocation(const std::string& location);

// 24 lower-case hex digits from the kernel's random source.
std::string newRandomId();
// A short code for a friend's table: six letters and digits that cannot be misread (no 0/O, 1/I/L).
std::string newFriendCode();

}  // namespace gridlark::server
