// How a seat is told apart from the others: its colour (its lines, its boxes and the badge with
// its box count on its panel), the name shown for a guest, and a default picture of its own.
#include <array>
#include <cctype>
#include <string>

#include "match/gameScene.h"

namespace {

// Orange, sky blue, yellow and reddish purple: told apart with every common colour-vision
// deficiency (no red against green), and all light enough on the dark blue board.
constexpr std::array<engine::Color3B, gameScene::kMaxSeats> kSeatColours = {
    engine::Color3B(230, 159, 0), engine::Color3B(86, 180, 233), engine::Color3B(240, 228, 66),
    engine::Color3B(204, 121, 167)};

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
    for (int seat = 0; seat < static_cast<int>(seatPanels.size()) && seat < kMaxSeats; ++seat)
        if (gridlark::match::SeatPanel* panel = seatPanels[static_cast<size_t>(seat)])
            panel->showBoxCount(scores[static_cast<size_t>(seat)] - boxesStillToShow(seat), isSeat(seat), seatColour(seat));
}
