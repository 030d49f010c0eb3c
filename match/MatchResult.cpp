// The result banner: from the end of a match until the next count-down it says who won and by
// how much, what the match did to the local player's chips, and offers a way out.
#include <algorithm>
#include <string>

#include "kit/Utilities.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "match/ComputerTableCoach.h"
#include "match/gameScene.h"

namespace {

constexpr int kBannerZ = 9;  // over the board and the panels, under the alerts
constexpr float kFullBannerHeight = 100;
constexpr float kLeastBannerHeight = 26;   // one row: the Leave button and a margin
constexpr float kTwoRowHeight = 44;        // from here the title has its own row
constexpr float kBannerMaxWidth = 300;
constexpr float kTextMargin = 8;
constexpr float kButtonGap = 6;   // between Rematch and Leave
constexpr float kStripHeight = 3;
constexpr float kBoardGap = 2;       // between the banner and the board's lowest line
constexpr float kBannerBottom = 32;  // above the advert banner along the bottom edge
constexpr const char* kDash = "\u2013";

std::string scoreText(int a, int b) { return std::to_string(a) + kDash + std::to_string(b); }

// A long name or a narrow screen shrinks the line to its width instead of spilling over.
engine::Label* bannerLabel(const std::string& text, float size, engine::Color3B colour, engine::Vec2 at, float width) {
    engine::Label* label = engine::Label::createWithTTF(text, "fonts/Arial Bold.ttf", size);
    label->setTextColor(engine::Color4B(colour.r, colour.g, colour.b, 255));
    label->setPosition(at);
    const float own = label->getContentSize().width;
    if (own > width) label->setScale(width / own);
    return label;
}

// Scales the button to at most `height` tall (and never above 0.8).
void fitButtonHeight(engine::ui::Button* button, float height) {
    const float own = button->getContentSize().height;
    button->setScale(own > 0 ? std::min(0.8f, height / own) : 0.8f);
}

}  // namespace

// Room enough: the title, the chips line and the Leave button each on a row of their own.
void gameScene::layOutFullBanner(engine::ui::Layout* banner, const MatchResult& result, engine::Color3B titleColour,
                                 engine::ui::Button* leave, engine::ui::Button* rematch) {
    const engine::Size size = banner->getContentSize();
    const float textWidth = size.width - 2 * kTextMargin;
    engine::Label* title = bannerLabel(result.title, 20, titleColour, engine::Vec2(size.width / 2, size.height - 26), textWidth);
    title->setName("resultTitle");
    banner->addChild(title, 1);
    engine::Label* chips = bannerLabel(result.chips, 12, engine::Color3B::WHITE, engine::Vec2(size.width / 2, size.height - 50), textWidth);
    chips->setName("resultChips");
    banner->addChild(chips, 1);
    fitButtonHeight(leave, 24);
    leave->setPosition(engine::Vec2(size.width / 2, 20));
    if (!rematch) return;
    fitButtonHeight(rematch, 24);
    const float leaveWidth = leave->getContentSize().width * leave->getScaleX();
    const float rematchWidth = rematch->getContentSize().width * rematch->getScaleX();
    leave->setPosition(engine::Vec2(size.width / 2 - (rematchWidth + kButtonGap) / 2, 20));
    rematch->setPosition(engine::Vec2(size.width / 2 + (leaveWidth + kButtonGap) / 2, 20));
}

// The band under the board: the Leave button at the right end, the texts beside it, the title
// over the chips line where the band holds two rows, else side by side.
void gameScene::layOutCompactBanner(engine::ui::Layout* banner, const MatchResult& result, engine::Color3B titleColour,
                                    engine::ui::Button* leave, engine::ui::Button* rematch) {
    const engine::Size size = banner->getContentSize();
    const float body = size.height - kStripHeight;
    fitButtonHeight(leave, std::min(24.0f, body - 4));
    const float leaveWidth = leave->getContentSize().width * leave->getScaleX();
    leave->setPosition(engine::Vec2(size.width - kTextMargin / 2 - leaveWidth / 2, body / 2));
    float buttonsWidth = leaveWidth;
    if (rematch) {  // left of Leave
        fitButtonHeight(rematch, std::min(24.0f, body - 4));
        const float rematchWidth = rematch->getContentSize().width * rematch->getScaleX();
        rematch->setPosition(engine::Vec2(leave->getPositionX() - leaveWidth / 2 - kButtonGap - rematchWidth / 2, body / 2));
        buttonsWidth += kButtonGap + rematchWidth;
    }
    const float textWidth = size.width - buttonsWidth - 2 * kTextMargin;
    const float textCentre = kTextMargin + textWidth / 2;
    engine::Label* title = nullptr;
    engine::Label* chips = nullptr;
    if (size.height >= kTwoRowHeight) {
        title = bannerLabel(result.title, 16, titleColour, engine::Vec2(textCentre, body * 0.68f), textWidth);
        chips = bannerLabel(result.chips, 10, engine::Color3B::WHITE, engine::Vec2(textCentre, body * 0.25f), textWidth);
    } else {
        const float titleWidth = 0.55f * textWidth;
        title = bannerLabel(result.title, 14, titleColour, engine::Vec2(kTextMargin + titleWidth / 2, body / 2), titleWidth);
        chips = bannerLabel(result.chips, 9, engine::Color3B::WHITE,
                            engine::Vec2(kTextMargin + titleWidth + (textWidth - titleWidth) / 2, body / 2),
                            textWidth - titleWidth - kTextMargin / 2);
    }
    title->setName("resultTitle");
    banner->addChild(title, 1);
    chips->setName("resultChips");
    banner->addChild(chips, 1);
}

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
    const engine::Rect place = resultBannerPlace();
    const float width = place.size.width;
    const float height = place.size.height;

    auto* banner = engine::ui::Layout::create();
    banner->setContentSize(engine::Size(width, height));
    banner->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    banner->setBackGroundColor(engine::Color3B(15, 25, 49));
    banner->setBackGroundColorOpacity(235);
    banner->setAnchorPoint(engine::Vec2(0.5f, 0));
    banner->setPosition(engine::Vec2(place.getMidX(), place.getMinY()));
    banner->setTouchEnabled(true);  // what lies under it takes no touch
    banner->setTag(kTagResultBanner);

    // A strip in the winner's colour ties the banner to the winner's lines, boxes and badge.
    auto* strip = engine::ui::Layout::create();
    strip->setContentSize(engine::Size(width, kStripHeight));
    strip->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    strip->setBackGroundColor(seatColour(isSeat(winner) ? winner : -1));
    strip->setPosition(engine::Vec2(0, height - kStripHeight));
    banner->addChild(strip);

    auto* leave = engine::ui::Button::create("btn_bg_img.png");
    leave->setTitleFontName("fonts/Arial Bold.ttf");
    leave->setTitleFontSize(12);
    leave->setTitleColor(engine::Color3B::WHITE);
    leave->setTitleText("Leave");
    leave->setName("resultLeave");
    leave->addTouchEventListener([this](engine::Ref*, TouchType type) {
        // The match is over, so leaving costs nothing and asks nothing.
        if (type == TouchType::ENDED) leaveMatch();
    });
    banner->addChild(leave, 1);

    // The second button: a rematch online, the review at the computer table.
    engine::ui::Button* rematch = rematchOffered(walkOver) ? makeRematchButton()
                                  : hasVirtualPlayer && coach ? coach->makeReviewButton()
                                                              : nullptr;
    if (rematch) banner->addChild(rematch, 1);

    const engine::Color3B titleColour = isSeat(winner) ? seatColour(winner) : engine::Color3B::WHITE;
    if (height >= kFullBannerHeight) {
        layOutFullBanner(banner, result, titleColour, leave, rematch);
    } else {
        layOutCompactBanner(banner, result, titleColour, leave, rematch);
    }

    addChild(banner, kBannerZ);
    banner->setScale(0.8f);
    banner->runAction(engine::ScaleTo::create(0.2f, 1));
}

// The band under the board, above the advert along the bottom edge: the finished board stays in
// sight, since it is what shows who won. The band spans the gap between the seat columns.
engine::Rect gameScene::resultBannerPlace() const {
    const float bottom = visibleOrigin.y + kBannerBottom;
    float top = bottom + kFullBannerHeight;
    if (boardLayout) {
        // The dots of the lowest row reach below the board's own box.
        float lowest = boardLayout->getWorldBoundingBox().getMinY();
        for (const engine::Node* child : boardLayout->getChildren())
            if (child->isVisible() && child->getTag() != kTagCountdown) lowest = std::min(lowest, child->getWorldBoundingBox().getMinY());
        top = std::min(top, convertToNodeSpace(engine::Vec2(0, lowest)).y - kBoardGap);
    }
    const float height = std::max(top - bottom, kLeastBannerHeight);
    const float width = std::min(kBannerMaxWidth, 0.7f * visibleSize.width);
    return {visibleOrigin.x + (visibleSize.width - width) / 2, std::max(visibleOrigin.y, top - height), width, height};
}

void gameScene::removeResultBanner() { removeChildByTag(kTagResultBanner); }
