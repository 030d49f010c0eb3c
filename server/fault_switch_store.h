// A store whose commits fail, as on a full disk, while a given file exists: a test aid that
// shows the server's behaviour under failing writes where a filling filesystem cannot be
// mounted. Everything else goes to the real store.
#pragma once
#include "server/account_store.h"

#include <memory>
#include <string>

namespace gridlark::server {

class FaultSwitchStore : public AccountStore {
public:
    FaultSwitchStore(std::unique_ptr<AccountStore> real, std::string switchFile);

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
    bool begin() override { return real_->begin(); }
    bool commit() override;
    void rollback() override { real_->rollback(); }
    bool usable() override { return real_->usable(); }
    bool reconnect() override { return real_->reconnect(); }
    bool lastFailureWasTheStores() override { return switched_ || real_->lastFailureWasTheStores(); }
    void recover() override { real_->recover(); }

private:
    std::unique_ptr<AccountStore> real_;
    std::string switchFile_;
    bool switched_ = false;  // the last commit failed because of the switch
};

}  // namespace gridlark::server
