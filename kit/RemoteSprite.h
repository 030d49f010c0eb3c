// A sprite that shows a placeholder until its picture has been downloaded. The picture is kept
// in the engine's texture cache under its URL, so a URL already fetched is shown at once and
// never fetched again in this run. Failed or undecodable downloads are retried up to the limit
// shared by every remote sprite; after that the placeholder stays.
#pragma once

#include <string>

#include "engine/Sprite.h"

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace engine

class RemoteSprite : public engine::Sprite {
public:
    // Null when the placeholder cannot be shown (a missing file).
    static RemoteSprite* createWithURL(const std::string& url, const std::string& placeholder);
    bool initWithURL(const std::string& url, const std::string& placeholder);
    ~RemoteSprite() override;

    void reDownload();          // a fresh series of attempts
    bool isDownloaded() const;  // the texture cache holds the picture under the URL
    static void setRetryLimit(int limit);
    static int getRetryLimit() { return _retryLimit; }

    const std::string& getURL() const { return url; }
    int getRetryCount() const { return retryCount; }
    std::string describe() const override { return "RemoteSprite"; }

private:
    void refreshAndDownloadInternal();
    void imageReceivedCallback(engine::HttpClient* client, engine::HttpResponse* response);
    bool showDownloadedImage(engine::HttpResponse* response);
    void downloadFailed();
    void dropRequest();

    std::string url;
    engine::HttpRequest* request = nullptr;  // retained while in flight
    int retryCount = 0;
    static int _retryLimit;
};
