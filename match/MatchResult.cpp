// The result banner: from the end of a match until the next count-down it says who won and by
// how much, what the match did to the local player's chips, and offers a way out.
#include <algorithm>
#include <string>

#include "app/kit/Utilities.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "match/gameScene.h"

namespace {

constexpr int kBannerZ = 9;  // over the board and the panels, under the alerts
constexpr float kBannerHeight = 100;
constexpr float kBannerMaxWidth = 300;
constexpr float kTextMargin = 8;
constexpr float kBannerBottom = 32;  // above the advert banner along the bottom edge
constexpr const char* kDash = "\u2013";

std::string scoreText(int a, int b) { return std::to_string(a) + kDash + std::to_string(b); }

// A long name or a narrow screen shrinks the line to the banner's width instead of spilling over.
engine::Label* bannerLabel(const std::string& text, float size, engine::Color3B colour, engine::Vec2 at, float width) {
    engine::Label* label = engine::Label::createWithTTF(text, "fonts/Arial Bold.ttf", size);
    label->setTextColor(engine::Color4B(colour.r, colour.g, colour.b, 255));
    label->setPosition(at);
    const float own = label->getContentSize().width;
    if (own > width) label->setScale(width / own);
    return label;
}

}  // namespace

gameScene::MatchResult gameScene::matchResult(int winner, int potTaken, bool feePaid, bool walkOver) const {
    const int me = hasVirtualPlayer ? 1 : mySeatIndex;
    const int seats = std::min(static_cast<int>(players.size()), static_cast<int>(kMaxSeats));
    const int mine = me >= 0 && me < kMaxSeats ? scores[static_cast<size_t>(me)] : 0;
    int bestOther = 0;
    for (int seat = 0; seat < seats; ++seat)
        if (seat != me) bestOther = std::max(bestOther, scores[static_cast<size_t>(seat)]);

    MatchResult result;
    if (walkOver) {
        result.title = "You win: the others left";
    } else if (!isSeat(winner)) {
        result.title = "Draw";
    } else if (winner == me) {
        result.title = "You win " + scoreText(mine, bestOther);
    } else {
        result.title = seatDisplayName(winner) + " wins " + scoreText(scores[static_cast<size_t>(winner)], mine);
    }
    if (hasVirtualPlayer || !feePaid) {
        result.chips = hasVirtualPlayer ? "Free table: no chips won or lost" : "No chips at stake";
    } else if (winner == me) {
        result.chips = "+" + std::to_string(std::max(0, potTaken - entryFee)) + " chips";
    } else {
        result.chips = "-" + std::to_string(entryFee) + " chips";
    }
    return result;
}

void gameScene::showResultBanner(int winner, int potTaken, bool feePaid, bool walkOver) {
    removeResultBanner();
    updateSeatBoxCounts();
    const MatchResult result = matchResult(winner, potTaken, feePaid, walkOver);
    const float width = std::min(0.5f * visibleSize.width, kBannerMaxWidth);

    auto* banner = engine::ui::Layout::create();
    banner->setContentSize(engine::Size(width, kBannerHeight));
    banner->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    banner->setBackGroundColor(engine::Color3B(15, 25, 49));
    banner->setBackGroundColorOpacity(235);
    // Low on the screen, so its Leave button sits below the board, away from the lines a
    // player may still be tapping as the last box closes.
    banner->setAnchorPoint(engine::Vec2(0.5f, 0));
    banner->setPosition(visibleOrigin + engine::Vec2(visibleSize.width / 2, kBannerBottom));
    banner->setTouchEnabled(true);  // the finished board under it takes no touch
    banner->setTag(kTagResultBanner);

    // A strip in the winner's colour ties the banner to the winner's lines, boxes and badge.
    auto* strip = engine::ui::Layout::create();
    strip->setContentSize(engine::Size(width, 4));
    strip->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    strip->setBackGroundColor(seatColour(isSeat(winner) ? winner : -1));
    strip->setPosition(engine::Vec2(0, kBannerHeight - 4));
    banner->addChild(strip);

    const engine::Color3B white(255, 255, 255);
    engine::Label* title = bannerLabel(result.title, 20, isSeat(winner) ? seatColour(winner) : white,
                                       engine::Vec2(width / 2, kBannerHeight - 26), width - 2 * kTextMargin);
    title->setName("resultTitle");
    banner->addChild(title, 1);
    engine::Label* chips =
        bannerLabel(result.chips, 12, white, engine::Vec2(width / 2, kBannerHeight - 50), width - 2 * kTextMargin);
    chips->setName("resultChips");
    banner->addChild(chips, 1);

    auto* leave = engine::ui::Button::create("btn_bg_img.png");
    leave->setTitleFontName("fonts/Arial Bold.ttf");
    leave->setTitleFontSize(12);
    leave->setTitleColor(white);
    leave->setTitleText("Leave");
    leave->setName("resultLeave");
    leave->setScale(0.8f);
    leave->setPosition(engine::Vec2(width / 2, 20));
    leave->addTouchEventListener([this](engine::Ref*, TouchType type) {
        // The match is over, so leaving costs nothing and asks nothing.
        if (type == TouchType::ENDED) leaveMatch();
    });
    banner->addChild(leave, 1);

    addChild(banner, kBannerZ);
    banner->setScale(0.8f);
    banner->runAction(engine::ScaleTo::create(0.2f, 1));
}

void gameScene::removeResultBanner() { removeChildByTag(kTagResultBanner); }
