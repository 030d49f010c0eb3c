// What the scene does when the plug-in kit calls back: the banner is shown once it has loaded
// (not over the search screen); everything else is only logged.
#include "engine/Log.h"
#include "match/gameScene.h"

void gameScene::adViewDidReceiveAd(const std::string& name) {
    engine::log("adViewDidReceiveAd gameScene:%s", name.c_str());
    if (!isSearchScreenUp()) services::Adverts::getInstance()->show("home");
}

void gameScene::adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) {
    engine::log("adViewDidFailToReceiveAdWithError gameScene :%s  --- %s", name.c_str(), error.c_str());
}

void gameScene::adViewWillDismissScreen(const std::string& name) {
    engine::log("adViewWillDismissScreen gameScene :%s", name.c_str());
}

void gameScene::adViewWillLeaveApplication(const std::string& name) {
    engine::log("adViewWillLeaveApplication  gameScene:%s", name.c_str());
}

// The state arrives as a plain number from 0 to 8, and any other value gets the bare line of the
// default case. The error text is logged for state 4 alone.
void gameScene::onShareState(int state, const std::string& error) {
    switch (state) {
        case 0: engine::log("SharePlugin::onShareState none"); break;
        case 1: engine::log("SharePlugin::onShareState unkonw"); break;
        case 2: engine::log("SharePlugin::onShareState begin"); break;
        case 3: engine::log("SharePlugin::onShareState success"); break;
        case 4: engine::log("SharePlugin::onShareState fail, error:%s", error.c_str()); break;
        case 5: engine::log("SharePlugin::onShareState cancelled"); break;
        case 6: engine::log("SharePlugin::onShareState show pancel %d", state); break;
        case 7: engine::log("SharePlugin::onShareState show pancel selected %d", state); break;
        case 8: engine::log("SharePlugin::onShareState show pancel cancelled %d", state); break;
        default: engine::log("SharePlugin::onShareState"); break;
    }
}

// The parameters of this group are unnamed because the log lines do not use them.
void gameScene::onAchievementUnlocked(const std::string&, bool) { engine::log("onAchievementunlocked"); }
void gameScene::onAchievementUnlockError(const std::string&, int, const std::string&) {
    engine::log("onAchievementunLockError");
}
void gameScene::onAchievementsLoaded(bool, const std::string&) { engine::log("onAchievementsLoaded"); }
void gameScene::onSetSteps(const std::string&, double) { engine::log("onSetSteps"); }
void gameScene::onSetStepsError(const std::string&, double, int, const std::string&) { engine::log("onSetStepsError"); }
void gameScene::onReveal(const std::string&, bool) { engine::log("onReveal"); }
void gameScene::onRevealError(const std::string&, int, const std::string&) { engine::log("onRevealError"); }
