#include "kit/RemoteSprite.h"

#include "engine/HttpClient.h"
#include "engine/Image.h"
#include "engine/TextureCache.h"

int RemoteSprite::_retryLimit = 3;

RemoteSprite* RemoteSprite::createWithURL(const std::string& url, const std::string& placeholder) {
    auto* sprite = new RemoteSprite();
    if (sprite->initWithURL(url, placeholder)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool RemoteSprite::initWithURL(const std::string& url_, const std::string& placeholder) {
    url = url_;
    if (engine::Texture2D* cached = engine::TextureCache::getInstance()->getTextureForKey(url))
        return initWithTexture(cached);
    if (!initWithFile(placeholder)) return false;
    refreshAndDownloadInternal();
    return true;
}

RemoteSprite::~RemoteSprite() { dropRequest(); }

void RemoteSprite::reDownload() {
    retryCount = 0;
    refreshAndDownloadInternal();
}

bool RemoteSprite::isDownloaded() const {
    return engine::TextureCache::getInstance()->getTextureForKey(url) != nullptr;
}

void RemoteSprite::setRetryLimit(int limit) { _retryLimit = limit; }

// The request in flight, if any, loses its handler (so it can never call back into this
// sprite) and this sprite's reference.
void RemoteSprite::dropRequest() {
    if (!request) return;
    request->setResponseCallback(nullptr);
    request->cancel();
    request->release();
    request = nullptr;
}

void RemoteSprite::refreshAndDownloadInternal() {
    dropRequest();
    request = new engine::HttpRequest();
    request->setUrl(url);
    request->setTag(url);
    request->setResponseCallback(
        [this](engine::HttpClient* client, engine::HttpResponse* response) { imageReceivedCallback(client, response); });
    engine::HttpClient::getInstance()->send(request);
}

void RemoteSprite::imageReceivedCallback(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || response->getHttpRequest() != request) return;  // not the transfer we wait for
    if (!showDownloadedImage(response)) {
        downloadFailed();
        return;
    }
    retryCount = 0;
    dropRequest();
}

bool RemoteSprite::showDownloadedImage(engine::HttpResponse* response) {
    if (!response->isSucceed()) return false;
    const std::vector<char>* body = response->getResponseData();
    auto* image = new engine::Image();
    bool decoded = !body->empty() &&
                   image->initWithImageData(reinterpret_cast<const unsigned char*>(body->data()), body->size());
    if (decoded) {
        auto* cache = engine::TextureCache::getInstance();
        cache->removeTextureForKey(url);
        engine::Texture2D* texture = cache->addImage(image, url);
        decoded = texture != nullptr;
        if (texture) setTexture(texture);
    }
    image->release();
    return decoded;
}

void RemoteSprite::downloadFailed() {
    ++retryCount;
    dropRequest();
    if (retryCount <= _retryLimit) refreshAndDownloadInternal();
}
