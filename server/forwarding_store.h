// A store that hands every call to another one: the base of stores that change a few calls of
// a real store (the fault switch, and the tests' failing stores).
#pragma once
#include "server/account_store.h"

#include <memory>

namespace gridlark::server {

class ForwardingStore : public AccountStore {
public:
    explicit ForwardingStore(std::unique_ptr<AccountStore> real) : real_(std::move(real)) {}

    AccountRead read(const std::string& playerId) override { return real_->read(playerId); }
    std::vector<Account> topTen() override { return real_->topTen(); }
    bool create(const Account& a) override { return real_->create(a); }
    bool updateProfile(const Account& a) override { return real_->updateProfile(a); }
    bool bindDeviceToken(const std::string& id, const std::string& hash) override {
        return real_->bindDeviceToken(id, hash);
    }
    bool setScore(const std::string& id, int64_t score) override { return real_->setScore(id, score); }
    bool addGamePlayed(const std::string& id) override { return real_->addGamePlayed(id); }
    bool addGameWon(const std::string& id) override { return real_->addGameWon(id); }
    bool recordFee(const FeeRecord& f) override { return real_->recordFee(f); }
    bool settleGame(const std::string& id) override { return real_->settleGame(id); }
    bool cancelGame(const std::string& id) override { return real_->cancelGame(id); }
    int64_t cancelUnsettledGames(const std::string& instance) override { return real_->cancelUnsettledGames(instance); }
    bool markAlive(const std::string& instance) override { return real_->markAlive(instance); }
    int64_t cancelGamesOfLostInstances(const std::string& self, double lostAfter) override {
        return real_->cancelGamesOfLostInstances(self, lostAfter);
    }
    RefundsRead refundsOf(const std::string& id) override { return real_->refundsOf(id); }
    bool forgetRefund(const std::string& game, const std::string& id) override { return real_->forgetRefund(game, id); }
    bool begin() override { return real_->begin(); }
    bool commit() override { return real_->commit(); }
    bool markCommit(const std::string& instance, const std::string& token) override {
        return real_->markCommit(instance, token);
    }
    std::optional<bool> commitMarked(const std::string& instance, const std::string& token) override {
        return real_->commitMarked(instance, token);
    }
    void rollback() override { real_->rollback(); }
    bool usable() override { return real_->usable(); }
    bool reconnect() override { return real_->reconnect(); }
    bool lastFailureWasTheStores() override { return real_->lastFailureWasTheStores(); }
    void recover() override { real_->recover(); }
    // The real store answers; a commit this store changes (a fault) still has its say.
    bool probe() override { return real_->probe() && begin() && commit(); }
    int64_t answeredAt() const override { return real_->answeredAt(); }

protected:
    AccountStore& real() { return *real_; }

private:
    std::unique_ptr<AccountStore> real_;
};

}  // namespace gridlark::server
