#include "server/account_writer.h"

#include "server/log.h"
#include "server/server_metrics.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace gridlark::server {

namespace {
constexpr auto kFirstRetryPause = std::chrono::milliseconds(250);
constexpr auto kLongestRetryPause = std::chrono::seconds(2);
constexpr auto kTopTenEvery = std::chrono::seconds(2);
constexpr auto kTopTenSoonest = std::chrono::milliseconds(250);  // after a commit, at most this often
constexpr auto kStopGrace = std::chrono::seconds(10);
constexpr auto kReconnectPause = std::chrono::seconds(1);  // before what can wait tries again
const char* kStoreFailing = "the server cannot store accounts just now: try again";

int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

AccountWriter::AccountWriter(std::unique_ptr<AccountStore> store, SharedStore shared)
    : store_(std::move(store)), shared_(std::move(shared)) {
    notifyFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

AccountWriter::~AccountWriter() {
    endRound();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (giveUpAt_ == SteadyTime{}) giveUpAt_ = std::chrono::steady_clock::now() + kStopGrace;
    }
    wake_.notify_all();
    thread_.join();
    if (notifyFd_ >= 0) ::close(notifyFd_);
}

// ---- loop thread ------------------------------------------------------------

void AccountWriter::queue(StoreWrite::Kind kind, Account account) {
    round_.writes.push_back(StoreWrite{kind, std::move(account), {}});
    ++writesQueued_;
}

void AccountWriter::updateProfile(const Account& account) { queue(StoreWrite::Profile, account); }

void AccountWriter::setScore(const std::string& playerId, int64_t score) {
    Account a;
    a.playerId = playerId;
    a.score = score;
    queue(StoreWrite::Score, std::move(a));
}

void AccountWriter::addGamePlayed(const std::string& playerId) {
    Account a;
    a.playerId = playerId;
    queue(StoreWrite::Played, std::move(a));
}

void AccountWriter::addGameWon(const std::string& playerId) {
    Account a;
    a.playerId = playerId;
    queue(StoreWrite::Won, std::move(a));
}

void AccountWriter::recordFee(const FeeRecord& fee) {
    round_.writes.push_back(StoreWrite{StoreWrite::FeeHeld, {}, fee});
    ++writesQueued_;
}

void AccountWriter::settleGame(const std::string& gameId) {
    FeeRecord f;
    f.gameId = gameId;
    round_.writes.push_back(StoreWrite{StoreWrite::GameSettled, {}, f});
    ++writesQueued_;
}

void AccountWriter::cancelGame(const std::string& gameId) {
    FeeRecord f;
    f.gameId = gameId;
    round_.writes.push_back(StoreWrite{StoreWrite::GameCancelled, {}, f});
    ++writesQueued_;
}

uint64_t AccountWriter::submit(StoreJob job) {
    job.ticket = nextTicket_++;
    round_.jobs.push_back(std::move(job));
    return round_.jobs.back().ticket;
}

uint64_t AccountWriter::endRound() {
    if (!round_.writes.empty() || !round_.jobs.empty()) {
        if (!round_.writes.empty()) round_.round = ++lastRound_;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queued_.push_back(std::move(round_));
        }
        round_ = Batch{};
        wake_.notify_one();
    }
    return resolved() >= lastRound_ ? 0 : lastRound_;
}

std::vector<JobAnswer> AccountWriter::takeAnswers() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<JobAnswer> out;
    out.swap(answers_);
    return out;
}

void AccountWriter::ackNotify() {
    uint64_t count = 0;
    // Reading an eventfd returns the whole counter and resets it, so one call clears the signals
    // of several commits.
    ssize_t n = ::read(notifyFd_, &count, sizeof count);
    (void)n;
}

bool AccountWriter::waitResolvedFor(uint64_t round, std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(mutex_);
    return resolvedCv_.wait_for(lock, most, [&] { return resolved() >= round; });
}

std::vector<Account> AccountWriter::topTen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return topTen_;
}

StoreHealth AccountWriter::health() const {
    StoreHealth h;
    h.failing = failing_.load(std::memory_order_acquire);
    int64_t busySince = busySince_.load(std::memory_order_acquire);
    if (busySince != 0) {
        int64_t now = steadyNanos();
        h.busySeconds = static_cast<double>(now - busySince) / 1e9;
        // A long call whose database answers on the side is slow, not unanswered.
        int64_t sign = std::max(busySince, store_->answeredAt());
        h.unansweredSeconds = std::max(0.0, static_cast<double>(now - sign) / 1e9);
    }
    h.keptWrites = keptCount_.load(std::memory_order_acquire);
    h.away = away_.load(std::memory_order_acquire);
    return h;
}

void AccountWriter::setGiveUpAt(SteadyTime when) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        giveUpAt_ = when;
    }
    wake_.notify_all();
}

// ---- writer thread ----------------------------------------------------------

void AccountWriter::notifyLoop() {
    uint64_t one = 1;
    ssize_t n = ::write(notifyFd_, &one, sizeof one);
    (void)n;
}

void AccountWriter::markBusy(bool busy) {
    int64_t now = steadyNanos();
    int64_t since = busySince_.exchange(busy ? now : 0, std::memory_order_acq_rel);
    if (!busy && since != 0) serverMetrics().commitSeconds.observe(static_cast<double>(now - since) / 1e9);
    if (!busy) away_.store(!store_->usable(), std::memory_order_release);
}

void AccountWriter::markFailing(bool failing) {
    if (failing_.exchange(failing) != failing)
        logLine(failing ? "database: writes fail; no new games until they are stored again"
                        : "database: writes are stored again");
}

void AccountWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        SteadyTime due = topTenAt_;
        if (topTenDirty_) due = std::min(due, topTenRead_ + kTopTenSoonest);
        if (!kept_.empty() || failing_ || away_) due = std::min(due, retryAt_);
        if (shared_.every.count() > 0) due = std::min(due, aliveAt_);
        wake_.wait_until(lock, due, [&] { return stopping_ || !queued_.empty(); });
        std::deque<Batch> work;
        work.swap(queued_);
        bool stopping = stopping_;
        lock.unlock();

        uint64_t upTo = 0;
        std::vector<StoreJob> jobs;
        take(work, upTo, jobs);
        bool retryDue = std::chrono::steady_clock::now() >= retryAt_;
        if (!kept_.empty() && (retryDue || !failing_ || stopping)) commitKept(upTo);
        else if (upTo > resolved()) resolved_.store(upTo, std::memory_order_release);  // failing: kept, not tried yet
        resolvedCv_.notify_all();
        // The answers that waited for these writes go out now, not after the probe, the jobs, the
        // top ten and the heartbeat, each a round trip more to the database.
        notifyLoop();
        // Jobs ask the store themselves.
        if (jobs.empty() && kept_.empty() && (failing_ || away_) && std::chrono::steady_clock::now() >= retryAt_)
            probeStore();
        runJobs(jobs);
        // Before the answers go: a player who registered finds itself in the top ten.
        auto now = std::chrono::steady_clock::now();
        if (now >= topTenAt_ || (topTenDirty_ && now >= topTenRead_ + kTopTenSoonest)) refreshTopTen();
        if (shared_.every.count() > 0 && now >= aliveAt_) heartbeat();
        notifyLoop();
        if (stopping) return finishStop();
        lock.lock();
    }
}

void AccountWriter::take(std::deque<Batch>& work, uint64_t& upTo, std::vector<StoreJob>& jobs) {
    for (Batch& b : work) {
        for (StoreWrite& w : b.writes) kept_.push_back(std::move(w));
        if (b.round) upTo = std::max(upTo, b.round);
        for (StoreJob& j : b.jobs) jobs.push_back(std::move(j));
    }
    if (upTo) keptUpTo_ = std::max(keptUpTo_, upTo);
    keptCount_.store(kept_.size(), std::memory_order_release);
}

bool AccountWriter::ensureConnected() {
    if (store_->usable()) return true;
    markBusy(true);
    bool back = store_->reconnect();
    markBusy(false);
    if (back) logLine("database: connection back");
    else reconnectAt_ = std::chrono::steady_clock::now() + kReconnectPause;
    return back;
}

// For what can wait (the top ten): a connection that failed just now is not tried again at
// once, so answers and writes do not queue behind connection timeouts.
bool AccountWriter::connectedOrNotDue() {
    if (!store_->usable() && std::chrono::steady_clock::now() < reconnectAt_) return false;
    return ensureConnected();
}

// Commits every kept write in one transaction; on failure keeps them for a retry.
void AccountWriter::commitKept(uint64_t upTo) {
    (void)upTo;
    if (failing_) store_->recover();
    bool ok = ensureConnected() && dropWritesAlreadyStored() && applyAll(kept_, true);
    if (!ok && store_->usable() && !store_->lastFailureWasTheStores()) {
        // The store works but refused a statement: nothing was committed; keep every other write.
        unsureToken_.clear();
        commitOneByOne();
        ok = kept_.empty();
    }
    if (ok) {
        topTenDirty_ = true;
        kept_.clear();
        retryPause_ = std::chrono::milliseconds(0);
        committed_.store(keptUpTo_, std::memory_order_release);
        markFailing(false);
    } else {
        pauseBeforeRetry();
        serverMetrics().storeErrors.add();
        markFailing(true);
    }
    keptCount_.store(kept_.size(), std::memory_order_release);
    resolved_.store(std::max(resolved(), keptUpTo_), std::memory_order_release);
}

void AccountWriter::pauseBeforeRetry() {
    retryPause_ = std::clamp<std::chrono::milliseconds>(retryPause_ * 2, kFirstRetryPause, kLongestRetryPause);
    retryAt_ = std::chrono::steady_clock::now() + retryPause_;
}

// With no write waiting to show it, a failing or unreachable store is asked whether it is back,
// so new games start again without waiting for a write nobody makes while none may start.
void AccountWriter::probeStore() {
    if (failing_) store_->recover();
    bool ok = ensureConnected();
    if (ok) {
        markBusy(true);
        ok = store_->probe();
        markBusy(false);
    }
    if (!ok) return pauseBeforeRetry();
    retryPause_ = std::chrono::milliseconds(0);
    markFailing(false);
}

// Kept writes carry the instance's commit mark (in a shared database): a failed commit of them
// may have been made after all, which the next try looks up first.
bool AccountWriter::applyAll(const std::vector<StoreWrite>& writes, bool kept) {
    const std::string token = kept && !shared_.instance.empty() ? newRandomId() : "";
    markBusy(true);
    bool ok = store_->begin();
    if (ok && !token.empty()) ok = store_->markCommit(shared_.instance, token);
    for (size_t i = 0; ok && i < writes.size(); ++i) ok = applyWrite(*store_, writes[i]);
    ok = ok && store_->commit();
    if (!ok) store_->rollback();
    markBusy(false);
    if (!token.empty()) {
        unsureToken_ = ok ? "" : token;
        unsureCount_ = ok ? 0 : writes.size();
    }
    return ok;
}

// False while it cannot be told whether the last failed commit was made: trying its writes
// again could make them twice.
bool AccountWriter::dropWritesAlreadyStored() {
    if (unsureToken_.empty()) return true;
    markBusy(true);
    std::optional<bool> made = store_->commitMarked(shared_.instance, unsureToken_);
    markBusy(false);
    if (!made) return false;
    if (*made) {
        logLine("database: a commit whose answer was lost had been made; its %zu writes are not made again", unsureCount_);
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(std::min(unsureCount_, kept_.size())));
    }
    unsureToken_.clear();
    return true;
}

// Stores each kept write on its own; one the store refuses is dropped (logged), one that
// fails because the store failed stays with those after it.
void AccountWriter::commitOneByOne() {
    size_t done = 0;
    for (; done < kept_.size(); ++done) {
        if (applyAll({kept_[done]}, true)) continue;
        if (!store_->usable() || store_->lastFailureWasTheStores()) break;
        serverMetrics().storeErrors.add();
        logLine("database: a write for player %s was refused and not stored", kept_[done].account.playerId.c_str());
    }
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(done));
}

void AccountWriter::answerAll(std::vector<StoreJob>& jobs, const char* reason) {
    std::vector<JobAnswer> answers;
    for (const StoreJob& job : jobs) {
        JobAnswer a;
        a.ticket = job.ticket;
        a.reason = reason;
        answers.push_back(std::move(a));
    }
    publish(answers);
}

// The loop hears at once: an answer never waits for the top ten or a heartbeat after it.
void AccountWriter::publish(std::vector<JobAnswer>& answers) {
    if (answers.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (JobAnswer& a : answers) answers_.push_back(std::move(a));
    }
    notifyLoop();
}

// Jobs run after the kept writes; while those fail, the jobs are answered as failed at once.
void AccountWriter::runJobs(std::vector<StoreJob>& jobs) {
    if (jobs.empty()) return;
    if (!kept_.empty()) return answerAll(jobs, kStoreFailing);
    if (!ensureConnected()) {
        pauseBeforeRetry();
        return answerAll(jobs, kStoreFailing);
    }
    std::vector<JobAnswer> answers;
    if (!runJobGroup(jobs, answers)) {
        answers.clear();
        if (store_->usable() && !store_->lastFailureWasTheStores()) {
            // One job's statement was refused (an id taken, say): the others stand on their own.
            for (StoreJob& job : jobs) {
                std::vector<StoreJob> one{job};
                std::vector<JobAnswer> got;
                if (runJobGroup(one, got)) answers.insert(answers.end(), got.begin(), got.end());
                else answerAll(one, kStoreFailing);
            }
        } else {
            pauseBeforeRetry();
            serverMetrics().storeErrors.add();
            markFailing(true);
            return answerAll(jobs, kStoreFailing);
        }
    } else {
        markFailing(false);
    }
    // A registration or a reported wallet shows in the top ten its answer is followed by
    // (ten rows of an index: cheap, and jobs come a batch at a time).
    refreshTopTen();
    publish(answers);
}

// Reads and decides every job, then commits their writes together. False: nothing committed.
bool AccountWriter::runJobGroup(std::vector<StoreJob>& jobs, std::vector<JobAnswer>& answers) {
    std::vector<StoreWrite> writes;
    markBusy(true);
    for (const StoreJob& job : jobs) {
        JobAnswer a;
        a.ticket = job.ticket;
        if (job.kind == StoreJob::Register) {
            writes.push_back({StoreWrite::Create, job.account, {}});
            a.status = JobAnswer::Ok;
            a.account = job.account;
        } else if (job.kind == StoreJob::Score) {
            writes.push_back({StoreWrite::Score, job.account, {}});
            a.status = JobAnswer::Ok;
            a.account = job.account;
        } else {
            AccountRead read = store_->read(job.account.playerId);
            RefundsRead refunds = read.account ? store_->refundsOf(job.account.playerId) : RefundsRead{};
            a = decideLogin(job, read, refunds, writes);
        }
        answers.push_back(std::move(a));
    }
    markBusy(false);
    if (writes.empty()) return true;
    return applyAll(writes);
}

void AccountWriter::refreshTopTen() {
    topTenRead_ = std::chrono::steady_clock::now();
    topTenAt_ = topTenRead_ + kTopTenEvery;
    topTenDirty_ = false;
    if (!connectedOrNotDue()) return;
    markBusy(true);
    std::vector<Account> top = store_->topTen();
    markBusy(false);
    if (!store_->usable()) return;  // lost on the way: keep the last list
    std::lock_guard<std::mutex> lock(mutex_);
    topTen_ = std::move(top);
}

// Sweeps a few times within the time after which an instance is taken for lost.
void AccountWriter::heartbeat() {
    auto now = std::chrono::steady_clock::now();
    aliveAt_ = now + shared_.every;
    if (!store_->usable()) return;  // the probe reconnects
    markBusy(true);
    store_->markAlive(shared_.instance);
    int64_t swept = 0;
    if (now >= sweepAt_) {
        sweepAt_ = now + shared_.lostAfter / 5;
        swept = store_->cancelGamesOfLostInstances(shared_.instance, std::chrono::duration<double>(shared_.lostAfter).count());
    }
    markBusy(false);
    if (swept > 0)
        logLine("%lld entry fees of games on instances that stopped without ending them go back to their payers",
                static_cast<long long>(swept));
}

// The last writes go in before the thread ends; with the store failing, until the give-up time.
void AccountWriter::finishStop() {
    for (;;) {
        std::deque<Batch> work;
        SteadyTime giveUp;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work.swap(queued_);
            giveUp = giveUpAt_;
        }
        uint64_t upTo = 0;
        std::vector<StoreJob> jobs;
        take(work, upTo, jobs);
        answerAll(jobs, "the server is stopping: try again");
        if (kept_.empty()) return;
        commitKept(upTo);
        resolvedCv_.notify_all();
        if (kept_.empty()) return;
        auto now = std::chrono::steady_clock::now();
        if (now >= giveUp) {
            logLine("database: still failing while stopping; %zu writes were not stored", kept_.size());
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_until(lock, std::min(giveUp, now + retryPause_));
    }
}

}  // namespace gridlark::server
