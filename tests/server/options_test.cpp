// The server as an operator starts it: JSON log lines from start to stop, IPv6 listening,
// and a refused option that leaves nothing behind on the disk.
#include "ChildProcess.h"
#include "room_helpers.h"
#include "server_process.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace servertest;

namespace {
// The server's exit status for `args` (words apart by spaces); a run that does not end is killed.
int runServer(const std::string& args) {
    std::vector<std::string> words;
    std::istringstream in(args);
    for (std::string word; in >> word;) words.push_back(word);
    commontest::ChildProcess server(GRIDLARK_SERVER_BIN, words);
    return server.finish(std::chrono::seconds(10));
}
}  // namespace

TEST(OptionsTest, EveryLineOfAJsonLogIsAnObjectWithTimeAndLevel) {
    ServerProcess server({"--log-format", "json"});
    ASSERT_TRUE(server.start()) << server.log();
    Player ann = registerPlayer(server.port(), "Ann");
    ann->sendHeaded(13, "{\"playerid\":\"p\\n{\\\"level\\\":\\\"error\\\"}\\u001b\",\"roomid\":\"r\\u00ff\"}");
    ann.reset();
    EXPECT_EQ(server.stop(), 0);
    std::istringstream lines(server.log());
    std::string line;
    int seen = 0;
    bool listening = false;
    while (std::getline(lines, line)) {
        cJSON* object = cJSON_Parse(line.c_str());
        ASSERT_NE(object, nullptr) << line;
        for (const char* name : {"time", "level", "program", "msg"})
            EXPECT_TRUE(cJSON_IsString(cJSON_GetObjectItemCaseSensitive(object, name))) << name << " in " << line;
        const cJSON* msg = cJSON_GetObjectItemCaseSensitive(object, "msg");
        if (cJSON_IsString(msg) && std::string(msg->valuestring).rfind("listening on 127.0.0.1:", 0) == 0) listening = true;
        cJSON_Delete(object);
        ++seen;
    }
    EXPECT_TRUE(listening) << server.log();
    EXPECT_GE(seen, 3) << server.log();
}

TEST(OptionsTest, TheServerListensOnIpv6) {
    ServerProcess server({"--bind", "::1"});
    ASSERT_TRUE(server.start()) << server.log();
    EXPECT_NE(server.log().find("listening on [::1]:"), std::string::npos) << server.log();
    Player ann = registerPlayerOn("::1", server.port(), "Ann");
    EXPECT_FALSE(ann->playerId.empty()) << server.log();
}

TEST(OptionsTest, ARefusedOptionCreatesNoDataFolder) {
    char tmpl[] = "/tmp/gridlark-options-XXXXXX";
    std::filesystem::path parent = mkdtemp(tmpl);
    std::filesystem::path folder = parent / "data";
    for (const char* bad : {"--bind 999.0.0.1", "--bind localhost", "--port 70000", "--log-format xml",
                                   "--no-such-option"}) {
        EXPECT_EQ(runServer("--data-dir " + folder.string() + " " + std::string(bad)), 2) << bad;
        EXPECT_FALSE(std::filesystem::exists(folder)) << bad;
    }
    EXPECT_EQ(runServer("--version"), 0);
    std::filesystem::remove_all(parent);
}
