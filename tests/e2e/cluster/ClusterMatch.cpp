// Copies of the game playing on a cluster: three instances sharing PostgreSQL, registered in
// Redis, and the look-ups that tell each copy where its table is.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "Fleet.h"
#include "match/MatchEvents.h"
#include "test_services.h"

namespace e2etest {
namespace {

using namespace std::chrono_literals;

namespace events = gridlark::events;

size_t collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// The look-up of these tests wants an API key, as an operator's would: the game must send it.
constexpr const char* kLookupKey = "cluster-key-7";

// The address the look-up hands out for `pool`, or "" when it answers otherwise.
std::string askLookup(const std::string& url, const std::string& pool, const std::string& key = kLookupKey) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, (url + "?api=" + key + "&geo=" + pool).c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    std::smatch m;
    if (status == 200 && std::regex_search(body, m, std::regex("\"address\":\"([^\"]+)\""))) return m[1].str();
    return "";
}

// A look-up on a free port of 127.0.0.1, reading its keys from `keyFile`; `url` stays empty when it
// did not say where it listens.
struct LookUp {
    LookUp(const std::string& redisUrl, const std::string& keyFile) {
        process = std::make_unique<ChildProcess>(
            GRIDLARK_E2E_LOOKUP, std::vector<std::string>{"--cluster", redisUrl, "--port", "0", "--api-key-file",
                                                          keyFile, "--refresh", "0.05"});
        if (!process->waitForError("listening on ", 10s) || !process->waitForError("\n", 2s)) return;
        std::smatch m;
        const std::string& log = process->errorText();
        if (std::regex_search(log, m, std::regex("listening on ([0-9.]+:[0-9]+)"))) url = "http://" + m[1].str() + "/";
    }
    // SIGHUP, and the look-up's own word that it read the key file again.
    bool reloadKeys() {
        process->sendSignal(SIGHUP);
        return process->waitForError("the API key file was read again", 10s);
    }
    std::unique_ptr<ChildProcess> process;
    std::string url;
};

// Three instances on 127.0.0.2-4, all on one port (the game's "serverport"), and the look-up.
class Cluster {
public:
    static constexpr const char* kAddresses[3] = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};

    Cluster(const std::string& accountsUrl, const std::string& redisUrl) {
        for (const char* address : kAddresses) {
            std::vector<std::string> extra{"--accounts", accountsUrl, "--cluster", redisUrl, "--advertise", address,
                                           "--heartbeat", "0.2"};
            // The first picks a free port; the others take the same one on their own address.
            // A long turn clock: the copies here never move, and nobody is to be removed for it.
            instances.push_back(std::make_unique<RoomServer>(60, address, port, extra));
            if (!instances.back()->ok()) return;
            port = instances.back()->port();
        }
        keyFile = keys.path() + "/lookup.key";
        std::ofstream(keyFile) << kLookupKey << "\n";
        lookup = std::make_unique<LookUp>(redisUrl, keyFile);
        url = lookup->url;
    }
    bool ok() const { return !url.empty(); }
    DeviceOptions player(const std::string& name, int table) const {
        DeviceOptions o{name, table, 2};
        o.lookupUrl = url;
        o.lookupKeyFile = keyFile;
        return o;
    }
    // The real gridlark program at `table`, a guest on its first run.
    DeviceOptions realPlayer(int table) const {
        DeviceOptions o = player("", table);
        o.realGame = true;
        return o;
    }
    // The instance whose log shows `text` first, within `timeout`; -1 when none does.
    int whichLogs(const std::string& text, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        do {
            for (size_t i = 0; i < instances.size(); ++i) {
                if (!alive[i]) continue;
                instances[i]->process().pump(30ms);
                if (instances[i]->process().errorText().find(text) != std::string::npos) return static_cast<int>(i);
            }
        } while (Clock::now() < deadline);
        return -1;
    }
    // Reads the live instances' logs for `period` (a wait that keeps their pipes from filling).
    void readLogs(std::chrono::milliseconds period) {
        const auto until = Clock::now() + period;
        do {
            for (size_t i = 0; i < instances.size(); ++i)
                if (alive[i]) instances[i]->process().pump(10ms);
        } while (Clock::now() < until);
    }
    void kill(int i) {
        instances[static_cast<size_t>(i)]->stop();
        alive[static_cast<size_t>(i)] = false;
    }

    int port = 0;
    std::vector<std::unique_ptr<RoomServer>> instances;
    bool alive[3] = {true, true, true};
    TempDir keys;
    std::string keyFile;
    std::unique_ptr<LookUp> lookup;
    std::string url;
};

class ClusterMatch : public ::testing::Test {
protected:
    void SetUp() override {
        auto pg = servertest::testPostgresUrl();
        // A Redis database per test: they run side by side, and one cluster's instances must
        // not be seen by another's look-up.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        int database = 40;
        if (name.find("Killing") == 0) database = 41;
        if (name.find("Chips") == 0) database = 42;
        if (name.find("KeysRoll") == 0) database = 43;
        auto redis = servertest::testRedisUrl(database);
        GRIDLARK_NEED_SERVICE(pg && redis, "PostgreSQL and Redis");
        db = std::make_unique<servertest::ScratchDatabase>(*pg);
        ASSERT_TRUE(db->ok());
        redisUrl = *redis;
    }
    void startCluster() {
        cluster = std::make_unique<Cluster>(db->url(), redisUrl);
        ASSERT_TRUE(cluster->ok());
    }
    std::unique_ptr<servertest::ScratchDatabase> db;
    std::string redisUrl;
    std::unique_ptr<Cluster> cluster;
    TempDir dirs[5];
};

TEST_F(ClusterMatch, TwoCopiesChoosingTheSameTableMeetOnOneInstance) {
    startCluster();
    Device ana(cluster->port, cluster->realPlayer(0), dirs[0].path());
    const int where = cluster->whichLogs("took seat 0 of 2", 30s);
    ASSERT_GE(where, 0) << ana.log();
    Device ben(cluster->port, cluster->realPlayer(0), dirs[1].path());
    EXPECT_EQ(cluster->whichLogs("game started with 2 seats", 40s), where) << ben.log();
    EXPECT_TRUE(ana.waitForEvent(events::kFeePaid, 20s, {{"amount", "1000"}})) << ana.events().describe();
    EXPECT_TRUE(ben.waitForEvent(events::kFeePaid, 20s, {{"amount", "1000"}})) << ben.events().describe();
    EXPECT_EQ(askLookup(cluster->url, "1000x2", "another-key"), "") << "the look-up takes its own key only";

    // Two more choose another table at the same moment, before any instance has a filling room
    // of it to report: the look-up still sends both to one instance, where they meet.
    Device cid(cluster->port, cluster->realPlayer(1), dirs[2].path());
    Device dan(cluster->port, cluster->realPlayer(1), dirs[3].path());
    EXPECT_TRUE(cid.waitForEvent(events::kFeePaid, 60s, {{"amount", "2000"}})) << cid.events().describe();
    EXPECT_TRUE(dan.waitForEvent(events::kFeePaid, 20s, {{"amount", "2000"}})) << dan.events().describe();
    EXPECT_EQ(cid.quit(), 0);
    EXPECT_EQ(dan.quit(), 0);
    EXPECT_FALSE(cid.settings()["roomid"].empty());
    EXPECT_EQ(cid.settings()["roomid"], dan.settings()["roomid"]) << "one room";
    EXPECT_TRUE(cid.settings()["virtualplayerId"].empty()) << "nobody asked for a system player";
    EXPECT_TRUE(dan.settings()["virtualplayerId"].empty()) << "nobody asked for a system player";
}

TEST_F(ClusterMatch, KillingAnInstanceSendsItsPlayersToTheNoticeAndNoOneBackToIt) {
    startCluster();
    Device ana(cluster->port, cluster->realPlayer(0), dirs[0].path());
    const int first = cluster->whichLogs("took seat 0 of 2", 30s);
    ASSERT_GE(first, 0);
    Device ben(cluster->port, cluster->realPlayer(0), dirs[1].path());
    ASSERT_EQ(cluster->whichLogs("game started with 2 seats", 40s), first);
    // Another table goes to a less loaded instance.
    Device cid(cluster->port, cluster->realPlayer(3), dirs[2].path());
    Device dan(cluster->port, cluster->realPlayer(3), dirs[3].path());
    ASSERT_TRUE(cid.waitForEvent(events::kFeePaid, 60s, {{"amount", "10000"}})) << cid.events().describe();
    ASSERT_TRUE(dan.waitForEvent(events::kFeePaid, 20s, {{"amount", "10000"}})) << dan.events().describe();

    cluster->kill(first);
    // Their copies try the host they had, find it gone and show the connection notice.
    EXPECT_TRUE(ana.waitForEvent(events::kConnectionLost, 60s)) << ana.events().describe();
    EXPECT_TRUE(ben.waitForEvent(events::kConnectionLost, 60s)) << ben.events().describe();
    // The others play on at their table on another instance: not even a reconnection for them.
    for (Device* d : {&cid, &dan}) {
        d->events().pump(100ms);
        for (const Event& e : d->events().all())
            EXPECT_TRUE(e.name != events::kConnectionLost && e.name != events::kReconnecting) << d->events().describe();
    }

    // Once its heartbeat expired the look-up never names the dead instance again.
    const std::string dead = Cluster::kAddresses[first];
    const auto deadline = Clock::now() + 10s;
    while (askLookup(cluster->url, "1000x2") == dead && Clock::now() < deadline) cid.events().pump(100ms);
    for (const char* pool : {"1000x2", "10000x2", "2000x4", ""}) EXPECT_NE(askLookup(cluster->url, pool), dead) << pool;
    // A newcomer is sent to a live instance and gets in.
    Device eve(cluster->port, cluster->realPlayer(0), dirs[4].path());
    EXPECT_TRUE(eve.waitForEvent(events::kRoomJoined, 30s)) << eve.events().describe();
}

// The real game wins a walk-over on one instance; that instance goes away, and the look-up sends
// the same player (the same settings folder: account and device token) to another, which knows
// the account from the shared store and keeps the chips won.
TEST_F(ClusterMatch, ChipsWonOnOneInstanceAreThereWhenTheLookUpSendsThePlayerToAnother) {
    startCluster();
    int first = -1;
    std::string account;
    int won = 0;
    {
        Device ana(cluster->port, cluster->realPlayer(0), dirs[0].path());
        first = cluster->whichLogs("took seat 0 of 2", 30s);
        ASSERT_GE(first, 0) << ana.log();
        Device ben(cluster->port, cluster->realPlayer(0), dirs[1].path());
        ASSERT_TRUE(ana.waitForEvent(events::kFeePaid, 40s, {{"amount", "1000"}})) << ana.events().describe();
        ASSERT_TRUE(ben.waitForEvent(events::kFeePaid, 20s, {{"amount", "1000"}})) << ben.events().describe();
        ben.tap("back");
        ben.send("wait 0.3");  // the question pops in: leaving forfeits the fee
        ben.tap("leave-yes");
        ASSERT_TRUE(ana.waitForEvent(events::kGameOver, 20s, {{"winner", "0"}})) << ana.events().describe();
        // The win reaches the instance as a score report before the copy is closed.
        ana.send("wait 1");
        EXPECT_EQ(ana.quit(), 0) << ana.log();
        EXPECT_EQ(ben.quit(), 0) << ben.log();
        account = ana.settings()["accountid"];
        won = ana.intSetting("availablechips");
        // The walk-over paid the whole pot: two fees more than the one who left has.
        ASSERT_EQ(won, ben.intSetting("availablechips") + 2000);
        ASSERT_FALSE(account.empty());
    }

    // The instance of the first game goes; once its heartbeat expired the look-up names another.
    cluster->kill(first);
    const std::string gone = Cluster::kAddresses[first];
    const auto deadline = Clock::now() + 10s;
    while (askLookup(cluster->url, "1000x2") == gone && Clock::now() < deadline) cluster->readLogs(100ms);
    ASSERT_NE(askLookup(cluster->url, "1000x2"), gone);

    Device again(cluster->port, cluster->realPlayer(0), dirs[0].path());
    const int second = cluster->whichLogs("login of player " + account, 30s);
    ASSERT_GE(second, 0) << again.log();
    EXPECT_NE(second, first);
    // The other instance knew the account (no new registration) and seated the player.
    ASSERT_TRUE(again.waitForEvent(events::kRoomJoined, 30s)) << again.events().describe();
    EXPECT_EQ(again.quit(), 0) << again.log();
    EXPECT_EQ(again.settings()["accountid"], account);
    EXPECT_EQ(again.intSetting("availablechips"), won);
}

// A key roll-over behind a balancer of two look-ups on one Redis. The key file gains the new key
// beside the old and each look-up reads it again on SIGHUP, nobody restarted; a copy shipped with
// the new key asks one look-up and a copy still holding the old key asks the other, at the same
// moment, for the same table. The second look-up has just spread another pool's players, so by
// its own counts it would send its player elsewhere than the first does; they agree in Redis, and
// both copies are placed in one room. Then the old key is dropped.
TEST_F(ClusterMatch, KeysRollOverWhileTwoLookUpsPlaceCopiesWithTheOldKeyAndTheNewInOneRoom) {
    startCluster();
    LookUp second(redisUrl, cluster->keyFile);
    ASSERT_FALSE(second.url.empty()) << second.process->errorText();
    const std::string newKey = "cluster-key-8";
    std::ofstream(cluster->keyFile, std::ios::trunc) << kLookupKey << "\n" << newKey << "\n";
    for (LookUp* l : {cluster->lookup.get(), &second}) ASSERT_TRUE(l->reloadKeys()) << l->process->errorText();
    for (int i = 0; i < 2; ++i) ASSERT_FALSE(askLookup(second.url, "10000x4", newKey).empty());

    const std::string oldKeyFile = cluster->keys.path() + "/old.key";
    const std::string newKeyFile = cluster->keys.path() + "/new.key";
    std::ofstream(oldKeyFile) << kLookupKey << "\n";
    std::ofstream(newKeyFile) << newKey << "\n";
    DeviceOptions withNewKey = cluster->realPlayer(1);
    withNewKey.lookupKeyFile = newKeyFile;
    DeviceOptions withOldKey = cluster->realPlayer(1);
    withOldKey.lookupUrl = second.url;
    withOldKey.lookupKeyFile = oldKeyFile;
    Device ana(cluster->port, withNewKey, dirs[0].path());
    Device ben(cluster->port, withOldKey, dirs[1].path());
    EXPECT_TRUE(ana.waitForEvent(events::kFeePaid, 60s, {{"amount", "2000"}}))
        << ana.events().describe() << ana.log() << "\nlook-up:\n" << cluster->lookup->process->errorText();
    EXPECT_TRUE(ben.waitForEvent(events::kFeePaid, 20s, {{"amount", "2000"}}))
        << ben.events().describe() << ben.log() << "\nsecond look-up:\n" << second.process->errorText();
    EXPECT_EQ(ana.quit(), 0);
    EXPECT_EQ(ben.quit(), 0);
    EXPECT_FALSE(ana.settings()["roomid"].empty());
    EXPECT_EQ(ana.settings()["roomid"], ben.settings()["roomid"]) << "one room";
    EXPECT_TRUE(ana.settings()["virtualplayerId"].empty()) << "met each other, not a system player";

    // Every game has the new key now: the old one goes, at both look-ups.
    std::ofstream(cluster->keyFile, std::ios::trunc) << newKey << "\n";
    for (LookUp* l : {cluster->lookup.get(), &second}) {
        ASSERT_TRUE(l->reloadKeys()) << l->process->errorText();
        EXPECT_EQ(askLookup(l->url, "1000x2", kLookupKey), "") << "the dropped key is refused";
        EXPECT_NE(askLookup(l->url, "1000x2", newKey), "");
    }
}

}  // namespace
}  // namespace e2etest
