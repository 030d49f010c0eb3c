// How a seat is told apart from the others: its colour (its lines, its boxes and the badge with
// its box count on its panel), the name shown for a guest, and a default picture of its own.
#include <array>
#include <cctype>
#include <string>

#include "engine/Label.h"
#include "engine/ui/Layout.h"
#include "match/gameScene.h"

namespace {

// Orange, sky blue, yellow and reddish purple: told apart with every common colour-vision
// deficiency (no red against green), and all light enough on the dark blue board.
constexpr std::array<engine::Color3B, gameScene::kMaxSeats> kSeatColours = {
    engine::Color3B(230, 159, 0), engine::Color3B(86, 180, 233), engine::Color3B(240, 228, 66),
    engine::Color3B(204, 121, 167)};

constexpr float kBadgeWidth = 18;
constexpr float kBadgeHeight = 12;
constexpr float kBadgeFontSize = 9;
constexpr const char* kBadgeName = "boxCount";
// Characters of the account id after "Guest ": short enough for the name plate of a seat.
constexpr size_t kGuestTagLength = 2;

}  // namespace

engine::Color3B gameScene::seatColour(int seat) {
    if (seat < 0 || seat >= kMaxSeats) return engine::Color3B(255, 255, 255);
    return kSeatColours[static_cast<size_t>(seat)];
}

std::string gameScene::guestDisplayName(const std::string& name, const std::string& accountId) {
    if (!name.empty() && name != "Guest") return name;
    // Every guest signs in as "Guest": the end of the account id tells them apart, the same on
    // every device in the room (two characters: the seat's name plate holds no more).
    std::string tag;
    for (auto it = accountId.rbegin(); it != accountId.rend() && tag.size() < kGuestTagLength; ++it)
        if (std::isalnum(static_cast<unsigned char>(*it))) tag.insert(tag.begin(), static_cast<char>(std::toupper(*it)));
    return tag.empty() ? "Guest" : "Guest " + tag;
}

std::string gameScene::seatDisplayName(int seat) const {
    if (!isSeat(seat)) return "";
    const Player_C& p = players[static_cast<size_t>(seat)];
    return guestDisplayName(p.name, p.accountId);
}

std::string gameScene::defaultPictureForSeat(const std::string& picture, const std::string& socialId, int seat) {
    // The login's default picture is the same silhouette for every guest; a seat of its own
    // gets one of the players' pictures by its place, so no two seats in a room share it.
    const bool social = !socialId.empty() && socialId != "0";
    if (social || (picture != "avtar.png" && !picture.empty())) return picture;
    if (seat < 0 || seat >= kMaxSeats) return picture;
    return "gamePlayer" + std::to_string(seat + 2) + ".png";
}

void gameScene::updateSeatBoxCounts() {
    for (int seat = 0; seat < static_cast<int>(seatPanels.size()) && seat < kMaxSeats; ++seat) {
        engine::ui::Layout* panel = seatPanels[static_cast<size_t>(seat)];
        if (!panel) continue;
        auto* badge = dynamic_cast<engine::ui::Layout*>(panel->getChildByName(kBadgeName));
        if (!badge) {
            badge = engine::ui::Layout::create();
            badge->setName(kBadgeName);
            badge->setContentSize(engine::Size(kBadgeWidth, kBadgeHeight));
            badge->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
            badge->setBackGroundColor(seatColour(seat));
            // Inside the panel's top right corner, just under the name bar.
            const engine::Size size = panel->getContentSize();
            badge->setPosition(engine::Vec2(size.width - kBadgeWidth, 0.84f * size.height - kBadgeHeight - 1));
            engine::Label* count = engine::Label::createWithTTF("0", "fonts/Arial Bold.ttf", kBadgeFontSize);
            count->setTextColor(engine::Color4B(20, 20, 40, 255));
            count->setPosition(engine::Vec2(kBadgeWidth / 2, kBadgeHeight / 2));
            count->setName("boxCountText");
            badge->addChild(count);
            panel->addChild(badge, 4);
        }
        badge->setVisible(isSeat(seat));
        if (auto* count = dynamic_cast<engine::Label*>(badge->getChildByName("boxCountText")))
            count->setString(std::to_string(scores[static_cast<size_t>(seat)]));
    }
}
