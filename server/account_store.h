// Accounts and their scores in SQLite (WAL journal): a write that returned is in
// the journal, so it survives the process being killed right after.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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

class AccountStore {
public:
    // Opens (or creates) accounts.db in dataDir; throws std::runtime_error on failure.
    explicit AccountStore(const std::string& dataDir);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Stores a new account under a fresh unique player id, which is written into it.
    bool create(Account& account);
    std::optional<Account> find(const std::string& playerId);
    bool updateProfile(const Account& account);  // name, picture, social id
    bool bindDeviceToken(const std::string& playerId, const std::string& deviceTokenHash);
    bool setScore(const std::string& playerId, int64_t score);
    bool addGamePlayed(const std::string& playerId);
    bool addGameWon(const std::string& playerId);
    std::vector<Account> topTen();

    // Writes join one open transaction until commit(): the event loop commits once per
    // round, before it sends the answers, so an answer never goes out ahead of its write.
    bool commit();

private:
    sqlite3_stmt* prepare(const char* sql);
    bool runIdUpdate(sqlite3_stmt* stmt, const std::string& playerId);
    void begin();
    bool exec(const char* sql);
    void addDeviceTokenColumn();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* profile_ = nullptr;
    sqlite3_stmt* score_ = nullptr;
    sqlite3_stmt* played_ = nullptr;
    sqlite3_stmt* won_ = nullptr;
    sqlite3_stmt* top_ = nullptr;
    sqlite3_stmt* bindToken_ = nullptr;
    bool inTransaction_ = false;
};

// 24 lower-case hex digits from the kernel's random source.
std::string newRandomId();

}  // namespace gridlark::server
