// Backups as docs/operations.md tells an operator to take them, while players keep
// registering: SQLite's online backup (sqlite3 .backup) and pg_dump. Each restores to a store
// that holds every account answered before the backup began, each as the server stored it.
#include "room_helpers.h"
#include "server/account_store.h"
#include "server/log.h"
#include "server_process.h"
#include "test_services.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace servertest;

namespace {

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Registers players one after another until stopped; remembers the ids answered.
class RegistrationLoad {
public:
    explicit RegistrationLoad(int port) : thread_([this, port] { loop(port); }) {}
    ~RegistrationLoad() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<std::string> answered() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ids_;
    }
    bool waitFor(size_t count) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answered().size() < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    void loop(int port) {
        for (int i = 0; !stop_; ++i) {
            Player p = registerPlayer(port, "Load" + std::to_string(i));
            if (p->playerId.empty()) return;
            std::lock_guard<std::mutex> lock(mutex_);
            ids_.push_back(p->playerId);
        }
    }
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> ids_;
    std::thread thread_;
};

}  // namespace

class BackupTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gridlark-backup-XXXXXX";
        dir = mkdtemp(tmpl);
        if (postgres()) {
            auto url = testPostgresUrl();
            GRIDLARK_NEED_SERVICE(url, "PostgreSQL");
            source = std::make_unique<ScratchDatabase>(*url);
            restored = std::make_unique<ScratchDatabase>(*url);
            ASSERT_TRUE(source->ok() && restored->ok());
        }
        std::filesystem::create_directories(dir + "/live");
        std::filesystem::create_directories(dir + "/restored");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    bool postgres() const { return std::string(GetParam()) == "postgresql"; }
    std::string sourceLocation() const { return postgres() ? source->url() : dir + "/live"; }
    std::string restoredLocation() const { return postgres() ? restored->url() : dir + "/restored"; }

    std::string dir;
    std::unique_ptr<ScratchDatabase> source;
    std::unique_ptr<ScratchDatabase> restored;
};

TEST_P(BackupTest, ABackupTakenUnderLoadRestoresEveryAnsweredAccount) {
    std::vector<std::string> args = {"--registrations-per-minute", "0", "--accept-rate", "0"};
    if (postgres()) args.insert(args.end(), {"--accounts", source->url()});
    ServerProcess server(args, dir + "/live");
    ASSERT_TRUE(server.start()) << server.log();
    RegistrationLoad load(server.port());
    ASSERT_TRUE(load.waitFor(30));

    const size_t before = load.answered().size();
    const std::string file = dir + "/accounts.backup";
    const std::string backup = postgres()
        ? "pg_dump --format=custom --file '" + file + "' '" + source->url() + "'"
        : "sqlite3 '" + dir + "/live/accounts.db' \".backup '" + file + "'\"";
    ASSERT_EQ(run(backup), 0) << backup;
    ASSERT_TRUE(load.waitFor(before + 30)) << "the load kept going after the backup";
    load.stop();
    std::vector<std::string> ids = load.answered();

    const std::string restore = postgres()
        ? "pg_restore --no-owner --dbname '" + restored->url() + "' '" + file + "'"
        : "cp '" + file + "' '" + dir + "/restored/accounts.db'";
    ASSERT_EQ(run(restore), 0) << restore;

    gridlark::server::setLogQuiet(true);
    auto live = gridlark::server::openAccountStore(sourceLocation());
    auto back = gridlark::server::openAccountStore(restoredLocation());  // its schema is this program's
    gridlark::server::setLogQuiet(false);
    size_t found = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        std::optional<gridlark::server::Account> a = back->find(ids[i]);
        if (i < before) {
            EXPECT_TRUE(a) << ids[i] << " was answered before the backup began";
        }
        if (!a) continue;
        ++found;
        std::optional<gridlark::server::Account> now = live->find(ids[i]);
        ASSERT_TRUE(now) << ids[i];
        EXPECT_EQ(a->name, now->name);
        EXPECT_EQ(a->deviceTokenHash, now->deviceTokenHash);
        EXPECT_FALSE(a->deviceTokenHash.empty());
    }
    EXPECT_GE(found, before);
    EXPECT_LT(found, ids.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, BackupTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });
