// Accounts in SQLite (WAL journal, synchronous NORMAL): a commit that returned is in
// the journal, so it survives the process being killed right after. A transaction runs for
// at most a few seconds; the journal is kept small and given back after a full disk.
#pragma once
#include "server/account_store.h"

#include <chrono>

struct sqlite3;
struct sqlite3_stmt;

namespace gridlark::server {

class SqliteAccountStore : public AccountStore {
public:
    // Opens (or creates) accounts.db in dataDir; throws std::runtime_error on failure.
    explicit SqliteAccountStore(const std::string& dataDir);
    ~SqliteAccountStore() override;
    SqliteAccountStore(const SqliteAccountStore&) = delete;
    SqliteAccountStore& operator=(const SqliteAccountStore&) = delete;

    AccountRead read(const std::string& playerId) override;
    std::vector<Account> topTen() override;
    bool create(const Account& account) override;
    bool updateProfile(const Account& account) override;
    bool bindDeviceToken(const std::string& playerId, const std::string& deviceTokenHash) override;
    bool setScore(const std::string& playerId, int64_t score) override;
    bool addGamePlayed(const std::string& playerId) override;
    bool addGameWon(const std::string& playerId) override;
    bool recordFee(const FeeRecord& fee) override;
    bool settleGame(const std::string& gameId) override;
    bool cancelGame(const std::string& gameId) override;
    int64_t cancelUnsettledGames(const std::string& instance) override;
    RefundsRead refundsOf(const std::string& playerId) override;
    bool forgetRefund(const std::string& gameId, const std::string& playerId) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    bool usable() override { return true; }
    bool reconnect() override { return true; }
    bool lastFailureWasTheStores() override;
    void recover() override;

private:
    sqlite3_stmt* prepare(const char* sql);
    bool runIdUpdate(sqlite3_stmt* stmt, const std::string& playerId);
    bool stepDone(sqlite3_stmt* stmt);
    bool exec(const char* sql);

    using Deadline = std::chrono::steady_clock::time_point;
    Deadline deadline_{};  // of the transaction running; none outside one
    int lastRc_ = 0;       // of the last failed call
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* profile_ = nullptr;
    sqlite3_stmt* score_ = nullptr;
    sqlite3_stmt* played_ = nullptr;
    sqlite3_stmt* won_ = nullptr;
    sqlite3_stmt* top_ = nullptr;
    sqlite3_stmt* bindToken_ = nullptr;
    sqlite3_stmt* feeHeld_ = nullptr;
    sqlite3_stmt* feeSettled_ = nullptr;
    sqlite3_stmt* feeCancelled_ = nullptr;
    sqlite3_stmt* feeOrphans_ = nullptr;
    sqlite3_stmt* refunds_ = nullptr;
    sqlite3_stmt* refundReturned_ = nullptr;
};

}  // namespace gridlark::server
