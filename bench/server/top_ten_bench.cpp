// The top ten at a million accounts: the query the writer thread runs (from the score index,
// side by side with the same query told to use no index, as it ran before the index), and what
// one top-ten request costs the room loop, which answers from the writer's copy.
#include "server/account_writer.h"
#include "server/log.h"
#include "server/server_core.h"
#include "server/sqlite_account_store.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace gridlark::server;

namespace {

constexpr int kAccounts = 1000000;

// A data folder with a million accounts, made once per run.
const std::string& millionAccounts() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/gridlark-topten-XXXXXX";
        std::string d = mkdtemp(tmpl);
        setLogQuiet(true);
        { SqliteAccountStore schema(d); }
        sqlite3* db = nullptr;
        sqlite3_open((d + "/accounts.db").c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES (?1, 'p', '', '', ?2, 0, 0, 0, '')", -1, &s, nullptr);
        for (int i = 0; i < kAccounts; ++i) {
            std::string id = std::to_string(i);
            sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, (static_cast<int64_t>(i) * 7919) % 5000000);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return d;
    }();
    return dir;
}

void topTenQuery(benchmark::State& state, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open((millionAccounts() + "/accounts.db").c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) ++rows;
        sqlite3_reset(s);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

class NullTransport : public Transport {
public:
    void send(ConnId, const std::string& bytes) override { sent += bytes.size(); }
    void close(ConnId) override {}
    size_t sent = 0;
};

}  // namespace

static void BM_TopTenQueryFromTheIndex(benchmark::State& state) {
    topTenQuery(state, "SELECT * FROM accounts WHERE virtual = 0 ORDER BY score DESC LIMIT 10");
}
BENCHMARK(BM_TopTenQueryFromTheIndex)->Unit(benchmark::kMicrosecond);

static void BM_TopTenQueryScanningTheTable(benchmark::State& state) {
    topTenQuery(state, "SELECT * FROM accounts NOT INDEXED WHERE virtual = 0 ORDER BY score DESC LIMIT 10");
}
BENCHMARK(BM_TopTenQueryScanningTheTable)->Unit(benchmark::kMillisecond);

// One top-ten request on the loop: the writer's copy, turned into the answer.
static void BM_CoreTopTenRequest(benchmark::State& state) {
    setLogQuiet(true);
    AccountWriter store(std::make_unique<SqliteAccountStore>(millionAccounts()));
    while (store.topTen().size() < 10) {  // the writer's first read
        pollfd p{store.notifyFd(), POLLIN, 0};
        poll(&p, 1, 1000);
        store.ackNotify();
    }
    NullTransport t;
    CoreConfig config;
    config.othersBudget.bytesPerSecond = 0;
    ServerCore core(config, store, t);
    auto now = Clock::now();
    core.onFrame(1, Frame{FrameKind::Login, -1, 0, "{\"userName\":\"p\",\"isRegistration\":1,\"playerdevicetoken\":\"b\"}"}, now);
    core.commitWrites();
    while (t.sent == 0) {
        pollfd p{store.notifyFd(), POLLIN, 0};
        poll(&p, 1, 1000);
        store.ackNotify();
        core.onStoreAnswers(now);
    }
    for (auto _ : state) core.onFrame(1, Frame{FrameKind::Headed, 7, 1, "{}"}, now);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoreTopTenRequest)->Unit(benchmark::kMicrosecond);
