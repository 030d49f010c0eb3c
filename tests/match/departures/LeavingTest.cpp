// Leaving a match by the back button and by the back key: both take the same way out, at a local
// table, before the sign-out, and after it while the connection is still open (where the
// disconnection decides between the menu and the removal notice).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <tuple>

#include "engine/EventDispatcher.h"
#include "harness/OnlineTable.h"
#include "LoopbackListener.h"

namespace matchtest {
namespace {

enum class Way { Button, Key };

// A loopback port that takes connections and never answers: a client connecting to it stays
// in its connecting state.
class SilentPort {
public:
    SilentPort() {
        const commontest::Listening listening = commontest::listenOnLoopback(4);
        fd_ = listening.fd;
        port_ = listening.port;
    }
    ~SilentPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class LeavingBase : public OnlineSceneTest {
protected:
    void SetUp() override {
        OnlineSceneTest::SetUp();
        gameScene::setMenuSceneFactory([] { return named("menu"); });
        gameScene::setNoticeSceneFactory([] { return named("notice"); });
    }
    void TearDown() override {
        gameScene::setMenuSceneFactory({});
        gameScene::setNoticeSceneFactory({});
        OnlineSceneTest::TearDown();
    }
    static engine::Scene* named(const char* name) {
        engine::Scene* s = engine::Scene::create();
        s->setName(name);
        return s;
    }
    void leave(Way way) {
        if (way == Way::Button) scene->backButtonclicked(scene, gameScene::TouchType::BEGAN);
        else scene->onKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    }
    // The scene that takes the screen at the next frame ("" when none does).
    static std::string nextScene() {
        engine::Scene* next = engine::Director::getInstance()->getNextScene();
        return next ? next->getName() : "";
    }
    // The room client connecting to a port that never answers.
    void connecting(const SilentPort& port) {
        GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
        ASSERT_NE(client, nullptr);
        ASSERT_NE(port.port(), 0);
        client->setServerAddress("127.0.0.1", port.port());
        client->connect("Ana", "0", "gamePlayer5.png", 50000, kMe, false, false, 3, 1, 0, "token", "1.0.0");
        ASSERT_EQ(client->getConnectionState(), GridlarkGame::STATE_CONNECTING);
    }
};

class Leaving : public LeavingBase, public ::testing::WithParamInterface<Way> {
protected:
    void leave() { LeavingBase::leave(GetParam()); }
};

std::string wayName(Way way) { return way == Way::Button ? "BackButton" : "BackKey"; }

TEST_P(Leaving, ALocalMatchGoesStraightToTheMenu) {
    open();
    scene->hasVirtualPlayer = true;
    leave();
    EXPECT_EQ(nextScene(), "menu");
    EXPECT_EQ(requests(13), 0);
    EXPECT_EQ(adverts.shown, std::vector<std::string>{"gameover"});
}

TEST_P(Leaving, BeforeTheSignOutSignsOutAndTheDisconnectionLeadsToTheMenu) {
    open();
    storage.set(SettingsKeys::singout, false);
    leave();
    EXPECT_EQ(requests(13), 1);
    EXPECT_TRUE(storage.get(SettingsKeys::singout));
    EXPECT_EQ(nextScene(), "menu");
}

INSTANTIATE_TEST_SUITE_P(BothWays, Leaving, ::testing::Values(Way::Button, Way::Key),
                         [](const ::testing::TestParamInfo<Way>& info) { return wayName(info.param); });

// Signed out already (the background hook does that) with the connection still open: the
// disconnection leads on, to the notice when the player was removed, which the menu must not
// replace.
class LeavingSignedOut : public LeavingBase, public ::testing::WithParamInterface<std::tuple<Way, bool>> {};

TEST_P(LeavingSignedOut, TheDisconnectionChoosesTheNextScene) {
    const auto [way, removed] = GetParam();
    open();
    SilentPort port;
    connecting(port);
    storage.set(SettingsKeys::singout, true);
    scene->showAdsOnDisconnect = removed;
    leave(way);
    EXPECT_EQ(GridlarkGame::Client::getInstance()->getConnectionState(), GridlarkGame::STATE_DISCONNECTED);
    EXPECT_EQ(requests(13), 0) << "no second sign-out";
    EXPECT_EQ(nextScene(), removed ? "notice" : "menu");
}

INSTANTIATE_TEST_SUITE_P(BothWays, LeavingSignedOut,
                         ::testing::Combine(::testing::Values(Way::Button, Way::Key), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Way, bool>>& info) {
                             return wayName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "AfterARemoval" : "ByChoice");
                         });

}  // namespace
}  // namespace matchtest
