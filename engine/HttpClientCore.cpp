// What every HTTP transfer shares, whichever carries it (libcurl's worker on the desktop, the
// browser's fetch on the web): requests, responses and the delivery on the main thread.
#include "engine/HttpClient.h"

namespace engine {

void HttpRequest::cancel() {
    cancelled_->store(true);
    callback_ = nullptr;
}

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) { request_->retain(); }

HttpResponse::~HttpResponse() { request_->release(); }

void HttpClient::deliver(Result result) {
    auto it = inFlight_.find(result.id);
    if (it == inFlight_.end()) return;  // abandoned when its director went away
    HttpRequest* request = it->second;
    inFlight_.erase(it);
    HttpResponseCallback callback = request->isCancelled() ? nullptr : request->getResponseCallback();
    if (callback) {
        auto* response = new HttpResponse(request);
        response->succeed_ = result.succeed;
        response->code_ = result.code;
        response->data_ = std::move(result.data);
        response->error_ = std::move(result.error);
        response->autorelease();
        callback(this, response);
    }
    request->release();
}

}  // namespace engine
