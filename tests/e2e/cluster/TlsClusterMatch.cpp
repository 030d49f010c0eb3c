// The whole way over TLS, as an operator who requires it runs a cluster: the look-up answers
// over HTTPS, the instance takes TLS only and checks login signatures, its directory entry is
// signed; real copies of the game ask the look-up, connect with TLS and play a whole game. A
// copy that speaks no TLS is refused.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <chrono>
#include <fstream>
#include <regex>

#include "Fleet.h"
#include "MatchPlay.h"
#include "TestCertificates.h"
#include "match/MatchEvents.h"
#include "test_services.h"

namespace e2etest {
namespace {

using namespace std::chrono_literals;

size_t collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// The look-up's answer body over HTTPS, its certificate checked against `caFile`; "" on failure.
std::string askOverHttps(const std::string& url, const std::string& caFile) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, (url + "?api=tls-key&geo=1000x2").c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    return ok ? body : "";
}

class TlsCluster : public ::testing::Test {
protected:
    void SetUp() override {
        // A Redis database of its own (ClusterMatch takes 40-43): the cluster tests run side by
        // side, and an instance of this one in another's directory sends its copies here.
        auto redis = servertest::testRedisUrl(44);
        GRIDLARK_NEED_SERVICE(redis.has_value(), "Redis");
        certs = commontest::makeTestCertificates(keys.path() + "/tls");
        std::ofstream(keys.path() + "/cluster.secret") << "a-cluster-secret\n";
        std::ofstream(keys.path() + "/login.secret") << "a-login-secret\n";
        std::ofstream(keys.path() + "/lookup.key") << "tls-key\n";
        const std::vector<std::string> tls{"--tls-cert", certs.certFile, "--tls-key", certs.keyFile};
        std::vector<std::string> extra{"--port", "none", "--tls-port", "0", "--cluster", *redis, "--advertise",
                                       "127.0.0.1", "--heartbeat", "0.2", "--cluster-secret-file",
                                       keys.path() + "/cluster.secret", "--secret-file", keys.path() + "/login.secret"};
        extra.insert(extra.end(), tls.begin(), tls.end());
        instance = std::make_unique<RoomServer>(10, "127.0.0.1", 0, extra);
        ASSERT_TRUE(instance->ok()) << instance->process().errorText();
        std::vector<std::string> args{"--cluster", *redis, "--port", "0", "--api-key-file", keys.path() + "/lookup.key",
                                      "--refresh", "0.05", "--cluster-secret-file", keys.path() + "/cluster.secret"};
        args.insert(args.end(), tls.begin(), tls.end());
        lookup = std::make_unique<ChildProcess>(GRIDLARK_E2E_LOOKUP, args);
        ASSERT_TRUE(lookup->waitForError("listening on ", 10s) && lookup->waitForError("\n", 2s)) << lookup->errorText();
        std::smatch m;
        const std::string& log = lookup->errorText();
        ASSERT_TRUE(std::regex_search(log, m, std::regex("listening on ([0-9.]+:[0-9]+)"))) << log;
        url = "https://" + m[1].str() + "/";
    }

    // The real gridlark program, a guest on its first run, sent to its table by the look-up.
    DeviceOptions player() const {
        DeviceOptions o;
        o.realGame = true;
        o.lookupUrl = url;
        o.lookupKeyFile = keys.path() + "/lookup.key";
        o.loginSecretFile = keys.path() + "/login.secret";
        o.tlsCaFile = certs.caFile;
        return o;
    }

    TempDir keys;
    commontest::TestCertificates certs;
    std::unique_ptr<RoomServer> instance;
    std::unique_ptr<ChildProcess> lookup;
    std::string url;
    TempDir dirs[3];
};

TEST_F(TlsCluster, CopiesSentByTheLookUpOverHttpsPlayAWholeGameOverTls) {
    // The instance's signed entry names its TLS port; the answer says so.
    std::string answer;
    for (auto deadline = Clock::now() + 10s; answer.find("tlsport") == std::string::npos && Clock::now() < deadline;) {
        answer = askOverHttps(url, certs.caFile);
        lookup->pump(100ms);
    }
    EXPECT_NE(answer.find("\"tlsport\":" + std::to_string(instance->port())), std::string::npos) << answer;

    // One copy is set to TLS; the other is not, and takes TLS because the look-up says so.
    DeviceOptions set = player();
    set.tls = true;
    Device ana(instance->port(), set, dirs[0].path());
    ASSERT_TRUE(ana.waitForEvent(gridlark::events::kRoomJoined, 30s, {{"seat", "0"}})) << story(ana);
    Device ben(instance->port(), player(), dirs[1].path());
    ASSERT_TRUE(payAndPlayOut(ana, ben));
    EXPECT_EQ(ana.quit(), 0);
    EXPECT_EQ(ben.quit(), 0);

    // A copy that speaks no TLS, pointed straight at the instance, never logs in.
    DeviceOptions plain;
    plain.realGame = true;
    plain.loginSecretFile = keys.path() + "/login.secret";
    Device old(instance->port(), plain, dirs[2].path());
    old.send("expect-text Connection to the server is failed. timeout 15");
    EXPECT_EQ(old.quit(), 0) << old.log();
    for (const Event& e : old.events().all()) EXPECT_NE(e.name, gridlark::events::kRoomJoined);
}

}  // namespace
}  // namespace e2etest
