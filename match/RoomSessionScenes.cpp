// Where the room session leaves the scene for: the disconnection notice (after a removal or a
// lost connection), and what the scene lets go of when it leaves the stage. Also the cut of
// server texts to what the scene's widgets show.
#include <utility>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ui/Utf8Text.h"
#include "roomclient/Client.h"
#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "match/gameScene.h"

namespace {

std::function<engine::Scene*()>& noticeSceneFactory() {
    static std::function<engine::Scene*()> factory;
    return factory;
}

}  // namespace

void gameScene::setNoticeSceneFactory(std::function<engine::Scene*()> factory) {
    noticeSceneFactory() = std::move(factory);
}

void gameScene::goToNotice() {
    if (!noticeSceneFactory()) {
        goToMenu();  // without a notice screen the menu is the next best place
        return;
    }
    if (engine::Scene* notice = noticeSceneFactory()()) engine::Director::getInstance()->replaceScene(notice);
}

// The client outlives the scene: a callback after the scene has gone must not reach it. The
// next match scene registers itself a second after it was made, long after this one has left,
// so clearing here never drops a newer scene's registration.
void gameScene::onExit() {
    leaveExpertSeat();
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance())
        gridlark::match::OnlineSession::detach(*client);
    // Likewise the plug-ins, but only while they still point here (the next scene may have
    // registered already).
    services::Adverts::getInstance()->removeListener(static_cast<services::AdvertListener*>(this));
    services::Leaderboard::getInstance()->removeListener(static_cast<services::LeaderboardListener*>(this));
    engine::Layer::onExit();
}

std::string gameScene::fitText(const std::string& text, size_t maxChars) {
    return engine::ui::utf8Prefix(text, static_cast<int>(maxChars));
}
