// The same account tests over every store (SQLite in a data folder, PostgreSQL), and the
// writer that commits the server's writes off the loop thread.
#include "server/account_store.h"
#include "server/account_writer.h"
#include "server/forwarding_store.h"
#include "server/log.h"
#include "server/pg_account_store.h"
#include "server/sqlite_account_store.h"
#include "test_services.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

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

namespace {

// What the loop does: wait on the writer's descriptor until the round is in, or the answer
// of a job has come.
void awaitRound(AccountWriter& writer, uint64_t round, bool committed = true) {
    while ((committed ? writer.committed() : writer.resolved()) < round) {
        pollfd p{writer.notifyFd(), POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 15000), 1) << "round " << round << " not done within 15 s";
        writer.ackNotify();
    }
}

JobAnswer awaitAnswer(AccountWriter& writer, uint64_t ticket) {
    std::vector<JobAnswer> got;
    for (int waits = 0; waits < 100; ++waits) {
        for (JobAnswer& a : writer.takeAnswers())
            if (a.ticket == ticket) return a;
        pollfd p{writer.notifyFd(), POLLIN, 0};
        if (poll(&p, 1, 15000) != 1) break;
        writer.ackNotify();
    }
    ADD_FAILURE() << "no answer for job " << ticket;
    return {};
}

StoreJob registration(const std::string& id, const std::string& name, int64_t score) {
    StoreJob job;
    job.kind = StoreJob::Register;
    job.account = account(id, name, score);
    job.account.deviceTokenHash = "hash-" + name;
    return job;
}

StoreJob loginOf(const std::string& id, const std::string& name) {
    StoreJob job;
    job.kind = StoreJob::Login;
    job.account = account(id, name, 0);
    job.account.deviceTokenHash = "hash-" + name;
    return job;
}

// A real store whose commits fail as on a full disk while `full` is set.
class FillingStore : public ForwardingStore {
public:
    FillingStore(std::unique_ptr<AccountStore> real, std::shared_ptr<std::atomic<bool>> full)
        : ForwardingStore(std::move(real)), full_(std::move(full)) {}
    bool commit() override {
        if (!*full_) return ForwardingStore::commit();
        rollback();
        return false;
    }
    bool lastFailureWasTheStores() override { return *full_ || ForwardingStore::lastFailureWasTheStores(); }

private:
    std::shared_ptr<std::atomic<bool>> full_;
};

}  // namespace

class AccountWriterTest : public AccountStoreTest {
protected:
    void SetUp() override {
        AccountStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writer = std::make_unique<AccountWriter>(std::make_unique<FillingStore>(backend->open(), full));
    }
    // Registers `name` through the writer; its answer.
    JobAnswer registered(const std::string& id, const std::string& name, int64_t score) {
        uint64_t ticket = writer->submit(registration(id, name, score));
        writer->endRound();
        return awaitAnswer(*writer, ticket);
    }
    std::shared_ptr<std::atomic<bool>> full = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<AccountWriter> writer;
};

TEST_P(AccountWriterTest, ARoundsWritesAreAllInTheStoreWhenItsCommitIsReported) {
    ASSERT_EQ(registered("ann", "Ann", 500).status, JobAnswer::Ok);
    writer->setScore("ann", 800);
    writer->addGamePlayed("ann");
    writer->addGameWon("ann");
    // A round with writes is to be waited for, unless the writer thread has already committed it
    // by the time endRound returns (it may be that quick).
    uint64_t round = writer->endRound();
    EXPECT_TRUE(round == 1 || (round == 0 && writer->committed() >= 1)) << round;
    awaitRound(*writer, 1);
    auto stored = backend->open()->find("ann");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->score, 800);
    EXPECT_EQ(stored->gamesPlayed, 4);
    EXPECT_EQ(stored->gamesWon, 2);
    EXPECT_EQ(writer->endRound(), 0u) << "nothing left to wait for";
}

TEST_P(AccountWriterTest, ALoginIsReadAfterTheWritesQueuedBeforeIt) {
    ASSERT_EQ(registered("ann", "Ann", 500).status, JobAnswer::Ok);
    writer->setScore("ann", 1234);
    writer->addGamePlayed("ann");
    uint64_t ticket = writer->submit(loginOf("ann", "Ann"));  // in the same round, not handed over yet
    writer->endRound();
    JobAnswer got = awaitAnswer(*writer, ticket);
    ASSERT_EQ(got.status, JobAnswer::Ok) << got.reason;
    EXPECT_EQ(got.account.score, 1234) << "the read ran ahead of the queued write";
    EXPECT_EQ(got.account.gamesPlayed, 4);
}

// A real store whose score writes for one player fail, as a statement the database refuses.
class RefusingStore : public ForwardingStore {
public:
    RefusingStore(std::unique_ptr<AccountStore> real, std::string refused)
        : ForwardingStore(std::move(real)), refused_(std::move(refused)) {}
    bool setScore(const std::string& id, int64_t score) override {
        return id != refused_ && ForwardingStore::setScore(id, score);
    }
    bool lastFailureWasTheStores() override { return false; }

private:
    std::string refused_;
};

TEST_P(AccountWriterTest, AWriteTheStoreRefusesDoesNotTakeTheRestOfItsBatchWithIt) {
    writer = std::make_unique<AccountWriter>(std::make_unique<RefusingStore>(backend->open(), "refused"));
    ASSERT_EQ(registered("ann", "Ann", 1).status, JobAnswer::Ok);
    ASSERT_EQ(registered("bob", "Bob", 2).status, JobAnswer::Ok);
    writer->setScore("ann", 50);
    writer->setScore("refused", 1);
    writer->setScore("bob", 60);
    awaitRound(*writer, writer->endRound());
    auto reader = backend->open();
    EXPECT_EQ(reader->find("ann")->score, 50);
    EXPECT_EQ(reader->find("bob")->score, 60);
    EXPECT_FALSE(writer->health().failing) << "a refused statement is not a failing store";
}

// The disk fills: rounds are resolved (the games go on) but not committed, kept in order and
// stored once it has room again; jobs in the meantime are answered as failed and store nothing.
TEST_P(AccountWriterTest, WritesOfAFailedCommitAreKeptAndStoredInOrderOnceTheStoreIsBack) {
    ASSERT_EQ(registered("ann", "Ann", 100).status, JobAnswer::Ok);
    *full = true;
    writer->setScore("ann", 200);
    writer->addGamePlayed("ann");
    const uint64_t first = 1, second = 2;  // the rounds with writes (the registration was a job)
    writer->endRound();
    awaitRound(*writer, first, false);
    writer->setScore("ann", 300);
    writer->endRound();
    awaitRound(*writer, second, false);
    EXPECT_LT(writer->committed(), first) << "a failed commit was reported as made";
    EXPECT_TRUE(writer->health().failing);
    EXPECT_GE(writer->health().keptWrites, 3u);

    JobAnswer outage = registered("cid", "Cid", 5);
    EXPECT_EQ(outage.status, JobAnswer::Failed) << "a registration was answered before it was stored";
    uint64_t login = writer->submit(loginOf("ann", "Ann"));
    writer->endRound();
    EXPECT_EQ(awaitAnswer(*writer, login).status, JobAnswer::Failed);

    *full = false;
    awaitRound(*writer, second);  // the retry, by itself
    auto reader = backend->open();
    auto ann = reader->find("ann");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->score, 300) << "the kept writes were stored out of order";
    EXPECT_EQ(ann->gamesPlayed, 4);
    EXPECT_FALSE(reader->find("cid")) << "a registration answered as failed was stored";
    EXPECT_FALSE(writer->health().failing);
    EXPECT_EQ(registered("cid", "Cid", 5).status, JobAnswer::Ok) << "the device's next try";
}

// A job found the store failing, and nothing is written after it (no new game may start while
// it fails): the writer asks the store again by itself and takes new games once it answers.
TEST_P(AccountWriterTest, AStoreAJobFoundFailingIsTakenBackByItselfOnceItAnswers) {
    *full = true;
    EXPECT_EQ(registered("ann", "Ann", 5).status, JobAnswer::Failed);
    EXPECT_TRUE(writer->health().failing);
    *full = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (writer->health().failing && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(writer->health().failing) << "failing until some later write, which none may make";
    EXPECT_EQ(writer->health().keptWrites, 0u);
}

TEST_P(AccountWriterTest, StoppingCommitsWhatIsQueued) {
    ASSERT_EQ(registered("ann", "Ann", 1).status, JobAnswer::Ok);
    writer->setScore("ann", 31337);
    writer.reset();  // without an endRound
    auto stored = backend->open()->find("ann");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->score, 31337);
}

TEST_P(AccountWriterTest, AStopWhileTheStoreFailsEndsAtItsGiveUpTime) {
    ASSERT_EQ(registered("ann", "Ann", 1).status, JobAnswer::Ok);
    *full = true;
    writer->setScore("ann", 2);
    writer->endRound();
    awaitRound(*writer, 1, false);
    writer->setGiveUpAt(std::chrono::steady_clock::now());
    writer.reset();  // returns (the test would hang otherwise), the write given up
    EXPECT_EQ(backend->open()->find("ann")->score, 1);
}

TEST_P(AccountWriterTest, TheTopTenComesFromTheCacheTheWriterKeeps) {
    ASSERT_EQ(registered("ann", "Ann", 900).status, JobAnswer::Ok);
    ASSERT_EQ(registered("bob", "Bob", 950).status, JobAnswer::Ok);
    std::vector<Account> top;
    for (int waits = 0; waits < 50 && top.size() < 2; ++waits) {  // refreshed every couple of seconds
        pollfd p{writer->notifyFd(), POLLIN, 0};
        poll(&p, 1, 200);
        writer->ackNotify();
        top = writer->topTen();
    }
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].playerId, "bob");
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

TEST_F(PgConnectionLossTest, ALoginWhileTheDatabaseIsAwayIsAnsweredFailedAndTheQueuedWriteCommitsOnceBack) {
    AccountWriter writer(std::make_unique<PgAccountStore>(db->url()));
    letIn(false);
    endConnections();
    writer.setScore("kept", 900);
    writer.endRound();
    StoreJob job;
    job.kind = StoreJob::Login;
    job.account.playerId = "kept";
    uint64_t ticket = writer.submit(job);
    writer.endRound();
    JobAnswer got = awaitAnswer(writer, ticket);
    EXPECT_EQ(got.status, JobAnswer::Failed) << "answered from the store ahead of its queued write";
    EXPECT_TRUE(writer.health().failing);
    letIn(true);
    awaitRound(writer, 1);
    EXPECT_EQ(store->find("kept")->score, 900);
}

// A commit waits behind a row lock for longer than an instance may go unanswered before it
// leaves the look-up (a busy disk or a starved host look the same from here): the database
// still answers, so the instance is neither unanswered nor failing, and the write is stored.
TEST_F(PgConnectionLossTest, ASlowCallOfADatabaseThatStillAnswersIsNeitherUnansweredNorFailing) {
    AccountWriter writer(std::make_unique<PgAccountStore>(db->url()));
    PGconn* holder = PQconnectdb(db->url().c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    for (const char* sql : {"BEGIN", "SELECT score FROM accounts WHERE playerid = 'kept' FOR UPDATE"}) {
        PGresult* r = PQexec(holder, sql);
        EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK) << sql;
        PQclear(r);
    }
    writer.setScore("kept", 901);
    writer.endRound();
    // Past the 3 s after which an unanswered instance is unlisted, short of the 5 s statement timeout.
    double mostUnanswered = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    StoreHealth h;
    while ((h = writer.health()).busySeconds < 3.8 && std::chrono::steady_clock::now() < deadline) {
        mostUnanswered = std::max(mostUnanswered, h.unansweredSeconds);
        EXPECT_FALSE(h.failing);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(h.busySeconds, 3.8) << "the commit did not wait for the lock";
    PQclear(PQexec(holder, "ROLLBACK"));
    PQfinish(holder);
    EXPECT_LT(mostUnanswered, 2.0) << "a slow database was taken for one that does not answer";
    awaitRound(writer, 1);
    EXPECT_FALSE(writer.health().failing);
    EXPECT_EQ(store->find("kept")->score, 901);
}

// Instances sharing the database keep heartbeats there: the sweep cancels the unsettled games of
// one whose heartbeat stopped, never those of one still beating or of one that never kept one
// (an older server beside this one).
TEST_F(PgConnectionLossTest, TheSweepCancelsOnlyTheGamesOfAnInstanceWhoseHeartbeatStopped) {
    auto fee = [](const char* game, const char* player, const char* instance) {
        return FeeRecord{game, player, "room", instance, 1000};
    };
    ASSERT_TRUE(committed(*store, [&](AccountStore& s) {
        return s.markAlive("gone") && s.markAlive("beating") && s.recordFee(fee("g1", "ann", "gone")) &&
               s.recordFee(fee("g2", "bob", "beating")) && s.recordFee(fee("g3", "cid", "older"));
    }));
    // "gone" last beat an hour ago; "beating" just now. Ageing it in the database, not by waiting,
    // keeps a stall of the test (a loaded machine) from ageing "beating" too.
    PGconn* clock = PQconnectdb(db->url().c_str());
    ASSERT_EQ(PQstatus(clock), CONNECTION_OK);
    PGresult* aged = PQexec(clock, "UPDATE instances SET seen = now() - interval '1 hour' WHERE instance = 'gone'");
    EXPECT_EQ(PQresultStatus(aged), PGRES_COMMAND_OK) << PQerrorMessage(clock);
    PQclear(aged);
    PQfinish(clock);
    ASSERT_TRUE(store->markAlive("beating"));
    const int64_t swept = store->cancelGamesOfLostInstances("sweeper", 600.0);
    EXPECT_EQ(swept, 1);
    RefundsRead ann = store->refundsOf("ann");
    ASSERT_EQ(ann.refunds.size(), 1u);
    EXPECT_EQ(ann.refunds[0].fee, 1000);
    EXPECT_TRUE(store->refundsOf("bob").refunds.empty()) << "a game of an instance still beating was cancelled";
    EXPECT_TRUE(store->refundsOf("cid").refunds.empty()) << "an instance that never kept a heartbeat was taken for lost";
    EXPECT_EQ(store->cancelGamesOfLostInstances("sweeper", 600.0), 0) << "swept twice";
}

// A store whose first commit is made but its answer lost, as when the connection drops just
// after the database made it.
class AnswerLosingStore : public ForwardingStore {
public:
    using ForwardingStore::ForwardingStore;
    bool commit() override {
        bool made = ForwardingStore::commit();
        lost_ = made && !lostOnce_;
        lostOnce_ = lostOnce_ || lost_;
        return made && !lost_;
    }
    bool lastFailureWasTheStores() override { return lost_ || ForwardingStore::lastFailureWasTheStores(); }

private:
    bool lost_ = false;
    bool lostOnce_ = false;
};

// The writer finds the lost commit's mark and does not make its writes again: a count of games
// goes up once.
TEST_F(PgConnectionLossTest, KeptWritesOfACommitMadeButNotAnsweredAreNotMadeTwice) {
    AccountWriter writer(std::make_unique<AnswerLosingStore>(std::make_unique<PgAccountStore>(db->url())),
                         SharedStore{"127.0.0.9", std::chrono::hours(1), std::chrono::hours(1)});
    writer.addGamePlayed("kept");
    writer.addGameWon("kept");
    writer.endRound();
    awaitRound(writer, 1);
    auto stored = store->find("kept");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gamesPlayed, 4) << "made twice";
    EXPECT_EQ(stored->gamesWon, 2) << "made twice";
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
