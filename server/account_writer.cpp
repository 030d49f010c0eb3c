#include "server/account_writer.h"

#include "server/log.h"
#include "server/server_metrics.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace gridlark::server {

namespace {
constexpr auto kReconnectPause = std::chrono::milliseconds(500);
constexpr int kReconnectTriesWhenStopping = 10;
}  // namespace

AccountWriter::AccountWriter(std::unique_ptr<AccountStore> reads, std::unique_ptr<AccountStore> writes,
                             std::chrono::milliseconds readWait)
    : reads_(std::move(reads)), writes_(std::move(writes)), readWait_(readWait) {
    notifyFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

AccountWriter::~AccountWriter() {
    endRound();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (notifyFd_ >= 0) ::close(notifyFd_);
}

// ---- loop thread ------------------------------------------------------------

void AccountWriter::queue(Op::Kind kind, Account account) {
    uint64_t round = lastRound_ + 1;
    auto [it, fresh] = pendingIds_.insert_or_assign(account.playerId, round);
    (void)it;
    (void)fresh;
    pendingOrder_.emplace_back(round, account.playerId);
    round_.push_back(Op{kind, std::move(account)});
    ++writesQueued_;
}

void AccountWriter::create(Account& account) {
    account.playerId = newRandomId();
    queue(Op::Create, account);
}

void AccountWriter::updateProfile(const Account& account) { queue(Op::Profile, account); }

void AccountWriter::bindDeviceToken(const std::string& playerId, const std::string& deviceTokenHash) {
    Account a;
    a.playerId = playerId;
    a.deviceTokenHash = deviceTokenHash;
    queue(Op::BindToken, std::move(a));
}

void AccountWriter::setScore(const std::string& playerId, int64_t score) {
    Account a;
    a.playerId = playerId;
    a.score = score;
    queue(Op::Score, std::move(a));
}

void AccountWriter::addGamePlayed(const std::string& playerId) {
    Account a;
    a.playerId = playerId;
    queue(Op::Played, std::move(a));
}

void AccountWriter::addGameWon(const std::string& playerId) {
    Account a;
    a.playerId = playerId;
    queue(Op::Won, std::move(a));
}

uint64_t AccountWriter::endRound() {
    if (!round_.empty()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queued_.push_back(Batch{++lastRound_, std::move(round_)});
        }
        round_.clear();
        wake_.notify_one();
    }
    forgetCommitted();
    return committed() >= lastRound_ ? 0 : lastRound_;
}

void AccountWriter::forgetCommitted() {
    uint64_t done = committed();
    while (!pendingOrder_.empty() && pendingOrder_.front().first <= done) {
        auto it = pendingIds_.find(pendingOrder_.front().second);
        if (it != pendingIds_.end() && it->second <= done) pendingIds_.erase(it);
        pendingOrder_.pop_front();
    }
}

void AccountWriter::ackNotify() {
    uint64_t count = 0;
    ssize_t n = ::read(notifyFd_, &count, sizeof count);
    (void)n;
}

void AccountWriter::waitCommitted(uint64_t round) {
    std::unique_lock<std::mutex> lock(mutex_);
    committedCv_.wait(lock, [&] { return committed() >= round; });
}

bool AccountWriter::waitCommittedFor(uint64_t round, std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(mutex_);
    return committedCv_.wait_for(lock, most, [&] { return committed() >= round; });
}

AccountRead AccountWriter::read(const std::string& playerId) {
    auto it = pendingIds_.find(playerId);
    if (it != pendingIds_.end() && it->second > committed()) {
        uint64_t round = it->second;
        if (round > lastRound_) endRound();  // still in this round: hand it over first
        if (!waitCommittedFor(round, readWait_)) {
            logLine("database: the writes of player %s are not committed yet; its read fails", playerId.c_str());
            serverMetrics().readFailed(std::chrono::steady_clock::now());
            return AccountRead{std::nullopt, true};
        }
    }
    AccountRead got = reads_->read(playerId);
    if (got.failed) serverMetrics().readFailed(std::chrono::steady_clock::now());
    return got;
}

std::vector<Account> AccountWriter::topTen() { return reads_->topTen(); }

// ---- writer thread ----------------------------------------------------------

void AccountWriter::run() {
    for (;;) {
        std::vector<Op> ops;
        uint64_t upTo = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
            if (queued_.empty()) return;
            for (Batch& b : queued_) {
                for (Op& op : b.ops) ops.push_back(std::move(op));
                upTo = b.round;
            }
            queued_.clear();
        }
        commitBatch(ops);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            committed_.store(upTo, std::memory_order_release);
        }
        committedCv_.notify_all();
        uint64_t one = 1;
        ssize_t n = ::write(notifyFd_, &one, sizeof one);
        (void)n;
    }
}

void AccountWriter::commitBatch(std::vector<Op>& ops) {
    int triesLeft = kReconnectTriesWhenStopping;
    for (;;) {
        if (writes_->usable() && applyAll(ops)) return;
        if (writes_->usable()) {
            // The database is there but a statement failed: keep every other write.
            applyOneByOne(ops);
            return;
        }
        logLine("database: connection lost; %zu writes wait for it", ops.size());
        serverMetrics().storeErrors.add();
        serverMetrics().storeWritesFailing = true;
        while (!writes_->reconnect()) {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stopping_ && --triesLeft <= 0) {
                logLine("database: still unreachable while stopping; %zu writes were not stored", ops.size());
                return;
            }
            wake_.wait_for(lock, kReconnectPause);
        }
        logLine("database: connection back");
        serverMetrics().storeWritesFailing = false;
    }
}

bool AccountWriter::apply(const Op& op) {
    const Account& a = op.account;
    switch (op.kind) {
    case Op::Create: return writes_->create(a);
    case Op::Profile: return writes_->updateProfile(a);
    case Op::BindToken: return writes_->bindDeviceToken(a.playerId, a.deviceTokenHash);
    case Op::Score: return writes_->setScore(a.playerId, a.score);
    case Op::Played: return writes_->addGamePlayed(a.playerId);
    case Op::Won: return writes_->addGameWon(a.playerId);
    }
    return false;
}

bool AccountWriter::applyAll(std::vector<Op>& ops) {
    if (!writes_->begin()) return false;
    for (const Op& op : ops) {
        if (!apply(op)) {
            writes_->rollback();
            return false;
        }
    }
    if (writes_->commit()) return true;
    writes_->rollback();
    return false;
}

void AccountWriter::applyOneByOne(std::vector<Op>& ops) {
    for (const Op& op : ops) {
        std::vector<Op> one{op};
        if (applyAll(one)) continue;
        serverMetrics().storeErrors.add();
        logLine("database: a write for player %s was not stored", op.account.playerId.c_str());
    }
}

}  // namespace gridlark::server
