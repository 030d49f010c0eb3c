// Playing a whole online game by taps: the seat on move taps the next free line, and every copy
// reports the next turn (or the end of the game) before the next tap. Everything is read from
// the copies' test events.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "BoardLines.h"
#include "Fleet.h"

namespace e2etest {

struct PlayResult {
    bool ended = false;        // the game ended on every copy
    int moves = 0;             // lines drawn by the driver's taps
    int winner = -1;           // the seat every copy named as the winner (-1: none, or they differ)
    std::string failure;       // what went wrong, for the test's message
};

// Plays until the game ends. `devices[i]` sits on seat i; a null entry is a seat this driver
// does not tap for (a system player, played by the device that asked for it). `onMove` runs
// after each line with the number of lines drawn so far.
PlayResult playWholeGame(const std::vector<Device*>& devices, Device* observer = nullptr,
                         const std::function<void(int)>& onMove = {});

// Waits on a copy for its next turn change or game end: the new seat index, -1 for the end,
// -2 when nothing came within the timeout.
int nextTurn(Device& device, std::chrono::milliseconds timeout);

// What a copy did, for a failure's message: its latest events and the end of its log.
std::string story(Device& d);

// Waits until a match has started on the copy and its fee went into the pot.
::testing::AssertionResult startedAndPaid(Device& d, int fee, std::chrono::milliseconds timeout = std::chrono::seconds(40));

// The copies in seat order, read from the match-started events they have already had; empty
// when two copies name the same seat or one names none.
std::vector<Device*> seatOrder(const std::vector<Device*>& copies);

// Two copies at one table: once both started and paid `fee`, they play the game out.
::testing::AssertionResult payAndPlayOut(Device& a, Device& b, int fee = 1000);

}  // namespace e2etest
