// The accounts as the server core sees them. The loop never calls the database: writes are
// queued to a writer thread, which commits them in batches; the loop ends each round with
// endRound() and holds that round's answers until resolved() reaches the round. Requests that
// need the database to answer (a registration, a login of a player held nowhere else, a score
// report) are jobs: the writer thread runs them after the writes queued before them and hands
// the answers back through takeAnswers().
//
// A commit the store did not make is never reported as made. The writes of a failed round are
// kept and retried in order (so the game goes on with its own state, and they are stored once
// the store is back); a job of a failed commit is answered as failed and its writes dropped
// (the device tries again). Every call on the database has a deadline, so a database that
// stops answering shows as unanswered in health() rather than hanging the thread for good; a
// slow one that still answers (the store asks on the side) is neither. A store found failing
// or unreachable is asked again every little while until it answers, so health() clears by
// itself once the database is back, writes waiting or not.
#pragma once
#include "server/account_store.h"
#include "server/store_jobs.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gridlark::server {

struct StoreHealth {
    bool failing = false;           // the last commit failed: no new games until one succeeds
    double unansweredSeconds = 0;   // how long the database has been on a call without a sign of life
    double busySeconds = 0;         // how long the current call has run, answering or not
    size_t keptWrites = 0;          // writes of failed commits waiting for their retry
    bool away = false;              // the database could not be reached at the last try
};

// An instance in a database shared with others keeps a heartbeat there every `every`, and
// sweeps the unsettled games of instances whose heartbeat stopped `lostAfter` ago.
struct SharedStore {
    std::string instance;
    std::chrono::milliseconds every{0};  // 0: the store is this instance's alone
    std::chrono::milliseconds lostAfter{0};
};

class AccountWriter {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;

    explicit AccountWriter(std::unique_ptr<AccountStore> store, SharedStore shared = {});
    ~AccountWriter();  // commits what is queued (retrying until the give-up time), then stops
    AccountWriter(const AccountWriter&) = delete;
    AccountWriter& operator=(const AccountWriter&) = delete;

    // Writes, queued in this round (loop thread).
    void updateProfile(const Account& account);
    void setScore(const std::string& playerId, int64_t score);
    void addGamePlayed(const std::string& playerId);
    void addGameWon(const std::string& playerId);
    // A game's entry fees: held at its start, settled at its end, cancelled when it cannot finish.
    void recordFee(const FeeRecord& fee);
    void settleGame(const std::string& gameId);
    void cancelGame(const std::string& gameId);

    // A job, handed over with this round; its answer carries the returned ticket.
    uint64_t submit(StoreJob job);
    std::vector<JobAnswer> takeAnswers();

    // Hands this round's writes and jobs to the writer thread. Returns the round the answers
    // made so far must wait for, or 0 when every round is resolved.
    uint64_t endRound();
    // Rounds up to this one are resolved: committed, or failed with their writes kept for a
    // retry. Their answers may go out.
    uint64_t resolved() const { return resolved_.load(std::memory_order_acquire); }
    uint64_t committed() const { return committed_.load(std::memory_order_acquire); }
    size_t writesQueued() const { return writesQueued_; }  // ever, on the loop thread
    int notifyFd() const { return notifyFd_; }  // readable after each commit or answer; drain with ackNotify()
    void ackNotify();
    // Blocks until `round` is resolved or `most` has passed; false: not in time.
    bool waitResolvedFor(uint64_t round, std::chrono::milliseconds most);

    // The ten best real players, refreshed off the loop every couple of seconds.
    std::vector<Account> topTen() const;
    StoreHealth health() const;
    // A stop with writes still failing gives up on them at this time (default: 10 s after the
    // stop began). Any thread.
    void setGiveUpAt(SteadyTime when);

private:
    struct Batch {
        uint64_t round = 0;  // 0: jobs only
        std::vector<StoreWrite> writes;
        std::vector<StoreJob> jobs;
    };

    void queue(StoreWrite::Kind kind, Account account);
    void notifyLoop();

    // writer thread
    void run();
    void take(std::deque<Batch>& work, uint64_t& upTo, std::vector<StoreJob>& jobs);
    void commitKept(uint64_t upTo);
    bool applyAll(const std::vector<StoreWrite>& writes, bool kept = false);
    bool dropWritesAlreadyStored();
    void commitOneByOne();
    void pauseBeforeRetry();
    void probeStore();
    void runJobs(std::vector<StoreJob>& jobs);
    bool runJobGroup(std::vector<StoreJob>& jobs, std::vector<JobAnswer>& answers);
    void refreshTopTen();
    void heartbeat();
    void finishStop();
    void answerAll(std::vector<StoreJob>& jobs, const char* reason);
    void publish(std::vector<JobAnswer>& answers);
    bool ensureConnected();
    bool connectedOrNotDue();
    void markBusy(bool busy);
    void markFailing(bool failing);

    std::unique_ptr<AccountStore> store_;

    // loop thread only
    Batch round_;
    uint64_t lastRound_ = 0;  // last round handed over
    uint64_t nextTicket_ = 1;
    size_t writesQueued_ = 0;

    // writer thread only
    std::vector<StoreWrite> kept_;  // writes not yet committed, in order
    std::string unsureToken_;       // the mark of the last failed commit of kept writes
    size_t unsureCount_ = 0;        // the kept writes (from the front) it carried
    uint64_t keptUpTo_ = 0;
    std::chrono::milliseconds retryPause_{0};
    SteadyTime retryAt_{};
    SteadyTime topTenAt_{};    // next refresh, committed writes or not
    SteadyTime topTenRead_{};
    SteadyTime reconnectAt_{};  // a failed connection is tried again from here (what can wait)
    bool topTenDirty_ = false;  // writes committed since the last refresh
    SharedStore shared_;
    SteadyTime aliveAt_{};  // next heartbeat
    SteadyTime sweepAt_{};

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the writer: work or stop
    std::condition_variable resolvedCv_;
    std::deque<Batch> queued_;
    std::vector<JobAnswer> answers_;
    std::vector<Account> topTen_;
    bool stopping_ = false;
    SteadyTime giveUpAt_{};
    std::atomic<uint64_t> resolved_{0};
    std::atomic<uint64_t> committed_{0};
    std::atomic<int64_t> busySince_{0};  // steady clock nanoseconds; 0 while idle
    std::atomic<bool> failing_{false};
    std::atomic<bool> away_{false};
    std::atomic<size_t> keptCount_{0};
    int notifyFd_ = -1;
    std::thread thread_;
};

}  // namespace gridlark::server
