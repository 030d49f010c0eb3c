// The accounts as the server core sees them: reads go to a store on the loop thread,
// writes are queued to a writer thread with a store of its own, which commits them in
// batches. The loop ends each round with endRound() and holds that round's answers until
// committed() reaches the round, so an answer never goes out ahead of its write.
#pragma once
#include "server/account_store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace gridlark::server {

class AccountWriter {
public:
    // `readWait`: how long a read waits for a queued write of its player to commit before it
    // gives up as failed (the database may be out of reach, and the loop must not freeze).
    AccountWriter(std::unique_ptr<AccountStore> reads, std::unique_ptr<AccountStore> writes,
                  std::chrono::milliseconds readWait = std::chrono::seconds(2));
    ~AccountWriter();  // commits what is queued, then stops the thread
    AccountWriter(const AccountWriter&) = delete;
    AccountWriter& operator=(const AccountWriter&) = delete;

    // Reads. A player with writes still on their way is read after they committed; when they
    // do not commit within the read wait, the read fails.
    AccountRead read(const std::string& playerId);
    std::optional<Account> find(const std::string& playerId) { return read(playerId).account; }
    std::vector<Account> topTen();  // may miss the last uncommitted round

    // Writes, queued in this round; create() chooses the player id and writes it into `account`.
    void create(Account& account);
    void updateProfile(const Account& account);
    void bindDeviceToken(const std::string& playerId, const std::string& deviceTokenHash);
    void setScore(const std::string& playerId, int64_t score);
    void addGamePlayed(const std::string& playerId);
    void addGameWon(const std::string& playerId);

    // Hands this round's writes to the writer thread. Returns the round the answers made so
    // far must wait for, or 0 when every write has committed.
    uint64_t endRound();
    uint64_t committed() const { return committed_.load(std::memory_order_acquire); }
    size_t writesQueued() const { return writesQueued_; }  // ever, on the loop thread
    int notifyFd() const { return notifyFd_; }  // readable after each commit; drain with ackNotify()
    void ackNotify();
    void waitCommitted(uint64_t round);  // blocks; for reads that must see a queued write
    bool waitCommittedFor(uint64_t round, std::chrono::milliseconds most);  // false: not in time

private:
    struct Op {
        enum Kind { Create, Profile, BindToken, Score, Played, Won } kind;
        Account account;
    };
    struct Batch {
        uint64_t round;
        std::vector<Op> ops;
    };

    void queue(Op::Kind kind, Account account);
    void run();
    void commitBatch(std::vector<Op>& ops);
    bool applyAll(std::vector<Op>& ops);
    bool apply(const Op& op);
    void applyOneByOne(std::vector<Op>& ops);
    void forgetCommitted();

    std::unique_ptr<AccountStore> reads_;
    std::unique_ptr<AccountStore> writes_;
    std::chrono::milliseconds readWait_;

    // loop thread only
    std::vector<Op> round_;
    uint64_t lastRound_ = 0;  // last round handed over
    size_t writesQueued_ = 0;
    std::unordered_map<std::string, uint64_t> pendingIds_;  // player -> round of its last write
    std::deque<std::pair<uint64_t, std::string>> pendingOrder_;

    std::mutex mutex_;
    std::condition_variable wake_;       // the writer: work or stop
    std::condition_variable committedCv_;
    std::deque<Batch> queued_;
    bool stopping_ = false;
    std::atomic<uint64_t> committed_{0};
    int notifyFd_ = -1;
    std::thread thread_;
};

}  // namespace gridlark::server
