// Accounts in PostgreSQL through libpq, shared by every instance of a cluster. A
// returned commit is durable (synchronous_commit as the database sets it, on by default).
// Writes between begin() and commit() are held and sent at the commit in one pipeline, so a
// batch costs a few round trips instead of one per statement; a statement that fails then
// fails the commit (and the writer retries the batch one write at a time). Every call waits
// a few seconds at most without a sign of the database (see pg_liveness.h): a database
// that does not answer loses the connection.
#pragma once
#include "server/account_store.h"
#include "server/pg_liveness.h"

#include <vector>

struct pg_conn;
struct pg_result;

namespace gridlark::server {

class PgAccountStore : public AccountStore {
public:
    // Connects to `url` (postgresql://USER@HOST:PORT/DB) and creates the table when missing;
    // throws std::runtime_error on failure. The password comes from PGPASSWORD or the
    // password file, never from the URL (a URL holding one is refused).
    explicit PgAccountStore(const std::string& url);
    ~PgAccountStore() override;
    PgAccountStore(const PgAccountStore&) = delete;
    PgAccountStore& operator=(const PgAccountStore&) = delete;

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
    bool markCommit(const std::string& instance, const std::string& token) override;
    std::optional<bool> commitMarked(const std::string& instance, const std::string& token) override;
    bool markAlive(const std::string& instance) override;
    int64_t cancelGamesOfLostInstances(const std::string& self, double lostAfterSeconds) override;
    RefundsRead refundsOf(const std::string& playerId) override;
    bool forgetRefund(const std::string& gameId, const std::string& playerId) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    bool usable() override;
    bool reconnect() override;
    bool lastFailureWasTheStores() override;
    bool probe() override;
    int64_t answeredAt() const override;

private:
    bool connect(std::string& why);
    void drop();
    bool awaitAnswer();
    pg_result* nextResult();
    pg_result* answerOf(bool sent);
    pg_result* callPrepared(const char* name, const std::vector<std::string>& params);
    void noteFailure(pg_result* r);
    bool readChunk(size_t count);
    bool prepareAll();
    pg_result* query(const char* name, const std::vector<std::string>& params);  // null: no connection
    bool exec(const char* sql);
    bool run(const char* name, std::initializer_list<std::string> params);
    bool sendPipeline();

    struct Pending {
        const char* statement;
        std::vector<std::string> params;
    };
    std::vector<Pending> pending_;
    bool inBatch_ = false;

    std::string url_;
    bool storeFault_ = false;  // the last failure was the database's own
    pg_conn* conn_ = nullptr;  // none after a connection was dropped, until reconnect()
    PgLiveness liveness_;      // asks on the side while a call waits long
};

// True when the URL names a password (user:password@ or a password= parameter).
bool urlHoldsPassword(const std::string& url);

}  // namespace gridlark::server
