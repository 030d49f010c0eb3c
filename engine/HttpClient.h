// Asynchronous HTTP GET. Transfers run one at a time on a single worker thread (libcurl); each
// completion is handed back through the scheduler's main-thread queue, so response callbacks
// run on the main thread inside Director::mainLoop.
//
//   auto* req = new HttpRequest();
//   req->setUrl(url);
//   req->setTag(url);
//   req->setResponseCallback([](HttpClient*, HttpResponse* r) { ... });
//   HttpClient::getInstance()->send(req);   // the client keeps its own reference
//   req->release();
//
// A request whose callback was cleared (setResponseCallback(nullptr)) or that was cancelled
// never calls back. Only http and https addresses are fetched.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;
class Scheduler;
using HttpResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
public:
    enum class Type { GET };

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setResponseCallback(HttpResponseCallback callback) { callback_ = std::move(callback); }
    const HttpResponseCallback& getResponseCallback() const { return callback_; }

    // Drops the callback and stops the transfer as soon as the worker notices.
    void cancel();
    bool isCancelled() const { return cancelled_->load(); }

private:
    friend class HttpClient;
    Type type_ = Type::GET;
    std::string url_;
    std::string tag_;
    HttpResponseCallback callback_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

class HttpResponse : public Ref {
public:
    HttpRequest* getHttpRequest() const { return request_; }
    const std::string& getTag() const { return request_->getTag(); }
    bool isSucceed() const { return succeed_; }  // transfer done with a 2xx status
    long getResponseCode() const { return code_; }  // HTTP status, 0 when none arrived
    const std::vector<char>* getResponseData() const { return &data_; }
    std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
    const char* getErrorBuffer() const { return error_.c_str(); }  // empty on success

private:
    friend class HttpClient;
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;
    HttpRequest* request_;
    bool succeed_ = false;
    long code_ = 0;
    std::vector<char> data_;
    std::string error_;
};

class HttpClient {
public:
    static constexpr size_t kDefaultMaxResponseSize = 8u << 20;

    static HttpClient* getInstance();
    static void destroyInstance();  // stops the transfer in progress and joins the worker

    void send(HttpRequest* request);  // main thread
    size_t getPendingCount() const { return inFlight_.size(); }  // sent, not yet delivered

    // ---- settings, used by transfers that start afterwards
    void setTimeoutForConnect(double seconds) { connectTimeout_ = seconds; }
    double getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeoutForRead(double seconds) { totalTimeout_ = seconds; }  // the whole transfer
    double getTimeoutForRead() const { return totalTimeout_; }
    void setMaxResponseSize(size_t bytes) { maxResponseSize_ = bytes; }

private:
    // What the worker needs of one request: copied at send, so the request stays the main thread's.
    struct Job {
        uint64_t id = 0;
        std::string url;
        long connectTimeoutMs = 0, totalTimeoutMs = 0;
        size_t maxResponseSize = 0;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    struct Result {
        uint64_t id = 0;
        bool succeed = false;
        long code = 0;
        std::vector<char> data;
        std::string error;
    };

    struct SchedulerWatch;
    friend struct HttpClientPlatform;  // a platform's own transfer (the browser's fetch)
    HttpClient();
    ~HttpClient();
    void watchScheduler(Scheduler* scheduler);
    void onSchedulerGone();
    void workerLoop();
    void post(Result result);
    void deliver(Result result);
    Result perform(const Job& job);

    double connectTimeout_ = 10;
    double totalTimeout_ = 30;
    size_t maxResponseSize_ = kDefaultMaxResponseSize;

    // Main thread only.
    std::map<uint64_t, HttpRequest*> inFlight_;  // each holds one reference
    uint64_t nextId_ = 1;
    uint64_t generation_;
    std::shared_ptr<SchedulerWatch> watch_;

    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    Scheduler* scheduler_ = nullptr;  // where completions go; null once it is gone
    bool stopping_ = false;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace engine
