// PostgreSQL suspended (SIGSTOP of every one of its processes) for longer than the server's
// timeouts, on a PostgreSQL and Redis of this test's own (the shared ones serve the other tests
// meanwhile): rooms that need no database keep playing, a login that needs it is asked to try
// again, the instance leaves the look-up's directory and comes back once the database answers.
#include "http_get.h"
#include "redis_probe.h"
#include "room_helpers.h"
#include "server/cluster_keys.h"
#include "server_process.h"
#include "test_services.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace servertest;
using gridlark::server::instanceKey;

namespace {

std::string settingIn(const std::string& envFile, const std::string& name) {
    std::ifstream in(envFile);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    return "";
}

// The services of scripts/test-services in a folder of this test.
class PrivateServices {
public:
    PrivateServices() {
        char tmpl[] = "/tmp/gridlark-dbstall-XXXXXX";
        dir_ = mkdtemp(tmpl);
        started_ = std::system((std::string(GRIDLARK_TEST_SERVICES_SCRIPT) + " start " + dir_ + " >/dev/null").c_str()) == 0;
        if (!started_) return;
        postgres = settingIn(dir_ + "/env", "GRIDLARK_TEST_POSTGRES_URL");
        redis = settingIn(dir_ + "/env", "GRIDLARK_TEST_REDIS_URL") + "/1";
    }
    ~PrivateServices() {
        resume();
        std::system((std::string(GRIDLARK_TEST_SERVICES_SCRIPT) + " stop " + dir_ + " >/dev/null").c_str());
        std::filesystem::remove_all(dir_);
    }
    bool ok() const { return started_ && !postgres.empty(); }

    // Every process of the PostgreSQL server: the postmaster and its children.
    std::vector<pid_t> postgresProcesses() const {
        std::string srv = dir_;
        if (std::ifstream servers(dir_ + "/servers"); servers) std::getline(servers, srv);
        std::ifstream pidFile(srv + "/pg/postmaster.pid");
        pid_t master = 0;
        pidFile >> master;
        std::vector<pid_t> out;
        if (master <= 0) return out;
        out.push_back(master);
        DIR* proc = opendir("/proc");
        while (dirent* e = proc ? readdir(proc) : nullptr) {
            pid_t pid = std::atoi(e->d_name);
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
            std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            size_t close = all.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(all.substr(close + 2));
            char state;
            pid_t parent = 0;
            rest >> state >> parent;
            if (parent == master) out.push_back(pid);
        }
        if (proc) closedir(proc);
        return out;
    }
    void suspend() {
        stopped_ = postgresProcesses();
        for (pid_t p : stopped_) kill(p, SIGSTOP);
    }
    void resume() {
        for (pid_t p : stopped_) kill(p, SIGCONT);
        stopped_.clear();
    }

    std::string postgres;
    std::string redis;

private:
    std::string dir_;
    bool started_ = false;
    std::vector<pid_t> stopped_;
};

}  // namespace

TEST(DatabaseStallTest, RoomsPlayOnLoginsTryAgainAndTheInstanceLeavesTheLookUpUntilTheDatabaseAnswers) {
    PrivateServices services;
    GRIDLARK_NEED_SERVICE(services.ok(), "PostgreSQL and Redis (scripts/test-services)");
    RedisProbe redis(services.redis);
    ASSERT_TRUE(redis.ok());
    const std::string address = "127.0.0.7";
    ServerProcess server{{"--bind", address, "--cluster", services.redis, "--advertise", address, "--heartbeat", "0.1",
                          "--accounts", services.postgres, "--turn-time", "20", "--admin", "127.0.0.1:0"}};
    ASSERT_TRUE(server.start()) << server.log();
    const int port = server.port();
    const std::string admin = "http://127.0.0.1:" + std::to_string(adminPortOf(server));
    auto readyz = [&] { return httpGet(admin + "/readyz"); };
    Player ann = registerPlayerOn(address, port, "Ann");
    Player bob = registerPlayerOn(address, port, "Bob");
    Player dan = registerPlayerOn(address, port, "Dan");  // gone before the stall: read from the store
    const std::string danId = dan->playerId;
    dan.reset();
    std::vector<RawClient*> both{ann.get(), bob.get()};
    std::string roomId = seatPlayers(both, 2, 1);
    startGame(both, roomId);
    auto listed = [&] { return !redis.hash(instanceKey(address)).empty(); };
    ASSERT_TRUE(waitUntil(listed)) << server.log();

    services.suspend();
    // The game needs no database: every move is relayed as before.
    int turn = 0;
    std::vector<std::string> all = commontest::boardLineNames();
    for (const std::string& line : std::vector<std::string>(all.begin(), all.begin() + 20)) {  // no game end: no write
        both[turn]->sendHeaded(8, moveJson(roomId, line, both[turn]->playerId));
        for (RawClient* p : both) {
            auto note = p->waitFor('2', 8, 2000);
            ASSERT_TRUE(note) << "a move waited for the suspended database: " << line;
            turn = static_cast<int>(note->num("nextturnindex"));
        }
    }
    // A login that needs the store is asked to try again, never told the player is unknown.
    RawClient back(port, address);
    back.sendLogin(loginJson("Dan", false, danId));
    auto refused = back.waitFor('1', 0, 15000);
    ASSERT_TRUE(refused) << server.log();
    EXPECT_EQ(refused->result, 4) << refused->json;
    EXPECT_NE(refused->json.find("try again"), std::string::npos) << refused->json;
    EXPECT_TRUE(waitUntil([&] { return !listed(); })) << "still offered to the look-up with its database away";
    HttpAnswer away = readyz();
    EXPECT_EQ(away.status, 503) << away.body;
    EXPECT_NE(away.body.find("database away"), std::string::npos) << away.body;
    EXPECT_EQ(metricValue(httpGet(admin + "/metrics").body, "gridlark_store_away"), 1.0);
    EXPECT_EQ(httpGet(admin + "/healthz").status, 200) << "a database away is no hung loop";

    services.resume();
    EXPECT_TRUE(waitUntil(listed, std::chrono::seconds(20))) << "never listed again\n" << server.log();
    std::optional<Message> answer;
    for (int tries = 0; tries < 20; ++tries) {  // the game's own retry on 4
        RawClient c(port, address);
        c.sendLogin(loginJson("Dan", false, danId));
        answer = c.waitFor('1', 0, 10000);
        if (answer && answer->result == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(answer && answer->result == 0) << server.log();
    EXPECT_EQ(answer->str("playerid"), danId) << "the account acknowledged before the stall is gone";
    EXPECT_TRUE(waitUntil([&] { return readyz().status == 200; })) << readyz().body;
}
