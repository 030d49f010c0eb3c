// The result of a finished match for the local seat, and the banner that shows it (a child view,
// match/ResultBanner.h) from the end of a match until the next count-down.
#include <algorithm>
#include <string>

#include "engine/ui/Button.h"
#include "match/ComputerTableCoach.h"
#include "match/ResultBanner.h"
#include "match/gameScene.h"

using gridlark::match::ResultBanner;

namespace {

constexpr int kBannerZ = 9;  // over the board and the panels, under the alerts
constexpr float kBoardGap = 2;       // between the banner and the board's lowest line
constexpr float kBannerBottom = 32;  // above the advert banner along the bottom edge

}  // namespace

gameScene::MatchResult gameScene::matchResult(int winner, int potTaken, bool feePaid, bool walkOver) const {
    gridlark::match::ResultFacts facts;
    facts.me = hasVirtualPlayer ? 1 : mySeatIndex;
    facts.winner = winner;
    facts.scores.assign(scores.begin(), scores.end());
    const int seats = std::min(static_cast<int>(players.size()), static_cast<int>(kMaxSeats));
    for (int seat = 0; seat < seats; ++seat) facts.names.push_back(seatDisplayName(seat));
    facts.freeTable = hasVirtualPlayer;
    facts.feePaid = feePaid;
    facts.fee = entryFee;
    facts.potTaken = potTaken;
    facts.walkOver = walkOver;
    return gridlark::match::resultText(facts);
}

void gameScene::showResultBanner(int winner, int potTaken, bool feePaid, bool walkOver) {
    removeResultBanner();
    updateSeatBoxCounts();
    const engine::Rect place = resultBannerPlace();
    const engine::Color3B colour = seatColour(isSeat(winner) ? winner : -1);
    const ResultBanner::Look look{colour, isSeat(winner) ? colour : engine::Color3B::WHITE};
    // The second button: a rematch online, the review at the computer table.
    engine::ui::Button* second = rematchOffered(walkOver) ? makeRematchButton()
                                 : hasVirtualPlayer && coach ? coach->makeReviewButton()
                                                             : nullptr;
    // The match is over, so leaving costs nothing and asks nothing.
    auto* banner = ResultBanner::create(place.size, matchResult(winner, potTaken, feePaid, walkOver), look,
                                        [this] { leaveMatch(); }, second);
    banner->setPosition(engine::Vec2(place.getMidX(), place.getMinY()));
    addChild(banner, kBannerZ);
    banner->popIn();
}

// The band under the board, above the advert along the bottom edge: the finished board stays in
// sight, since it is what shows who won. The band spans the gap between the seat columns.
engine::Rect gameScene::resultBannerPlace() const {
    const float bottom = visibleOrigin.y + kBannerBottom;
    float top = bottom + ResultBanner::kFullHeight;
    if (boardLayout) {
        // The dots of the lowest row reach below the board's own box.
        float lowest = boardLayout->getWorldBoundingBox().getMinY();
        for (const engine::Node* child : boardLayout->getChildren())
            if (child->isVisible() && child->getTag() != kTagCountdown) lowest = std::min(lowest, child->getWorldBoundingBox().getMinY());
        top = std::min(top, convertToNodeSpace(engine::Vec2(0, lowest)).y - kBoardGap);
    }
    const float height = std::max(top - bottom, ResultBanner::kLeastHeight);
    const float width = std::min(ResultBanner::kMaxWidth, 0.7f * visibleSize.width);
    return {visibleOrigin.x + (visibleSize.width - width) / 2, std::max(visibleOrigin.y, top - height), width, height};
}

void gameScene::removeResultBanner() { removeChildByTag(ResultBanner::kTag); }
