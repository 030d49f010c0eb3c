#include "server/log.h"
#include "server/schema.h"

#include <sqlite3.h>

#include <stdexcept>

namespace gridlark::server {

namespace {

class Transaction {
public:
    Transaction(sqlite3* db, const std::string& path) : db_(db), path_(path) { run("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        run("COMMIT");
        open_ = false;
    }
    void run(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return;
        std::string why = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw std::runtime_error("cannot upgrade " + path_ + ": " + why);
    }
    // The first column of the first row, or -1 for no row.
    int64_t number(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot read the schema of " + path_ + ": " + sqlite3_errmsg(db_));
        int64_t value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return value;
    }

private:
    sqlite3* db_;
    std::string path_;
    bool open_ = true;
};

}  // namespace

void migrateSqlite(sqlite3* db, const std::string& path) {
    Transaction t(db, path);
    t.run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int64_t version = t.number("SELECT version FROM schema_version");
    const bool unversioned = version < 0;
    if (unversioned) {
        bool accounts = t.number("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'accounts'") == 1;
        bool token = t.number("SELECT 1 FROM pragma_table_info('accounts') WHERE name = 'devicetokenhash'") == 1;
        version = unversionedSchema(accounts, token);
    }
    if (version > latestSchemaVersion()) throw std::runtime_error(newerSchemaMessage(static_cast<int>(version)));
    const int64_t from = version;
    for (const Migration& m : migrations()) {
        if (m.version <= version) continue;
        t.run(m.sqlite);
        version = m.version;
    }
    if (unversioned) t.run("INSERT INTO schema_version (version) VALUES (0)");
    std::string set = "UPDATE schema_version SET version = " + std::to_string(version);
    t.run(set.c_str());
    t.commit();
    if (from != version && from > 0)
        logLine("accounts in %s upgraded from schema version %lld to %lld", path.c_str(), static_cast<long long>(from),
                static_cast<long long>(version));
}

}  // namespace gridlark::server
