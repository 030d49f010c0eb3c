// /readyz as a balancer reads it: unready while the server drains (a game still running after
// SIGTERM) and while its database takes no commits, ready again when the database is back;
// /healthz stays up through both, since the loop keeps turning.
#include "http_get.h"
#include "room_helpers.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace servertest;

namespace {

// Polls `url` until it answers `status`, for at most 10 s.
HttpAnswer waitForStatus(const std::string& url, long status) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        HttpAnswer a = httpGet(url);
        if (a.status == status || std::chrono::steady_clock::now() > until) return a;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string adminBase(const ServerProcess& server) {
    return "http://127.0.0.1:" + std::to_string(adminPortOf(server));
}

}  // namespace

TEST(ReadyzTest, UnreadyWhileTheDatabaseTakesNoCommitsAndReadyWhenItIsBack) {
    char tmpl[] = "/tmp/gridlark-readyz-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string fault = dir + "/fault";
    ServerProcess server({"--admin", "127.0.0.1:0", "--store-fault-file", fault}, dir);
    ASSERT_TRUE(server.start()) << server.log();
    const std::string base = adminBase(server);
    ASSERT_EQ(httpGet(base + "/readyz").status, 200) << server.log();
    Player ann = registerPlayer(server.port(), "Ann");

    std::ofstream(fault) << "on\n";  // every commit fails from now on, as on a full disk
    ann->sendHeaded(17, "{\"playerid\":\"" + ann->playerId + "\",\"roomid\":\"\",\"score\":777}");
    HttpAnswer away = waitForStatus(base + "/readyz", 503);
    EXPECT_EQ(away.status, 503) << server.log();
    EXPECT_NE(away.body.find("store failing"), std::string::npos) << away.body;
    EXPECT_EQ(httpGet(base + "/healthz").status, 200) << "away is not hung";
    std::string metrics = httpGet(base + "/metrics").body;
    EXPECT_EQ(metricValue(metrics, "gridlark_store_failing"), 1.0) << metrics;
    EXPECT_GT(*metricValue(metrics, "gridlark_store_errors_total"), 0.0) << metrics;
    EXPECT_TRUE(metricValue(metrics, "gridlark_writer_kept_writes")) << metrics;

    std::filesystem::remove(fault);  // the next write goes in, and with it the server is ready
    ann->sendHeaded(17, "{\"playerid\":\"" + ann->playerId + "\",\"roomid\":\"\",\"score\":778}");
    EXPECT_EQ(waitForStatus(base + "/readyz", 200).status, 200) << server.log();
    server.stop();
    std::filesystem::remove_all(dir);
}

TEST(ReadyzTest, UnreadyFromTheStartOfTheDrainWhileAGameStillRuns) {
    ServerProcess server({"--admin", "127.0.0.1:0", "--drain-timeout", "60", "--turn-time", "30"});
    ASSERT_TRUE(server.start()) << server.log();
    const std::string base = adminBase(server);
    std::vector<Player> ps;
    ps.push_back(registerPlayer(server.port(), "Ann"));
    ps.push_back(registerPlayer(server.port(), "Bob"));
    std::vector<RawClient*> raw = {ps[0].get(), ps[1].get()};
    startGame(raw, seatPlayers(raw, 2));
    ASSERT_EQ(httpGet(base + "/readyz").status, 200);

    ASSERT_EQ(kill(server.pid(), SIGTERM), 0);
    HttpAnswer draining = waitForStatus(base + "/readyz", 503);
    EXPECT_EQ(draining.status, 503) << server.log();
    EXPECT_NE(draining.body.find("draining"), std::string::npos) << draining.body;
    EXPECT_EQ(httpGet(base + "/healthz").status, 200) << "a draining server still turns its loop";
    EXPECT_EQ(metricValue(httpGet(base + "/metrics").body, "gridlark_draining"), 1.0);
    EXPECT_EQ(kill(server.pid(), SIGINT), 0) << "SIGINT hurries the drain";
}
