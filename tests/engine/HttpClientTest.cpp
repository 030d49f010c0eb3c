#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "LoopbackListener.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Scheduler.h"

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// Copy of everything a callback saw, because the response is not kept after the callback. The code
// starts at -1, so it differs from the 0 that a failed connection reports.
struct Received {
    bool succeed = false;
    long code = -1;
    std::string body, error, tag;
    std::thread::id thread;
    bool insideMainLoop = false;
};

class HttpClientTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The client goes first, so its worker has ended before the director that delivers its
        // completions is destroyed.
        HttpClient::destroyInstance();
        Director::destroyInstance();
    }

    // Sends a GET whose completion lands in `received`.
    HttpRequest* get(const std::string& url, std::optional<Received>& received) {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setTag("tag:" + url);
        // The callback writes through a reference, so the optional must outlive the request or the
        // callback must be cleared.
        request->setResponseCallback([this, &received](HttpClient*, HttpResponse* r) {
            received = Received{r->isSucceed(),      r->getResponseCode(), r->getResponseDataString(),
                                r->getErrorBuffer(), r->getTag(),          std::this_thread::get_id(),
                                insideMainLoop_};
        });
        HttpClient::getInstance()->send(request);
        // Gives up the reference taken by new once the request has been sent. Tests that use the
        // returned pointer do so before they pump any frames.
        request->autorelease();
        return request;
    }

    // Runs frames (with short pauses for the worker) until `done` holds or about five seconds pass.
    bool pumpUntil(const std::function<bool()>& done) {
        // 500 rounds with a 10 ms pause make about five seconds. The condition is tested after the
        // frame, so at least one frame runs.
        for (int i = 0; i < 500; ++i) {
            // Set just around the loop call, so a completion delivered at any other moment would
            // record false.
            insideMainLoop_ = true;
            Director::getInstance()->mainLoop(1.0f / 60);
            insideMainLoop_ = false;
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // For tests that expect no callback and so have nothing else to wait for.
    bool pumpUntilIdle() {
        return pumpUntil([] { return HttpClient::getInstance()->getPendingCount() == 0; });
    }

    bool insideMainLoop_ = false;
};

// One outcome to check. The url may start with a prefix that names a server, since the port is not
// known until the test has started that server. An empty errorPart means the error text must be
// empty too.
struct GetCase {
    const char* id;
    std::function<std::string()> url;  // may start a server that lives as long as the case
    bool succeed;
    long code;
    std::string body;
    std::string errorPart;
};

class HttpGet : public HttpClientTest, public ::testing::WithParamInterface<GetCase> {};

TEST_P(HttpGet, CompletesOnTheMainThreadInsideTheLoop) {
    const GetCase& c = GetParam();
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    LoopbackHttpServer silent(LoopbackHttpServer::Mode::Silent);
    commontest::RefusingPort refusing;
    std::string url = c.url();
    if (url.rfind("answer:", 0) == 0) url = server.url(url.substr(7));
    else if (url.rfind("silent:", 0) == 0) url = silent.url(url.substr(7));
    else if (url.rfind("refused:", 0) == 0) url = refusing.url(url.substr(8));

    HttpClient::getInstance()->setTimeoutForRead(0.3);
    HttpClient::getInstance()->setMaxResponseSize(1000);
    std::optional<Received> received;
    get(url, received);
    ASSERT_TRUE(pumpUntil([&] { return received.has_value(); })) << c.id;
    EXPECT_EQ(received->succeed, c.succeed) << c.id;
    EXPECT_EQ(received->code, c.code) << c.id;
    EXPECT_EQ(received->body, c.body) << c.id;
    if (c.errorPart.empty())
        EXPECT_EQ(received->error, "") << c.id;
    else
        EXPECT_NE(received->error.find(c.errorPart), std::string::npos) << c.id << ": " << received->error;
    EXPECT_EQ(received->tag, "tag:" + url) << c.id;
    EXPECT_EQ(received->thread, std::this_thread::get_id()) << c.id;
    EXPECT_TRUE(received->insideMainLoop) << c.id;
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 0u) << c.id;
}

// An error page still delivers its code and body, although it does not count as success. An
// oversized reply keeps code 200 but loses its body, and a transfer without a reply reports 0. The
// text "onnect" matches with either a capital or a small c. The ids become test names, so they may
// contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, HttpGet,
    ::testing::Values(GetCase{"success", [] { return std::string("answer:/hello"); }, true, 200, "hello gridlark", ""},
                      GetCase{"not_found", [] { return std::string("answer:/nothing"); }, false, 404, "no such page",
                              "HTTP status 404"},
                      GetCase{"redirect_followed", [] { return std::string("answer:/moved"); }, true, 200,
                              "hello gridlark", ""},
                      GetCase{"too_large", [] { return std::string("answer:/big"); }, false, 200, "",
                              "larger than 1000 bytes"},
                      GetCase{"connection_refused", [] { return std::string("refused:/hello"); }, false, 0, "",
                              "onnect"},
                      GetCase{"timeout", [] { return std::string("silent:/hello"); }, false, 0, "", "timed out"},
                      GetCase{"local_file_refused", [] { return std::string("file:///etc/hostname"); }, false, 0,
                              "", "file"}),
    [](const auto& info) { return std::string(info.param.id); });

TEST_F(HttpClientTest, NothingIsDeliveredOutsideTheMainLoop) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    std::optional<Received> received;
    get(server.url("/hello"), received);
    // Wait, without running the loop, until the worker has handed the result over.
    engine::Scheduler* scheduler = Director::getInstance()->getScheduler();
    bool handedOver = false;
    for (int i = 0; i < 500 && !handedOver; ++i) {
        handedOver = scheduler->queuedFunctionCount() > 0;
        if (!handedOver) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(handedOver) << "the transfer never finished";
    EXPECT_FALSE(received.has_value());
    ASSERT_TRUE(pumpUntil([&] { return received.has_value(); }));
}

TEST_F(HttpClientTest, AClearedCallbackIsNeverCalled) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    std::optional<Received> received;
    get(server.url("/hello"), received)->setResponseCallback(nullptr);
    // The callback was cleared before any frame ran, so it could not have been delivered earlier.
    // The request still has to leave the pending count.
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_FALSE(received.has_value());
}

TEST_F(HttpClientTest, CancelStopsATransferInProgress) {
    LoopbackHttpServer silent(LoopbackHttpServer::Mode::Silent);
    HttpClient::getInstance()->setTimeoutForRead(30);
    std::optional<Received> received;
    HttpRequest* request = get(silent.url("/hello"), received);
    ASSERT_TRUE(silent.waitForConnections(1, std::chrono::seconds(5))) << "the transfer never connected";
    request->cancel();
    ASSERT_TRUE(pumpUntilIdle()) << "the transfer should end long before its 30 s timeout";
    EXPECT_FALSE(received.has_value());
}

TEST_F(HttpClientTest, RequestsRunOneAfterAnotherAndAllComplete) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    std::optional<Received> a, b, c;
    get(server.url("/hello"), a);
    get(server.url("/nothing"), b);
    get(server.url("/moved"), c);
    // Completions may arrive in different frames, so the test waits until all three are there.
    ASSERT_TRUE(pumpUntil([&] { return a && b && c; }));
    EXPECT_EQ(a->code, 200);
    EXPECT_EQ(b->code, 404);
    EXPECT_EQ(c->body, "hello gridlark");
}

TEST_F(HttpClientTest, ShuttingDownDuringATransferStopsIt) {
    LoopbackHttpServer silent(LoopbackHttpServer::Mode::Silent);
    HttpClient::getInstance()->setTimeoutForRead(30);
    std::optional<Received> received;
    get(silent.url("/hello"), received);
    ASSERT_TRUE(silent.waitForConnections(1, std::chrono::seconds(5))) << "the transfer never connected";
    HttpClient::destroyInstance();  // joins the worker; must not wait for the timeout
    pumpUntil([] { return true; });
    EXPECT_FALSE(received.has_value());
}

TEST_F(HttpClientTest, ADirectorTornDownMidTransferDropsTheCompletionSafely) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    LoopbackHttpServer silent(LoopbackHttpServer::Mode::Silent);
    // Limits how long the silent transfer can hold up the request sent after it.
    HttpClient::getInstance()->setTimeoutForRead(0.3);
    std::optional<Received> lost, later;
    get(silent.url("/hello"), lost);
    Director::destroyInstance();
    // The pending count falls to zero with the director, without waiting for the silent transfer
    // to time out.
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 0u);
    get(server.url("/hello"), later);  // a fresh director gets the next completion
    // Pumping asks for the director again, which creates the new one.
    ASSERT_TRUE(pumpUntil([&] { return later.has_value(); }));
    EXPECT_TRUE(later->succeed);
    EXPECT_FALSE(lost.has_value());
}

}  // namespace
