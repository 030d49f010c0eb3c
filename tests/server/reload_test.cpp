// SIGHUP reads the secret file again: logins signed with the new key get in from then on,
// players already connected stay, and a file that gives no key keeps the key in use.
#include "room_helpers.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace servertest;

namespace {

int loginResult(int port, const std::string& key) {
    RawClient c(port);
    c.sendLogin(signedLoginJson("Ann", key));
    auto a = c.waitFor('1', 0);
    return a ? a->result : -1;
}

}  // namespace

TEST(ReloadTest, SighupSwapsTheSecretWithoutDroppingAnyone) {
    char tmpl[] = "/tmp/gridlark-reload-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string keyFile = dir + "/secret";
    std::ofstream(keyFile) << "old-key-0c1\n";
    ServerProcess running({"--secret-file", keyFile}, dir);
    ASSERT_TRUE(running.start()) << running.log();

    RawClient ann(running.port());
    ann.sendLogin(signedLoginJson("Ann", "old-key-0c1"));
    auto answer = ann.waitFor('1', 0);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->result, 0);
    ann.session = static_cast<int>(answer->num("playersessionid"));

    std::ofstream(keyFile, std::ios::trunc) << "new-key-7e9\n";
    ASSERT_EQ(kill(running.pid(), SIGHUP), 0);
    ASSERT_TRUE(running.waitForLogText("the secret file was read again")) << running.log();
    EXPECT_EQ(loginResult(running.port(), "new-key-7e9"), 0);
    EXPECT_EQ(loginResult(running.port(), "old-key-0c1"), 3);

    // A file caught half written gives no key: the one in use stays.
    std::ofstream(keyFile, std::ios::trunc).flush();
    ASSERT_EQ(kill(running.pid(), SIGHUP), 0);
    ASSERT_TRUE(running.waitForLogText("the key in use is kept")) << running.log();
    EXPECT_EQ(loginResult(running.port(), "new-key-7e9"), 0);

    // The player who logged in with the old key is still there and answered.
    ann.sendHeaded(7, "{}");
    EXPECT_TRUE(ann.waitFor('1', 7)) << running.log();
    std::string log = running.log();
    EXPECT_EQ(log.find("old-key-0c1"), std::string::npos) << "a key is never logged";
    EXPECT_EQ(log.find("new-key-7e9"), std::string::npos) << "a key is never logged";
    EXPECT_EQ(running.stop(), 0) << "SIGHUP never stops the server";
    std::filesystem::remove_all(dir);
}
