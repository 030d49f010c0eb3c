#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "KitFixture.h"
#include "PictureServer.h"
#include "kit/RemoteSprite.h"

namespace {

class RemoteSpriteTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(server.started());
        writePicture("avtar.png", 20, 20);
        std::ifstream in(writePicture("face.png", 8, 6), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        png = bytes.str();
        placeholder = engine::TextureCache::getInstance()->addImage("avtar.png");
    }
    void TearDown() override {
        RemoteSprite::setRetryLimit(3);
        KitTest::TearDown();
    }
    // Keeps the sprite beyond the frame, as a parent would.
    RemoteSprite* make(const std::string& path) {
        RemoteSprite* sprite = RemoteSprite::createWithURL(server.url(path), "avtar.png");
        if (sprite) scene->addChild(sprite);
        return sprite;
    }
    // Until nothing is in flight and the server has seen at least `count` requests for the path,
    // then a few more frames so any extra attempt would show.
    void settle(const std::string& path, int count) {
        EXPECT_TRUE(runUntil([&] {
            return server.requests(path) >= count && engine::HttpClient::getInstance()->getPendingCount() == 0;
        }));
        frames(5);
    }

    PictureServer server;
    std::string png;
    engine::Texture2D* placeholder = nullptr;
};

TEST_F(RemoteSpriteTest, ShowsThePlaceholderThenThePicture) {
    server.serve("/face.png", 200, png);
    RemoteSprite* sprite = make("/face.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), placeholder);
    EXPECT_FALSE(sprite->isDownloaded());

    ASSERT_TRUE(runUntil([&] { return sprite->isDownloaded(); }));
    auto* cached = engine::TextureCache::getInstance()->getTextureForKey(server.url("/face.png"));
    EXPECT_EQ(sprite->getTexture(), cached);
    EXPECT_EQ(sprite->getRetryCount(), 0);
    settle("/face.png", 1);
    EXPECT_EQ(server.requests("/face.png"), 1);
}

TEST_F(RemoteSpriteTest, ACachedPictureIsShownWithoutARequest) {
    server.serve("/face.png", 200, png);
    RemoteSprite* first = make("/face.png");
    ASSERT_TRUE(runUntil([&] { return first->isDownloaded(); }));
    settle("/face.png", 1);

    RemoteSprite* second = make("/face.png");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTexture(), first->getTexture());
    EXPECT_EQ(engine::HttpClient::getInstance()->getPendingCount(), 0u);
    frames(5);
    EXPECT_EQ(server.requests("/face.png"), 1);
}

// Every kind of failure is retried up to the shared limit, then the placeholder stays.
struct FailureCase {
    const char* id;
    int status;
    const char* body;
    int retryLimit;
    int attempts;
};

const FailureCase kFailures[] = {
    {"not found", 404, "", 3, 4},
    {"server error", 500, "oops", 3, 4},
    {"not a picture", 200, "<html>hello</html>", 3, 4},
    {"empty body", 200, "", 3, 4},
    {"no retries", 404, "", 0, 1},
    {"one retry", 404, "", 1, 2},
};

TEST_F(RemoteSpriteTest, FailedDownloadsAreRetriedUpToTheSharedLimit) {
    int n = 0;
    for (const FailureCase& c : kFailures) {
        const std::string path = "/bad" + std::to_string(n++);
        server.serve(path, c.status, c.body);
        RemoteSprite::setRetryLimit(c.retryLimit);
        RemoteSprite* sprite = make(path);
        settle(path, c.attempts);
        EXPECT_EQ(server.requests(path), c.attempts) << c.id;
        EXPECT_EQ(sprite->getTexture(), placeholder) << c.id;
        EXPECT_FALSE(sprite->isDownloaded()) << c.id;
    }
}

TEST_F(RemoteSpriteTest, ReDownloadStartsAFreshSeries) {
    RemoteSprite* sprite = make("/gone.png");
    settle("/gone.png", 4);
    ASSERT_EQ(server.requests("/gone.png"), 4);

    sprite->reDownload();
    settle("/gone.png", 8);
    EXPECT_EQ(server.requests("/gone.png"), 8);

    server.serve("/gone.png", 200, png);
    sprite->reDownload();
    ASSERT_TRUE(runUntil([&] { return sprite->isDownloaded(); }));
    EXPECT_EQ(server.requests("/gone.png"), 9);
    EXPECT_NE(sprite->getTexture(), placeholder);
}

TEST_F(RemoteSpriteTest, ADestroyedSpriteNeverHearsItsResponse) {
    server.serve("/face.png", 200, png);
    RemoteSprite* sprite = RemoteSprite::createWithURL(server.url("/face.png"), "avtar.png");
    ASSERT_NE(sprite, nullptr);
    sprite->retain();
    engine::AutoreleasePool::current().drain();
    sprite->release();  // gone while its request is in flight

    // The cancelled transfer may or may not reach the server; either way it ends.
    EXPECT_TRUE(runUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
    frames(5);
    // Only the sprite's handler puts the picture into the cache.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(server.url("/face.png")), nullptr);
}

TEST_F(RemoteSpriteTest, AMissingPlaceholderGivesNoSprite) {
    EXPECT_EQ(RemoteSprite::createWithURL(server.url("/face.png"), "no-such-placeholder.png"), nullptr);
}

}  // namespace
