// The review panel over the finished board: one line per turn that lost boxes against best play
// (or that none did), and Close. While it is open the next match waits; Close starts it.
#include <algorithm>
#include <string>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "match/ComputerTableCoach.h"
#include "match/gameScene.h"

namespace {

constexpr int kPanelZ = 10;          // over the result banner, under the alerts
constexpr float kPanelMaxWidth = 440;
constexpr float kRowHeight = 17;
constexpr float kTitleHeight = 30;
constexpr float kFooterHeight = 34;  // the Close button's row
constexpr float kMargin = 10;
constexpr float kRestartAfterClose = 0.5f;

engine::Label* panelLabel(const std::string& text, float size, float width, engine::Vec2 at) {
    engine::Label* label = engine::Label::createWithTTF(text, "fonts/Arial Bold.ttf", size);
    label->setTextColor(engine::Color4B::WHITE);
    label->setPosition(at);
    const float own = label->getContentSize().width;
    if (own > width) label->setScale(width / own);
    return label;
}

std::vector<std::string> reviewRows(const ComputerTableCoach& coach, size_t room) {
    std::vector<std::string> rows;
    if (!coach.reviewReady()) return {ComputerTableCoach::reviewProgressText(coach.reviewProgress())};
    const auto& findings = coach.findings();
    if (findings.empty()) return {ComputerTableCoach::kNothingLost};
    // The rows that fit; the rest are counted on the last row.
    const size_t shown = findings.size() <= room ? findings.size() : room - 1;
    for (size_t i = 0; i < shown; ++i) rows.push_back(gridlark::match::describeFinding(findings[i]));
    if (shown < findings.size()) rows.push_back("and " + std::to_string(findings.size() - shown) + " more");
    return rows;
}

}  // namespace

void ComputerTableCoach::showReview() {
    scene.stopActionByTag(gameScene::kTagLocalRestart);  // the next match waits for Close
    scene.removeChildByName(kReviewPanelName);
    const float width = std::min(kPanelMaxWidth, 0.9f * scene.visibleSize.width);
    const float most = 0.85f * scene.visibleSize.height;
    const size_t room = static_cast<size_t>(std::max(2.0f, (most - kTitleHeight - kFooterHeight) / kRowHeight));
    const std::vector<std::string> rows = reviewRows(*this, room);
    const float height = kTitleHeight + kFooterHeight + kRowHeight * static_cast<float>(rows.size());

    engine::LayerColor* panel = engine::LayerColor::create(engine::Color4B(15, 25, 49, 240), width, height);
    panel->setName(kReviewPanelName);
    panel->setPosition(scene.visibleOrigin + engine::Vec2((scene.visibleSize.width - width) / 2, (scene.visibleSize.height - height) / 2));
    panel->addChild(panelLabel("Review", 16, width - 2 * kMargin, engine::Vec2(width / 2, height - kTitleHeight / 2)));
    float y = height - kTitleHeight - kRowHeight / 2;
    for (const std::string& row : rows) {
        engine::Label* label = panelLabel(row, 11, width - 2 * kMargin, engine::Vec2(width / 2, y));
        if (!reviewDone) label->setName(kReviewProgressName);
        panel->addChild(label);
        y -= kRowHeight;
    }
    auto* close = engine::ui::Button::create("btn_bg_img.png");
    close->setTitleFontName("fonts/Arial Bold.ttf");
    close->setTitleFontSize(12);
    close->setTitleColor(engine::Color3B::WHITE);
    close->setTitleText("Close");
    close->setName(kReviewCloseName);
    close->setScale(0.8f);
    close->setPosition(engine::Vec2(width / 2, kFooterHeight / 2));
    close->addTouchEventListener([this](engine::Ref* sender, gameScene::TouchType type) {
        if (type != gameScene::TouchType::ENDED) return;
        // The button goes with its panel inside its own handler: it lives until the frame ends.
        sender->retain();
        sender->autorelease();
        closeReview();
    });
    panel->addChild(close, 1);
    // Touches stop at the panel: the banner's buttons under it stay out of reach.
    auto* shield = engine::ui::Layout::create();
    shield->setContentSize(engine::Size(width, height));
    shield->setTouchEnabled(true);
    panel->addChild(shield, 0);
    scene.addChild(panel, kPanelZ);
}

void ComputerTableCoach::closeReview() {
    if (!scene.getChildByName(kReviewPanelName)) return;
    scene.removeChildByName(kReviewPanelName);
    if (scene.gameRunning) return;
    engine::Action* next = engine::Sequence::create(
        {engine::DelayTime::create(kRestartAfterClose), engine::CallFunc::create([this] { scene.restartGame(); })});
    next->setTag(gameScene::kTagLocalRestart);
    scene.runAction(next);
}
