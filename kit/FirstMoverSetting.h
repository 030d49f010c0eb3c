// Who moves first at the computer table: a stored setting (SettingsKeys::firstmover) the menu
// writes and the match scene reads. The computer unless the player chose otherwise; "alternate"
// hands the first move to the other side each match, remembered across starts
// (SettingsKeys::lastfirstseat). An unknown stored value reads as the computer.
#pragma once

#include "kit/SettingsKeys.h"
#include "kit/StorageWrapper.h"

enum class FirstMover { Computer, Player, Alternate };

inline FirstMover readFirstMover(StorageWrapper& storage) {
    const std::string stored = storage.get(SettingsKeys::firstmover);
    if (stored == "player") return FirstMover::Player;
    if (stored == "alternate") return FirstMover::Alternate;
    return FirstMover::Computer;
}

inline void storeFirstMover(StorageWrapper& storage, FirstMover who) {
    storage.set(SettingsKeys::firstmover, who == FirstMover::Player      ? "player"
                                          : who == FirstMover::Alternate ? "alternate"
                                                                         : "computer");
}

inline FirstMover nextFirstMoverChoice(FirstMover who) {
    return who == FirstMover::Computer ? FirstMover::Player
           : who == FirstMover::Player ? FirstMover::Alternate
                                       : FirstMover::Computer;
}

// What the menu's button shows.
inline const char* firstMoverTitle(FirstMover who) {
    return who == FirstMover::Player ? "FIRST: YOU" : who == FirstMover::Alternate ? "FIRST: TAKE TURNS" : "FIRST: COMPUTER";
}

// The seat that opens the next match, given the two seats; the alternate choice records it.
inline int takeFirstSeat(StorageWrapper& storage, int computerSeat, int playerSeat) {
    switch (readFirstMover(storage)) {
    case FirstMover::Player: return playerSeat;
    case FirstMover::Computer: return computerSeat;
    case FirstMover::Alternate: break;
    }
    // The seat that did not open the last match; the computer opens the first one.
    const int last = storage.get(SettingsKeys::lastfirstseat);
    const int seat = last == computerSeat ? playerSeat : computerSeat;
    storage.set(SettingsKeys::lastfirstseat, seat);
    return seat;
}
