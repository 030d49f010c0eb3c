#include "MatchPlay.h"

#include <cstdlib>
#include <map>
#include <regex>
#include <set>

namespace e2e {

std::vector<std::string> allLines() {
    std::vector<std::string> lines;
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c < 7; ++c) lines.push_back("H-" + std::to_string(r) + "-" + std::to_string(c));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c <= 7; ++c) lines.push_back("V-" + std::to_string(r) + "-" + std::to_string(c));
    return lines;
}

int nextTurn(Device& device, std::chrono::milliseconds timeout) {
    static const std::string turn = "Turn Index \n\n ";
    static const std::string winner = "\nwinner\n";
    const int which = device.waitForAnyLog({turn, winner}, timeout);
    if (which < 0) return -2;
    if (which == 1) return -1;
    device.pump(std::chrono::milliseconds(0));
    const std::string& log = device.log();
    return std::atoi(log.c_str() + device.logCursor());
}

namespace {

// Lines a system player drew show on the device that plays it as an echo already on the board
// ("move H-1-2 of another seat is already on the board"); collect them from what each copy
// logged since last time.
void collectRefusedLines(const std::vector<Device*>& everyone, std::map<Device*, size_t>& scanned,
                         std::set<std::string>& drawn) {
    static const std::regex refused("move ([HV]-[0-9]+-[0-9]+) of another seat is already on the board");
    for (Device* d : everyone) {
        const std::string& log = d->log();
        const size_t from = std::min(scanned[d], log.size());
        const size_t to = std::max(from, std::min(d->logCursor(), log.size()));
        for (auto it = std::sregex_iterator(log.begin() + static_cast<long>(from), log.begin() + static_cast<long>(to),
                                            refused);
             it != std::sregex_iterator(); ++it)
            drawn.insert((*it)[1].str());
        scanned[d] = to;
    }
}

}  // namespace

PlayResult playWholeGame(const std::vector<Device*>& devices, Device* observer,
                         const std::function<void(int)>& onMove) {
    PlayResult result;
    const std::vector<std::string> lines = allLines();
    std::set<std::string> drawn;
    std::map<Device*, size_t> scanned;
    int seat = 0;  // seat 0 opens every game
    std::vector<Device*> everyone;
    for (Device* d : devices)
        if (d) everyone.push_back(d);
    if (observer) everyone.push_back(observer);
    for (Device* d : everyone) scanned[d] = d->logCursor();
    for (int round = 0; round < 400; ++round) {
        if (seat < 0 || static_cast<size_t>(seat) >= devices.size()) {
            result.failure = "turn went to seat " + std::to_string(seat);
            return result;
        }
        const auto start = Clock::now();
        Device* mover = devices[static_cast<size_t>(seat)];
        std::string line;
        for (const std::string& l : lines)
            if (!drawn.count(l)) {
                line = l;
                break;
            }
        if (mover && !line.empty()) mover->tap(line);
        int announced = -2;
        for (Device* d : everyone) {
            const int t = nextTurn(*d, 30s);
            if (t == -2) {
                result.failure = "no turn change within 30 s after " + std::to_string(result.moves) + " lines";
                return result;
            }
            announced = t;
        }
        // A turn that ran out comes after the turn time; a tap answered within it drew its line.
        if (mover && !line.empty() && Clock::now() - start < 4s) {
            drawn.insert(line);
            ++result.moves;
            if (onMove) onMove(result.moves);
        }
        collectRefusedLines(everyone, scanned, drawn);
        if (announced == -1) {
            result.ended = true;
            return result;
        }
        seat = announced;
    }
    result.failure = "the game did not end in 400 turns";
    return result;
}

}  // namespace e2e
