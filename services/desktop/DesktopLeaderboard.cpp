// The leaderboard on a desktop: scores kept in a file in the data folder, one best score per
// player name, shown in a list that closes on a tap.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Log.h"
#include "services/desktop/DesktopConfig.h"
#include "services/desktop/DesktopServices.h"
#include "services/desktop/Overlay.h"

namespace services {
namespace {

// A person reads "Gridlark Leaderboard" where the board's id is "Gridlark_leaderboard".
std::string titleOf(const std::string& id) {
    std::string title;
    bool wordStart = true;
    for (char c : id) {
        if (c == '_') {
            title += ' ';
            wordStart = true;
            continue;
        }
        // The cast matters because toupper is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        title += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return title;
}

}  // namespace

std::string DesktopLeaderboard::file() const { return DesktopConfig::get().folder() + "leaderboard.txt"; }

void DesktopLeaderboard::signin() {
    signedIn_ = true;
    // The flag is set at once, but the listener hears of it 0.2 s later. It is looked up at
    // delivery, so one attached or removed in between is respected.
    deliverLater(this, "status", 0.2f, [this] {
        if (listener_) listener_->onConnectionStatusChanged(1000);
    });
}

// Rereads the file on each call; a missing file gives an empty map, and a name that occurs twice
// keeps its last line.
std::map<std::string, long long> DesktopLeaderboard::scores() const {
    std::map<std::string, long long> out;
    std::ifstream in(file());
    std::string line;
    while (std::getline(in, line)) {
        // Splitting at the last tab lets a name contain tabs itself, since the score after it is a
        // plain number.
        auto tab = line.rfind('\t');
        if (tab == std::string::npos) continue;
        out[line.substr(0, tab)] = std::atoll(line.c_str() + tab + 1);
    }
    return out;
}

void DesktopLeaderboard::submitScore(const std::string& leaderboard, long long score) {
    if (!signedIn_) {
        engine::log("leaderboard: not signed in; score %lld not submitted", score);
        return;
    }
    // The desktop has one player per data folder; the board keeps the latest chips count.
    auto all = scores();
    all["You"] = score;
    // Truncating empties the file, so the old scores must have been read before this point; the
    // other names are then written back unchanged.
    std::ofstream out(file(), std::ios::trunc);
    for (auto& [name, s] : all) out << name << '\t' << s << '\n';
    // A second submission before this fires replaces it under the same key, so the listener hears
    // just the later score.
    deliverLater(this, "submitted", 0.1f, [this, leaderboard, score] {
        if (listener_) listener_->onScoreSubmitted(leaderboard, score);
    });
}

// Rows follow the map's order, by name and not by score, and stop after count. The time and
// collection arguments don't filter anything; they are handed back to the listener.
void DesktopLeaderboard::getPlayerCenteredScores(const std::string& leaderboard, int time, int collection, int count) {
    auto all = scores();
    std::ostringstream json;
    json << "[";
    int n = 0;
    for (auto& [name, s] : all) {
        if (n >= count) break;
        // n is still 0 for the first row, so the comma goes only between rows.
        json << (n++ ? "," : "") << "{\"name\":\"" << name << "\",\"score\":" << s << "}";
    }
    json << "]";
    std::string text = json.str();
    deliverLater(this, "centered", 0.2f, [this, leaderboard, time, collection, text] {
        if (listener_) listener_->onPlayerCenteredScores(leaderboard, time, collection, text);
    });
}

void DesktopLeaderboard::showAllLeaderboards() {
    if (overlay_) return;
    auto all = scores();
    std::vector<std::pair<std::string, long long>> rows(all.begin(), all.end());
    // Highest score first; equal scores may come out in either order.
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.second > b.second; });
    std::vector<std::string> lines;
    int rank = 0;
    for (auto& [name, s] : rows) {
        if (++rank > 8) break;
        lines.push_back(std::to_string(rank) + ".  " + name + "   " + std::to_string(s) + " chips");
    }
    if (lines.empty()) lines.push_back("No scores yet: play an online table!");
    lines.push_back("Tap to close");
    // Both the panel and the overlay host receive this callback, so the null check makes a second
    // call do nothing.
    auto close = [this] {
        if (!overlay_) return;
        OverlayHost::get().hide(overlay_);
        overlay_->release();
        overlay_ = nullptr;
    };
    auto* panel = makePanel(titleOf(kName), lines, {}, close);
    panel->setName("leaderboard");
    // This reference keeps the panel alive while overlay_ points to it; closing or resetting hides
    // the panel first and then releases it.
    panel->retain();
    overlay_ = panel;
    OverlayHost::get().show(panel, 19500, close);
}

// Cancels the pending callbacks, which capture this object, and closes the list without telling
// the listener. The score file stays, so a later sign-in finds the same scores.
void DesktopLeaderboard::reset() {
    cancelDelivery(this, "status");
    cancelDelivery(this, "submitted");
    cancelDelivery(this, "centered");
    if (overlay_) {
        OverlayHost::get().hide(overlay_);
        overlay_->release();
        overlay_ = nullptr;
    }
    listener_ = nullptr;
    signedIn_ = false;
}

}  // namespace services
