// Writes that fail: the real server with its data folder on a small filesystem that fills up
// (a tmpfs, where this machine lets the test mount one), and the same through the store's fault
// switch. Everything the server acknowledged must be in the store afterwards, everything it did
// not store must have been answered as failed, and the server must recover by itself.
#include "room_helpers.h"
#include "server/sqlite_account_store.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

using namespace servertest;
using gridlark::server::Account;
using gridlark::server::SqliteAccountStore;

namespace {

// One login on a fresh connection, answered however the server answers it.
struct Attempt {
    std::unique_ptr<RawClient> client;
    std::optional<Message> answer;
};

Attempt tryLogin(int port, const std::string& json) {
    Attempt a{std::make_unique<RawClient>(port), std::nullopt};
    a.client->sendLogin(json);
    a.answer = a.client->waitFor('1', 0, 10000);
    return a;
}

// Where the data folder lives and how the outage is made.
class Outage {
public:
    virtual ~Outage() = default;
    virtual std::string setUp() = 0;  // the data folder; empty with GTEST_SKIP already said
    virtual std::vector<std::string> serverArgs() { return {}; }
    virtual void begin() = 0;
    virtual void end() = 0;
};

// A 4 MB tmpfs filled by a file until the kernel refuses more.
class FullDisk : public Outage {
public:
    ~FullDisk() override {
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
        if (!dir_.empty()) rmdir(dir_.c_str());
    }
    std::string setUp() override {
        char tmpl[] = "/tmp/gridlark-fulldisk-XXXXXX";
        dir_ = mkdtemp(tmpl);
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=4m") != 0) {
            why_ = std::string("cannot mount a tmpfs here (") + std::strerror(errno) +
                   "); the fault-switch case covers the same behaviour";
            return "";
        }
        mounted_ = true;
        return dir_ + "/data";
    }
    const std::string& why() const { return why_; }
    void begin() override {
        std::ofstream filler(dir_ + "/filler", std::ios::binary);
        std::string block(64 * 1024, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {}
        filler.close();
        // A last few bytes for whatever block the stream could not fill.
        std::ofstream tail(dir_ + "/filler-tail", std::ios::binary);
        while (tail.put('x') && tail.flush()) {}
    }
    void end() override {
        unlink((dir_ + "/filler").c_str());
        unlink((dir_ + "/filler-tail").c_str());
    }

private:
    std::string dir_;
    std::string why_;
    bool mounted_ = false;
};

// The server's fault switch: every commit fails as on a full disk while the file exists.
class FaultSwitch : public Outage {
public:
    ~FaultSwitch() override {
        end();
        std::filesystem::remove_all(dir_);
    }
    std::string setUp() override {
        char tmpl[] = "/tmp/gridlark-faultswitch-XXXXXX";
        dir_ = mkdtemp(tmpl);
        return dir_ + "/data";
    }
    std::vector<std::string> serverArgs() override { return {"--store-fault-file", dir_ + "/full"}; }
    void begin() override { std::ofstream(dir_ + "/full") << "on"; }
    void end() override { unlink((dir_ + "/full").c_str()); }

private:
    std::string dir_;
};

class StoreOutageTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "full_disk") {
            auto disk = std::make_unique<FullDisk>();
            dataDir = disk->setUp();
            if (dataDir.empty()) GTEST_SKIP() << disk->why();
            outage = std::move(disk);
        } else {
            outage = std::make_unique<FaultSwitch>();
            dataDir = outage->setUp();
        }
        std::filesystem::create_directories(dataDir);
        std::vector<std::string> args{"--turn-time", "20"};
        for (const std::string& a : outage->serverArgs()) args.push_back(a);
        server = std::make_unique<ServerProcess>(args, dataDir);
        ASSERT_TRUE(server->start()) << server->log();
    }
    void TearDown() override {
        if (server) server->stop();
        server.reset();
        outage.reset();
    }
    std::optional<Account> stored(const std::string& playerId) {
        SqliteAccountStore store(dataDir);
        return store.find(playerId);
    }

    std::unique_ptr<Outage> outage;
    std::string dataDir;
    std::unique_ptr<ServerProcess> server;
};

TEST_P(StoreOutageTest, NothingAcknowledgedIsLostAndNothingLostWasAcknowledged) {
    const int port = server->port();
    Player ann = registerPlayer(port, "Ann");
    Player bob = registerPlayer(port, "Bob");
    Player dan = registerPlayer(port, "Dan");  // leaves before the outage: its account is only in the store
    const std::string danId = dan->playerId;
    dan.reset();
    std::vector<RawClient*> both{ann.get(), bob.get()};
    std::string roomId = seatPlayers(both, 2, 1000);
    startGame(both, roomId);  // a game running when the disk fills

    ann->sendHeaded(7, "{}");  // Dan's close is handled before anything sent after this answer
    ASSERT_TRUE(ann->waitFor('1', 7));
    outage->begin();
    // A registration during the outage: "try again", and no player id handed out.
    std::string cidToken = "device-cid-" + std::to_string(getpid());
    std::string cidJson = loginJson("Cid", true, "", 0, 50000, &cidToken);
    Attempt cid = tryLogin(port, cidJson);
    ASSERT_TRUE(cid.answer) << server->log();
    EXPECT_EQ(cid.answer->result, 4) << cid.answer->json;
    EXPECT_NE(cid.answer->json.find("try again"), std::string::npos) << cid.answer->json;
    EXPECT_EQ(cid.answer->str("playerid"), "") << "a player id went out before its account was stored";

    // The running game goes on with its own state; its writes wait for the disk.
    int winner = playToTheEnd(both, roomId);
    ASSERT_GE(winner, 0);
    // No new game while its fees could not be recorded.
    ann->sendHeaded(9, roomJson(roomId));
    auto refusedStart = ann->waitFor('1', 9);
    ASSERT_TRUE(refusedStart);
    EXPECT_EQ(refusedStart->result, 4) << refusedStart->json;
    // A wallet report is answered as not stored.
    ann->sendHeaded(17, "{\"playerid\":\"" + ann->playerId + "\",\"score\":47000}");
    auto score = ann->waitFor('1', 17, 10000);
    ASSERT_TRUE(score);
    EXPECT_EQ(score->result, 4) << score->json;
    // A returning player whose account must be read: "try again", never "unknown".
    Attempt back = tryLogin(port, loginJson("Dan", false, danId));
    ASSERT_TRUE(back.answer);
    EXPECT_EQ(back.answer->result, 4) << back.answer->json;

    outage->end();
    // The device tries again, as the game does on result 4, until the server has recovered by itself.
    Attempt again;
    for (int tries = 0; tries < 150; ++tries) {
        again = tryLogin(port, cidJson);
        if (again.answer && again.answer->result == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a device's pause, not an ordering
    }
    ASSERT_TRUE(again.answer && again.answer->result == 0) << server->log();
    std::string cidId = again.answer->str("playerid");
    ASSERT_EQ(cidId.size(), 24u);
    again.client.reset();
    Attempt cidLater = tryLogin(port, loginJson("Cid", false, cidId, 0, 50000, &cidToken));
    ASSERT_TRUE(cidLater.answer);
    EXPECT_EQ(cidLater.answer->result, 0) << "the player registered after the outage is locked out: "
                                          << cidLater.answer->json;
    ann->sendHeaded(17, "{\"playerid\":\"" + ann->playerId + "\",\"score\":46000}");
    auto storedScore = ann->waitFor('1', 17, 10000);
    ASSERT_TRUE(storedScore);
    EXPECT_EQ(storedScore->result, 0);

    const std::string annId = ann->playerId, bobId = bob->playerId;
    const std::string winnerId = winner == 0 ? annId : bobId, loserId = winner == 0 ? bobId : annId;
    both.clear();
    ann.reset();
    bob.reset();
    cid.client.reset();
    cidLater.client.reset();
    back.client.reset();
    ASSERT_EQ(server->stop(), 0) << server->log();
    server.reset();
    // Compared with the store: the game's counts kept through the outage, the refused report
    // not stored, the acknowledged one stored.
    auto w = stored(winnerId), l = stored(loserId), c = stored(cidId);
    ASSERT_TRUE(w && l) << "an account acknowledged before the outage is gone";
    EXPECT_EQ(w->gamesPlayed, 1);
    EXPECT_EQ(l->gamesPlayed, 1);
    EXPECT_EQ(w->gamesWon, 1) << "the win of the game that ended during the outage was lost";
    EXPECT_EQ(l->gamesWon, 0);
    EXPECT_EQ(stored(annId)->score, 46000) << "the acknowledged wallet report is not the stored one";
    ASSERT_TRUE(c) << "the acknowledged registration was not stored";
    EXPECT_EQ(c->name, "Cid");
}

INSTANTIATE_TEST_SUITE_P(Outages, StoreOutageTest, ::testing::Values("full_disk", "fault_switch"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
