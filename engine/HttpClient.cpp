#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {

// Main thread only: the closures queued for the main thread check it before delivering.
HttpClient* instance = nullptr;
// Gives each client its own number, so a result queued for a destroyed client is not delivered to
// its successor.
uint64_t lastGeneration = 0;

constexpr const char* kWatchKey = "engine.HttpClient.schedulerWatch";
constexpr long kMaxRedirects = 8;

long toMillis(double seconds) {
    // Written this way round so that NaN lands here too, along with zero and negatives.
    if (!(seconds > 0)) return 0;  // curl: 0 means no limit
    // A tiny limit must not round down to 0, which would mean no limit: 0.0002 s becomes 1 ms, and
    // 1.5 s becomes 1500.
    return std::max(1L, std::lround(seconds * 1000));
}

struct Sink {
    std::vector<char>* data;
    size_t limit;
    bool tooLarge = false;
};

size_t writeBody(char* bytes, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // The stored size never passes the limit, so the subtraction cannot wrap. With a limit of 100
    // and 90 held, 10 more bytes fit and 11 are refused.
    if (n > sink->limit - sink->data->size()) {
        sink->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    sink->data->insert(sink->data->end(), bytes, bytes + n);
    return n;
}

struct StopFlags {
    const std::atomic<bool>* cancelled;
    const std::atomic<bool>* stop;
};

// curl calls this repeatedly during a transfer, so a cancel or shutdown from the main thread can
// end one already under way. The flags are atomic because no lock is held here.
int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* flags = static_cast<StopFlags*>(user);
    return flags->cancelled->load() || flags->stop->load() ? 1 : 0;  // non-zero aborts
}

}  // namespace

// Tells the client when the scheduler it posts to is being torn down (the director went away):
// the scheduler drops its timers, and with them this token, before it is freed.
struct HttpClient::SchedulerWatch {
    // Null once the client has let go, which makes the token's destruction harmless. The client
    // and the token share this object, so either may go first.
    HttpClient* client;
};

namespace {
struct WatchToken {
    std::shared_ptr<void> state;
    std::function<void()> onGone;
    // The token is held by shared_ptr, so copies of the scheduled closure share it and this runs
    // once, when the last copy dies.
    ~WatchToken() {
        if (onGone) onGone();
    }
};
}  // namespace

// ------------------------------------------------------------------ client, main thread

HttpClient::HttpClient() : generation_(++lastGeneration) {
    // curl's global setup is done once per process, though clients may be destroyed and made
    // again.
    static std::once_flag curlStarted;
    std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient* HttpClient::getInstance() {
    if (!instance) instance = new HttpClient();
    return instance;
}

void HttpClient::destroyInstance() {
    HttpClient* c = instance;
    if (!c) return;
    // Cleared before the delete so that nothing run during destruction can reach the dying client
    // through it.
    instance = nullptr;
    delete c;
}

// The order matters: running transfers are told to abort, the worker is joined, the scheduler
// token is disarmed, and only then are the requests released. No callbacks are made for them.
HttpClient::~HttpClient() {
    for (auto& [id, request] : inFlight_) request->cancelled_->store(true);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep. stop_ carries the same news to checkStop, which takes no lock.
        stopping_ = true;
        stop_.store(true);
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (watch_) {
        // Must come before unschedule, which may destroy the token: its onGone would otherwise
        // enter onSchedulerGone and lock the mutex already held here.
        watch_->client = nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        if (scheduler_) scheduler_->unschedule(kWatchKey, this);
    }
    for (auto& [id, request] : inFlight_) request->release();
}

// A null or already cancelled request is ignored, with no callback. Timeouts and the size limit
// are copied into the job, so later changes to them affect only later sends.
void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    if (request->isCancelled()) return;
    Job job;
    job.id = nextId_++;
    job.url = request->getUrl();
    job.connectTimeoutMs = toMillis(connectTimeout_);
    job.totalTimeoutMs = toMillis(totalTimeout_);
    job.maxResponseSize = maxResponseSize_;
    job.cancelled = request->cancelled_;
    request->retain();
    inFlight_[job.id] = request;
    watchScheduler(Director::getInstance()->getScheduler());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    // Starting the thread after the notify loses nothing, since the worker tests the queue before
    // it sleeps.
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::watchScheduler(Scheduler* scheduler) {
    {
        // The lock is confined to this block because onSchedulerGone takes the same mutex, which
        // is not recursive.
        std::lock_guard<std::mutex> lock(mutex_);
        if (watch_ && scheduler_ == scheduler) return;
    }
    if (watch_) onSchedulerGone();  // a new director: what was bound to the old one is dropped
    auto state = std::make_shared<SchedulerWatch>(SchedulerWatch{this});
    // When this method returns, the scheduled closure holds the remaining reference, so dropping
    // the timer destroys the token.
    auto token = std::make_shared<WatchToken>();
    token->state = state;
    token->onGone = [state] {
        if (state->client) state->client->onSchedulerGone();
    };
    // Paused and never resumed: it exists only for its destruction.
    scheduler->schedule([token](float) {}, this, 3600.0f, REPEAT_FOREVER, 0.0f, true, kWatchKey);
    watch_ = state;
    std::lock_guard<std::mutex> lock(mutex_);
    scheduler_ = scheduler;
}

void HttpClient::onSchedulerGone() {
    if (!watch_) return;
    // Disarms the old token; otherwise its later destruction could cut the client off from a newer
    // scheduler.
    watch_->client = nullptr;
    watch_.reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);  // waits for a completion being posted
        scheduler_ = nullptr;
    }
    // Their completions can no longer reach the main thread.
    for (auto& [id, request] : inFlight_) {
        // Makes the worker skip or abort the job. The release matches the retain in send.
        request->cancelled_->store(true);
        request->release();
    }
    inFlight_.clear();
}

// ------------------------------------------------------------------ worker thread

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Jobs run one at a time in the order sent. Stopping wins over jobs still waiting.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        Result result;
        // Cancelled while queued: the network is skipped, but the result is still posted so that
        // deliver can release the request.
        if (job.cancelled->load()) {
            result.error = "cancelled";
        } else {
            result = perform(job);
        }
        result.id = job.id;
        post(std::move(result));
    }
}

void HttpClient::post(Result result) {
    // Held through the hand-over, so the scheduler cannot be torn down while it is being used.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!scheduler_) return;
    uint64_t generation = generation_;
    // Captures the generation instead of this, because the client may be gone by the time the
    // closure runs.
    scheduler_->performFunctionInMainThread([generation, result = std::move(result)]() mutable {
        if (instance && instance->generation_ == generation) instance->deliver(std::move(result));
    });
}

HttpClient::Result HttpClient::perform(const Job& job) {
    Result result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the HTTP library could not be started";
        return result;
    }
    // Zeroed so that an empty first byte means curl left no message and the general text for the
    // code is used.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Sink sink{&result.data, job.maxResponseSize};
    StopFlags flags{job.cancelled.get(), &stop_};
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Addresses come from outside (profile pictures): never let one read a local file or worse.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keeps curl from using signals for timeouts, which is unsuitable off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    // Stops early when the server announces its size; writeBody catches bodies that give none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxResponseSize));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Progress reports are off by default, and checkStop would not be called without this.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &flags);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    curl_easy_cleanup(curl);

    // Tested first because a refusal by writeBody reaches rc only as a general write error. The
    // partial body is then discarded.
    if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the response is larger than " + std::to_string(job.maxResponseSize) + " bytes";
        result.data.clear();
    } else if (rc != CURLE_OK) {
        result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    } else if (result.code < 200 || result.code > 299) {
        // The body is kept, so the callback can still read what the server sent with, say, a 404.
        result.error = "HTTP status " + std::to_string(result.code);
    } else {
        result.succeed = true;
    }
    return result;
}

}  // namespace engine
