// Upgrades of the accounts database in place: a database of an earlier schema (made before
// versions were kept) opens at the latest version with every account as it was, and one
// newer than the program is refused, untouched, with a message saying what to do.
#include "server/log.h"
#include "server/pg_account_store.h"
#include "server/schema.h"
#include "server/sqlite_account_store.h"
#include "test_services.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

using namespace gridlark::server;
using namespace servertest;

namespace {

// Plain SQL on the database a store opens, as the earlier programs wrote it.
class RawDatabase {
public:
    virtual ~RawDatabase() = default;
    virtual bool ready() const = 0;
    virtual void exec(const std::string& sql) = 0;
    virtual long long number(const std::string& sql) = 0;  // first column of the first row; -1: none
    virtual std::unique_ptr<AccountStore> open() = 0;
    virtual const char* integer() const = 0;  // the score columns' type in this database
};

class RawSqlite : public RawDatabase {
public:
    RawSqlite() {
        char tmpl[] = "/tmp/gridlark-schema-XXXXXX";
        dir_ = mkdtemp(tmpl);
        sqlite3_open((dir_ + "/accounts.db").c_str(), &db_);
    }
    ~RawSqlite() override {
        sqlite3_close(db_);
        std::filesystem::remove_all(dir_);
    }
    bool ready() const override { return db_ != nullptr; }
    void exec(const std::string& sql) override {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
    }
    long long number(const std::string& sql) override {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return -2;
        long long v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return v;
    }
    std::unique_ptr<AccountStore> open() override { return std::make_unique<SqliteAccountStore>(dir_); }
    const char* integer() const override { return "INTEGER"; }

private:
    std::string dir_;
    sqlite3* db_ = nullptr;
};

class RawPostgres : public RawDatabase {
public:
    RawPostgres() {
        if (auto url = testPostgresUrl()) scratch_ = std::make_unique<ScratchDatabase>(*url);
        if (scratch_ && scratch_->ok()) conn_ = PQconnectdb(scratch_->url().c_str());
    }
    ~RawPostgres() override { PQfinish(conn_); }
    bool ready() const override { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
    void exec(const std::string& sql) override {
        PGresult* r = PQexec(conn_, sql.c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << sql << ": " << PQresultErrorMessage(r);
        PQclear(r);
    }
    long long number(const std::string& sql) override {
        PGresult* r = PQexec(conn_, sql.c_str());
        long long v = PQresultStatus(r) != PGRES_TUPLES_OK ? -2 : PQntuples(r) == 0 ? -1 : std::stoll(PQgetvalue(r, 0, 0));
        PQclear(r);
        return v;
    }
    std::unique_ptr<AccountStore> open() override { return std::make_unique<PgAccountStore>(scratch_->url()); }
    const char* integer() const override { return "BIGINT"; }

private:
    std::unique_ptr<ScratchDatabase> scratch_;
    PGconn* conn_ = nullptr;
};

constexpr int kAccounts = 300;

std::string idOf(int i) { return "acc" + std::to_string(i); }

// The accounts table as the programs before versions made it, filled with kAccounts accounts.
void makeUnversioned(RawDatabase& db, bool withDeviceToken) {
    std::string table = std::string("CREATE TABLE accounts (playerid TEXT PRIMARY KEY, name TEXT NOT NULL,"
                                    " imageurl TEXT NOT NULL, facebookid TEXT NOT NULL, score ") +
                        db.integer() + " NOT NULL, gameplayed " + db.integer() + " NOT NULL, gamewin " + db.integer() +
                        " NOT NULL, virtual INTEGER NOT NULL" +
                        (withDeviceToken ? ", devicetokenhash TEXT NOT NULL DEFAULT ''" : "") + ")";
    db.exec(table);
    std::string insert = "INSERT INTO accounts (playerid, name, imageurl, facebookid, score, gameplayed, gamewin, virtual";
    insert += withDeviceToken ? ", devicetokenhash) VALUES " : ") VALUES ";
    for (int i = 0; i < kAccounts; ++i) {
        if (i) insert += ",";
        insert += "('" + idOf(i) + "', 'O''Name " + std::to_string(i) + "', 'http://p/" + std::to_string(i) + "', 'fb" +
                  std::to_string(i) + "', " + std::to_string(i * 7) + ", " + std::to_string(i % 5) + ", " +
                  std::to_string(i % 3) + ", " + std::to_string(i % 11 == 0 ? 1 : 0);
        insert += withDeviceToken ? (i % 2 ? ", 'hash" + std::to_string(i) + "')" : ", '')") : ")";
    }
    db.exec(insert);
    // The version just before versions were kept also had an index of the score.
    if (withDeviceToken) db.exec("CREATE INDEX accounts_by_score ON accounts (virtual, score DESC)");
}

void expectEveryAccountKept(AccountStore& store, bool hadDeviceToken) {
    for (int i = 0; i < kAccounts; ++i) {
        std::optional<Account> a = store.find(idOf(i));
        ASSERT_TRUE(a) << idOf(i);
        EXPECT_EQ(a->name, "O'Name " + std::to_string(i));
        EXPECT_EQ(a->imageUrl, "http://p/" + std::to_string(i));
        EXPECT_EQ(a->facebookId, "fb" + std::to_string(i));
        EXPECT_EQ(a->score, i * 7);
        EXPECT_EQ(a->gamesPlayed, i % 5);
        EXPECT_EQ(a->gamesWon, i % 3);
        EXPECT_EQ(a->isVirtual, i % 11 == 0 ? 1 : 0);
        EXPECT_EQ(a->deviceTokenHash, hadDeviceToken && i % 2 ? "hash" + std::to_string(i) : "");
    }
    std::vector<Account> top = store.topTen();
    ASSERT_EQ(top.size(), 10u);
    EXPECT_EQ(top.front().playerId, idOf(kAccounts - 1));  // 299 is no multiple of 11: a real player
}

}  // namespace

class SchemaTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        setLogQuiet(true);
        if (std::string(GetParam()) == "sqlite") db = std::make_unique<RawSqlite>();
        else db = std::make_unique<RawPostgres>();
        GRIDLARK_NEED_SERVICE(db->ready(), "PostgreSQL");
    }
    void TearDown() override { setLogQuiet(false); }
    long long version() { return db->number("SELECT version FROM schema_version"); }
    bool hasScoreIndex() {
        return db->number(std::string(GetParam()) == "sqlite"
                              ? "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'accounts_by_score'"
                              : "SELECT 1 FROM pg_indexes WHERE indexname = 'accounts_by_score'") == 1;
    }
    std::unique_ptr<RawDatabase> db;
};

TEST_P(SchemaTest, AnEarlierDatabaseIsUpgradedInPlaceWithEveryAccountKept) {
    for (bool withDeviceToken : {true, false}) {
        SCOPED_TRACE(withDeviceToken ? "the schema before versions" : "the schema before device tokens");
        if (!withDeviceToken) {
            db->exec("DROP TABLE schema_version");
            db->exec("DROP TABLE accounts");
        }
        makeUnversioned(*db, withDeviceToken);
        std::unique_ptr<AccountStore> store = db->open();
        EXPECT_EQ(version(), latestSchemaVersion());
        EXPECT_TRUE(hasScoreIndex());
        expectEveryAccountKept(*store, withDeviceToken);
        // The upgraded store takes the new fields, and opening it again changes nothing.
        ASSERT_TRUE(store->begin() && store->bindDeviceToken(idOf(0), "fresh") && store->commit());
        store.reset();
        store = db->open();
        EXPECT_EQ(store->find(idOf(0))->deviceTokenHash, "fresh");
        EXPECT_EQ(db->number("SELECT COUNT(*) FROM schema_version"), 1);
    }
}

TEST_P(SchemaTest, AFreshDatabaseStartsAtTheLatestVersion) {
    std::unique_ptr<AccountStore> store = db->open();
    EXPECT_EQ(version(), latestSchemaVersion());
    EXPECT_TRUE(hasScoreIndex());
    EXPECT_EQ(db->number("SELECT COUNT(*) FROM accounts"), 0);
}

TEST_P(SchemaTest, ADatabaseNewerThanTheProgramIsRefusedAndLeftAlone) {
    db->open().reset();
    db->exec("INSERT INTO accounts (playerid, name, imageurl, facebookid, score, gameplayed, gamewin, virtual)"
             " VALUES ('kept', 'Ann', '', '', 5, 0, 0, 0)");
    const int newer = latestSchemaVersion() + 1;
    db->exec("UPDATE schema_version SET version = " + std::to_string(newer));
    try {
        db->open();
        ADD_FAILURE() << "a newer database was opened";
    } catch (const std::runtime_error& e) {
        std::string why = e.what();
        EXPECT_NE(why.find("schema version " + std::to_string(newer)), std::string::npos) << why;
        EXPECT_NE(why.find("newer than this program"), std::string::npos) << why;
    }
    EXPECT_EQ(version(), newer);
    EXPECT_EQ(db->number("SELECT score FROM accounts WHERE playerid = 'kept'"), 5);
}

INSTANTIATE_TEST_SUITE_P(Stores, SchemaTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });
