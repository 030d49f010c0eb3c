#include "MatchPlay.h"

#include <chrono>
#include <set>

#include "match/MatchEvents.h"

namespace e2etest {

using namespace std::chrono_literals;

namespace events = gridlark::events;

std::string story(Device& d) {
    const std::string& log = d.log();
    constexpr size_t kTail = 4000;
    return "events:\n" + d.events().describe() + "log:\n" + (log.size() > kTail ? log.substr(log.size() - kTail) : log);
}

::testing::AssertionResult startedAndPaid(Device& d, int fee, std::chrono::milliseconds timeout) {
    if (!d.waitForEvent(events::kMatchStarted, timeout, {{"online", "1"}}))
        return ::testing::AssertionFailure() << "no match started\n" << story(d);
    if (!d.waitForEvent(events::kFeePaid, std::chrono::seconds(5), {{"amount", std::to_string(fee)}}))
        return ::testing::AssertionFailure() << "no fee of " << fee << " paid\n" << story(d);
    return ::testing::AssertionSuccess();
}

std::vector<Device*> seatOrder(const std::vector<Device*>& copies) {
    std::vector<Device*> ordered(copies.size(), nullptr);
    for (Device* d : copies) {
        // Later match-started events overwrite earlier ones, so after several games the newest
        // seat counts. Two copies that report seats 1 and 0 come back swapped.
        int seat = -1;
        for (const Event& e : d->events().all())
            if (e.name == events::kMatchStarted) seat = e.number("seat");
        if (seat < 0 || static_cast<size_t>(seat) >= ordered.size() || ordered[static_cast<size_t>(seat)]) return {};
        ordered[static_cast<size_t>(seat)] = d;
    }
    return ordered;
}

int nextTurn(Device& device, std::chrono::milliseconds timeout) {
    const std::optional<Event> e = device.events().waitForAny({events::kTurnStarted, events::kGameOver}, timeout);
    if (!e) return -2;
    if (e->name == events::kGameOver) return -1;
    return e->number("seat", -2);
}

namespace {

// Every line the room server reported to any copy since the last look: the driver's own and
// those a system player drew.
void collectDrawnLines(const std::vector<Device*>& everyone, std::vector<size_t>& scanned, std::set<std::string>& drawn) {
    for (size_t i = 0; i < everyone.size(); ++i) {
        const std::vector<Event>& all = everyone[i]->events().all();
        // scanned[i] is kept between calls, so each event is looked at once; the set absorbs a
        // line that several copies report.
        for (; scanned[i] < all.size(); ++scanned[i])
            if (all[scanned[i]].name == events::kMoveApplied) drawn.insert(all[scanned[i]].text("line"));
    }
}

// The winner every copy's last game-over names, or -1 when they differ.
int agreedWinner(const std::vector<Device*>& everyone) {
    // -2 means that no copy has been asked yet. Winners 1 and 1 give 1, while 1 and 0 give -1, as
    // does a copy without a game-over event.
    int winner = -2;
    for (Device* d : everyone) {
        const std::vector<Event>& all = d->events().all();
        int named = -1;
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->name == events::kGameOver) {
                named = it->number("winner", -1);
                break;
            }
        if (winner != -2 && named != winner) return -1;
        winner = named;
    }
    return winner < 0 ? -1 : winner;
}

}  // namespace

PlayResult playWholeGame(const std::vector<Device*>& devices, Device* observer,
                         const std::function<void(int)>& onMove) {
    PlayResult result;
    const std::vector<std::string> lines = commontest::boardLineNames();
    std::set<std::string> drawn;
    int seat = 0;  // seat 0 opens every game
    std::vector<Device*> everyone;
    for (Device* d : devices)
        if (d) everyone.push_back(d);
    if (observer) everyone.push_back(observer);
    std::vector<size_t> scanned;
    for (Device* d : everyone) scanned.push_back(d->events().cursor());
    for (int round = 0; round < 400; ++round) {
        if (seat < 0 || static_cast<size_t>(seat) >= devices.size()) {
            result.failure = "turn went to seat " + std::to_string(seat);
            return result;
        }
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
                result.failure = "no turn change within 30 s after " + std::to_string(result.moves) + " lines; events:\n" +
                                 d->events().describe();
                return result;
            }
            announced = t;
        }
        // A line a copy reports comes before the turn change it caused.
        collectDrawnLines(everyone, scanned, drawn);
        if (mover && !line.empty() && drawn.count(line)) {
            ++result.moves;
            if (onMove) onMove(result.moves);
        }
        if (announced == -1) {
            result.ended = true;
            result.winner = agreedWinner(everyone);
            return result;
        }
        seat = announced;
    }
    result.failure = "the game did not end in 400 turns";
    return result;
}

::testing::AssertionResult payAndPlayOut(Device& a, Device& b, int fee) {
    for (Device* d : {&a, &b})
        if (::testing::AssertionResult paid = startedAndPaid(*d, fee); !paid) return paid;
    std::vector<Device*> seats = seatOrder({&a, &b});
    if (seats.size() != 2 || !seats[0] || !seats[1])
        return ::testing::AssertionFailure() << "the copies do not hold the two seats\n" << story(a) << story(b);
    PlayResult played = playWholeGame(seats);
    if (!played.ended) return ::testing::AssertionFailure() << played.failure;
    return ::testing::AssertionSuccess();
}

}  // namespace e2etest
