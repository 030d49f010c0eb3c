// The same account tests over every store (SQLite in a data folder, PostgreSQL), and the
// writer that commits the server's writes off the loop thread.
#include "server/account_store.h"
#include "server/account_writer.h"
#include "server/log.h"
#include "server/pg_account_store.h"
#include "server/sqlite_account_store.h"
#include "test_services.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

using namespace gridlark::server;
using namespace servertest;

namespace {

// Opens stores on one database: two opened stores are two connections to the same data.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    virtual bool ready() const = 0;
    virtual std::unique_ptr<AccountStore> open() = 0;
};

class SqliteBackend : public StoreBackend {
public:
    SqliteBackend() {
        char tmpl[] = "/tmp/gridlark-store-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    ~SqliteBackend() override { std::filesystem::remove_all(dir_); }
    bool ready() const override { return true; }
    std::unique_ptr<AccountStore> open() override { return std::make_unique<SqliteAccountStore>(dir_); }

private:
    std::string dir_;
};

class PostgresBackend : public StoreBackend {
public:
    PostgresBackend() {
        if (auto url = testPostgresUrl()) db_ = std::make_unique<ScratchDatabase>(*url);
    }
    bool ready() const override { return db_ && db_->ok(); }
    std::unique_ptr<AccountStore> open() override { return std::make_unique<PgAccountStore>(db_->url()); }

private:
    std::unique_ptr<ScratchDatabase> db_;
};

Account account(const std::string& id, const std::string& name, int64_t score, int isVirtual = 0) {
    return Account{id, name, "http://pictures/" + name, "fb-" + name, score, 3, 1, isVirtual, ""};
}

void expectSame(const Account& want, const std::optional<Account>& got, const std::string& label) {
    ASSERT_TRUE(got) << label;
    EXPECT_EQ(got->playerId, want.playerId) << label;
    EXPECT_EQ(got->name, want.name) << label;
    EXPECT_EQ(got->imageUrl, want.imageUrl) << label;
    EXPECT_EQ(got->facebookId, want.facebookId) << label;
    EXPECT_EQ(got->score, want.score) << label;
    EXPECT_EQ(got->gamesPlayed, want.gamesPlayed) << label;
    EXPECT_EQ(got->gamesWon, want.gamesWon) << label;
    EXPECT_EQ(got->isVirtual, want.isVirtual) << label;
    EXPECT_EQ(got->deviceTokenHash, want.deviceTokenHash) << label;
}

bool committed(AccountStore& s, const std::function<bool(AccountStore&)>& writes) {
    if (!s.begin()) return false;
    if (!writes(s)) {
        s.rollback();
        return false;
    }
    return s.commit();
}

}  // namespace

class AccountStoreTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        setLogQuiet(true);
        if (std::string(GetParam()) == "sqlite") backend = std::make_unique<SqliteBackend>();
        else backend = std::make_unique<PostgresBackend>();
        GRIDLARK_NEED_SERVICE(backend->ready(), "PostgreSQL");
        store = backend->open();
    }
    void TearDown() override { setLogQuiet(false); }
    std::unique_ptr<StoreBackend> backend;
    std::unique_ptr<AccountStore> store;
};

TEST_P(AccountStoreTest, AStoredAccountComesBackWithEveryFieldAsWritten) {
    struct Case {
        const char* id;
        Account a;
    } cases[] = {
        {"plain", account("0123456789abcdef01234567", "Ann", 50000)},
        {"quotes and SQL", account("a1", "O'Brien\"; DROP TABLE accounts; --", 1)},
        {"unicode", account("a2", "Zoë 名前 🎲", 0)},
        {"largest score", account("a3", "Max", 2147483647)},
        {"empty texts", Account{"a4", "", "", "", 0, 0, 0, 0, ""}},
        {"virtual", account("a5", "Bot", 10, 1)},
        {"bound to a device", Account{"a6", "Dev", "", "", 5, 0, 0, 0, "3f786850e387550fdab836ed7e6dc881de23001b"}},
    };
    for (const Case& c : cases) ASSERT_TRUE(committed(*store, [&](AccountStore& s) { return s.create(c.a); })) << c.id;
    auto other = backend->open();
    for (const Case& c : cases) expectSame(c.a, other->find(c.a.playerId), c.id);
}

TEST_P(AccountStoreTest, AnUnknownOrMalformedIdFindsNothing) {
    ASSERT_TRUE(committed(*store, [](AccountStore& s) { return s.create(account("known", "Ann", 5)); }));
    for (const char* id : {"", "unknown", "known ", "' OR '1'='1", "known' --", "KNOWN"})
        EXPECT_FALSE(store->find(id)) << "[" << id << "]";
}

TEST_P(AccountStoreTest, EachUpdateChangesOnlyItsOwnFields) {
    Account a = account("p1", "Ann", 100);
    Account b = account("p2", "Bob", 200);
    ASSERT_TRUE(committed(*store, [&](AccountStore& s) { return s.create(a) && s.create(b); }));
    Account renamed = a;
    renamed.name = "Annie";
    renamed.imageUrl = "http://pictures/new";
    renamed.facebookId = "fb-new";
    renamed.score = 999999;  // a profile update leaves the score alone
    ASSERT_TRUE(committed(*store, [&](AccountStore& s) {
        return s.updateProfile(renamed) && s.setScore("p1", 4242) && s.addGamePlayed("p1") && s.addGamePlayed("p1") &&
               s.addGameWon("p1");
    }));
    Account want = a;
    want.name = "Annie";
    want.imageUrl = "http://pictures/new";
    want.facebookId = "fb-new";
    want.score = 4242;
    want.gamesPlayed = a.gamesPlayed + 2;
    want.gamesWon = a.gamesWon + 1;
    expectSame(want, store->find("p1"), "updated");
    expectSame(b, store->find("p2"), "untouched neighbour");
}

TEST_P(AccountStoreTest, OnlyAnAccountWithoutADeviceTokenIsBoundToOne) {
    Account unbound = account("old", "Old", 1);
    Account bound = account("new", "New", 1);
    bound.deviceTokenHash = "aaaa";
    ASSERT_TRUE(committed(*store, [&](AccountStore& s) { return s.create(unbound) && s.create(bound); }));
    ASSERT_TRUE(committed(*store, [](AccountStore& s) {
        return s.bindDeviceToken("old", "bbbb") && s.bindDeviceToken("new", "cccc");
    }));
    EXPECT_EQ(store->find("old")->deviceTokenHash, "bbbb");
    EXPECT_EQ(store->find("new")->deviceTokenHash, "aaaa") << "a bound account was taken over";
}

TEST_P(AccountStoreTest, TopTenHoldsTheTenBestRealPlayersHighestFirst) {
    ASSERT_TRUE(committed(*store, [](AccountStore& s) {
        bool ok = s.create(account("bot", "Bot", 1000000, 1));  // system players never rank
        for (int i = 0; i < 12; ++i) ok = ok && s.create(account("p" + std::to_string(i), "P", 100 * (i + 1)));
        return ok;
    }));
    std::vector<Account> top = store->topTen();
    ASSERT_EQ(top.size(), 10u);
    for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].score, 100 * (12 - static_cast<int64_t>(i))) << i;
}

TEST_P(AccountStoreTest, OnlyCommittedWritesReachAnotherConnection) {
    auto other = backend->open();
    ASSERT_TRUE(store->begin());
    ASSERT_TRUE(store->create(account("open", "Ann", 1)));
    EXPECT_FALSE(other->find("open")) << "seen before its commit";
    ASSERT_TRUE(store->commit());
    EXPECT_TRUE(other->find("open"));

    ASSERT_TRUE(store->begin());
    ASSERT_TRUE(store->setScore("open", 77));
    store->rollback();
    EXPECT_EQ(other->find("open")->score, 1) << "a rolled back write stayed";
}

TEST_P(AccountStoreTest, ASecondAccountUnderTheSameIdIsRefusedAndTheFirstKept) {
    Account first = account("same", "First", 10);
    ASSERT_TRUE(committed(*store, [&](AccountStore& s) { return s.create(first); }));
    EXPECT_FALSE(committed(*store, [](AccountStore& s) { return s.create(account("same", "Second", 20)); }));
    expectSame(first, store->find("same"), "first");
}

TEST_P(AccountStoreTest, ALargeBatchWithOneBadWriteStoresNoneOfItAndTheStoreWorksOn) {
    ASSERT_TRUE(committed(*store, [](AccountStore& s) { return s.create(account("taken", "First", 1)); }));
    EXPECT_FALSE(committed(*store, [](AccountStore& s) {
        bool ok = true;
        for (int i = 0; i < 600; ++i)  // longer than one round of a batched send
            ok = s.create(account(i == 400 ? "taken" : "b" + std::to_string(i), "B", i)) && ok;
        return ok;
    }));
    auto other = backend->open();
    EXPECT_FALSE(other->find("b0")) << "part of a failed batch was stored";
    EXPECT_FALSE(other->find("b599"));
    EXPECT_EQ(other->find("taken")->name, "First");
    ASSERT_TRUE(committed(*store, [](AccountStore& s) { return s.create(account("after", "A", 1)); }));
    EXPECT_TRUE(other->find("after"));
}

INSTANTIATE_TEST_SUITE_P(Stores, AccountStoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

// ---- the writer thread ------------------------------------------------------

class AccountWriterTest : public AccountStoreTest {
protected:
    void SetUp() override {
        AccountStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writer = std::make_unique<AccountWriter>(backend->open(), backend->open());
    }
    // What the loop does: wait on the writer's descriptor until the round is in.
    void awaitCommit(uint64_t round) {
        while (writer->committed() < round) {
            pollfd p{writer->notifyFd(), POLLIN, 0};
            ASSERT_EQ(poll(&p, 1, 10000), 1) << "no commit within 10 s";
            writer->ackNotify();
        }
    }
    std::unique_ptr<AccountWriter> writer;
};

TEST_P(AccountWriterTest, ARoundsWritesAreAllInTheStoreWhenItsCommitIsReported) {
    Account a = account("", "Ann", 500);
    writer->create(a);
    ASSERT_EQ(a.playerId.size(), 24u);
    // A round with writes is to be waited for, unless the writer thread has already committed it
    // by the time endRound returns (it may be that quick).
    uint64_t first = writer->endRound();
    EXPECT_TRUE(first == 1 || (first == 0 && writer->committed() >= 1)) << first;
    writer->setScore(a.playerId, 800);
    writer->addGamePlayed(a.playerId);
    writer->addGameWon(a.playerId);
    uint64_t second = writer->endRound();
    EXPECT_TRUE(second == 2 || (second == 0 && writer->committed() >= 2)) << second;
    awaitCommit(2);
    auto reader = backend->open();
    auto stored = reader->find(a.playerId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->score, 800);
    EXPECT_EQ(stored->gamesPlayed, a.gamesPlayed + 1);
    EXPECT_EQ(stored->gamesWon, a.gamesWon + 1);
    EXPECT_EQ(writer->endRound(), 0u) << "nothing left to wait for";
}

TEST_P(AccountWriterTest, AReadOfAPlayerWithQueuedWritesSeesThem) {
    Account a = account("", "Ann", 500);
    writer->create(a);  // not even handed over yet
    auto found = writer->find(a.playerId);
    ASSERT_TRUE(found) << "the read ran ahead of the queued create";
    writer->setScore(a.playerId, 1234);
    writer->endRound();
    EXPECT_EQ(writer->find(a.playerId)->score, 1234);
}

// A real store whose score writes for one player fail, as a statement the database refuses.
class RefusingStore : public AccountStore {
public:
    RefusingStore(std::unique_ptr<AccountStore> real, std::string refused)
        : real_(std::move(real)), refused_(std::move(refused)) {}
    AccountRead read(const std::string& id) override { return real_->read(id); }
    std::vector<Account> topTen() override { return real_->topTen(); }
    bool create(const Account& a) override { return real_->create(a); }
    bool updateProfile(const Account& a) override { return real_->updateProfile(a); }
    bool bindDeviceToken(const std::string& id, const std::string& hash) override {
        return real_->bindDeviceToken(id, hash);
    }
    bool setScore(const std::string& id, int64_t score) override {
        return id != refused_ && real_->setScore(id, score);
    }
    bool addGamePlayed(const std::string& id) override { return real_->addGamePlayed(id); }
    bool addGameWon(const std::string& id) override { return real_->addGameWon(id); }
    bool begin() override { return real_->begin(); }
    bool commit() override { return real_->commit(); }
    void rollback() override { real_->rollback(); }
    bool usable() override { return real_->usable(); }
    bool reconnect() override { return real_->reconnect(); }

private:
    std::unique_ptr<AccountStore> real_;
    std::string refused_;
};

TEST_P(AccountWriterTest, AFailedWriteDoesNotTakeTheRestOfItsBatchWithIt) {
    writer = std::make_unique<AccountWriter>(backend->open(),
                                             std::make_unique<RefusingStore>(backend->open(), "refused"));
    Account a = account("", "Ann", 1);
    Account b = account("", "Bob", 2);
    writer->create(a);
    writer->create(b);
    awaitCommit(writer->endRound());
    writer->setScore(a.playerId, 50);
    writer->setScore("refused", 1);
    writer->setScore(b.playerId, 60);
    awaitCommit(writer->endRound());
    auto reader = backend->open();
    EXPECT_EQ(reader->find(a.playerId)->score, 50);
    EXPECT_EQ(reader->find(b.playerId)->score, 60);
}

TEST_P(AccountWriterTest, StoppingCommitsWhatIsQueued) {
    Account a = account("", "Ann", 1);
    writer->create(a);
    writer->setScore(a.playerId, 31337);
    writer.reset();  // without an endRound
    auto reader = backend->open();
    auto stored = reader->find(a.playerId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->score, 31337);
}

INSTANTIATE_TEST_SUITE_P(Stores, AccountWriterTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

// ---- PostgreSQL going away under a running store ----------------------------

// What a database restart does to the connections of a running instance: the server ends
// them, and for a while no new one is let in.
class PgConnectionLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogQuiet(true);
        if (auto url = testPostgresUrl()) db = std::make_unique<ScratchDatabase>(*url);
        GRIDLARK_NEED_SERVICE(db && db->ok(), "PostgreSQL");
        store = std::make_unique<PgAccountStore>(db->url());
        ASSERT_TRUE(committed(*store, [](AccountStore& s) { return s.create(account("kept", "Ann", 700)); }));
    }
    void TearDown() override {
        if (db && db->ok()) db->letConnectionsIn(true);
        setLogQuiet(false);
    }
    void endConnections() { ASSERT_TRUE(db->endConnections()); }
    void letIn(bool allowed) { ASSERT_TRUE(db->letConnectionsIn(allowed)); }
    std::unique_ptr<ScratchDatabase> db;
    std::unique_ptr<PgAccountStore> store;
};

TEST_F(PgConnectionLossTest, TheNextReadAfterTheConnectionWasEndedReconnectsAndAnswers) {
    endConnections();
    AccountRead got = store->read("kept");
    EXPECT_FALSE(got.failed);
    ASSERT_TRUE(got.account) << "the account was lost with the connection";
    EXPECT_EQ(got.account->score, 700);
    EXPECT_FALSE(store->read("never-stored").failed);
    endConnections();
    EXPECT_EQ(store->topTen().size(), 1u);
}

TEST_F(PgConnectionLossTest, AReadTheDatabaseCannotAnswerFailsRatherThanFindingNoAccount) {
    letIn(false);
    endConnections();
    for (const char* id : {"kept", "never-stored"}) {
        AccountRead got = store->read(id);
        EXPECT_TRUE(got.failed) << id << ": taken as an answer of the database";
        EXPECT_FALSE(got.account) << id;
    }
    letIn(true);
    AccountRead back = store->read("kept");
    EXPECT_FALSE(back.failed);
    ASSERT_TRUE(back.account);
    EXPECT_EQ(back.account->score, 700) << "the failed reads changed what is stored";
}

TEST_F(PgConnectionLossTest, AReadWaitingForAQueuedWriteGivesUpInsteadOfFreezingTheLoop) {
    AccountWriter writer(std::make_unique<PgAccountStore>(db->url()), std::make_unique<PgAccountStore>(db->url()),
                         std::chrono::milliseconds(300));
    letIn(false);
    endConnections();
    writer.setScore("kept", 900);
    writer.endRound();
    auto asked = std::chrono::steady_clock::now();
    AccountRead got = writer.read("kept");
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
    EXPECT_TRUE(got.failed) << "answered from the store ahead of its queued write";
    letIn(true);
    pollfd p{writer.notifyFd(), POLLIN, 0};
    while (writer.committed() < 1) {
        ASSERT_EQ(poll(&p, 1, 10000), 1) << "the queued write never committed once the database was back";
        writer.ackNotify();
    }
    got = writer.read("kept");
    ASSERT_TRUE(got.account);
    EXPECT_EQ(got.account->score, 900);
}

TEST(AccountsUrlTest, APasswordInTheUrlIsRefusedBeforeAnyConnection) {
    struct Case {
        const char* url;
        bool holdsPassword;
    } cases[] = {
        {"postgresql://user@host:5432/db", false},
        {"postgresql://host/db", false},
        {"postgresql://user:secret@host/db", true},
        {"postgresql://host/db?password=secret", true},
        {"postgres://:secret@host", true},
        {"postgresql://host/db@x:y", false},
    };
    for (const Case& c : cases) EXPECT_EQ(urlHoldsPassword(c.url), c.holdsPassword) << c.url;
    try {
        PgAccountStore s("postgresql://user:hunter2@127.0.0.1:1/db");
        FAIL() << "opened";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << "the error shows the password";
    }
}
