// The HTTP client of the web build: each GET is a browser fetch (library_links.js). Its answer
// is queued for the next frame, so response callbacks run inside Director::mainLoop as on the
// desktop. The browser runs transfers side by side; limits and the http/https rule stay.
#include <emscripten/emscripten.h>

#include <cmath>

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Scheduler.h"

extern "C" void webFetch(int id, const char* url, int timeoutMs, int maxBytes);

namespace engine {
namespace {

HttpClient* instance = nullptr;
uint64_t lastGeneration = 0;

}  // namespace

HttpClient::HttpClient() : generation_(++lastGeneration) {}

HttpClient* HttpClient::getInstance() {
    if (!instance) instance = new HttpClient();
    return instance;
}

void HttpClient::destroyInstance() {
    HttpClient* c = instance;
    instance = nullptr;
    delete c;  // fetches still running answer into nothing
}

HttpClient::~HttpClient() {
    for (auto& [id, request] : inFlight_) {
        request->cancelled_->store(true);
        request->release();
    }
}

void HttpClient::send(HttpRequest* request) {
    if (!request || request->isCancelled()) return;
    uint64_t id = nextId_++;
    request->retain();
    inFlight_[id] = request;
    double seconds = totalTimeout_ > 0 ? totalTimeout_ : 0;
    webFetch(int(id), request->getUrl().c_str(), int(std::lround(seconds * 1000)),
             int(std::min<size_t>(maxResponseSize_, 0x7fffffff)));
}

void HttpClient::post(Result result) {
    uint64_t generation = generation_;
    Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [generation, result = std::move(result)]() mutable {
            if (instance && instance->generation_ == generation) instance->deliver(std::move(result));
        });
}

// A fetch has ended: its answer joins the main-thread queue.
struct HttpClientPlatform {
    static void done(int id, bool ok, int status, const char* data, int size, const char* error) {
        if (!instance) return;
        HttpClient::Result result;
        result.id = uint64_t(id);
        result.succeed = ok;
        result.code = status;
        if (data && size > 0) result.data.assign(data, data + size);
        result.error = error ? error : "";
        instance->post(std::move(result));
    }
};

}  // namespace engine

extern "C" void webLookupDone(int id, int ok, int status, const char* data, int size);

extern "C" EMSCRIPTEN_KEEPALIVE void webFetchDone(int id, int ok, int status, const char* data, int size,
                                                  const char* error) {
    constexpr int kLookupFetchBase = 1 << 30;  // the room link's look-up (WebRoomLink.cpp)
    if (id >= kLookupFetchBase) webLookupDone(id, ok, status, data, size);
    else engine::HttpClientPlatform::done(id, ok != 0, status, data, size, error);
}
