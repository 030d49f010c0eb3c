// The Expert's search job, shared by the turn flow (ExpertSeat.cpp) and the search itself
// (ExpertSearch.cpp on a thread, or the browser's worker).
#pragma once

#include <atomic>
#include <memory>

#include "board/ExpertPlayer.h"

class gameScene;

// Shared by the scene and its worker. The worker writes `lines` and the player; the main thread
// reads them only after the worker's post (the queue's lock orders the two).
struct ExpertSearchJob {
    std::unique_ptr<gridlark::board::ExpertPlayer> expert;  // made by the worker: its tables take a while
    std::atomic<gridlark::board::ExpertPlayer*> published{nullptr};  // the worker's player, for a cancel
    std::atomic<bool> cancelRequested{false};
    gridlark::board::Board searched;                        // the board the search began from
    gridlark::board::TurnLines lines;                       // the turn it found
    int turn = 0;                                 // which computer turn it belongs to
    bool ready = false;                           // main thread: the result has arrived
    gameScene* scene = nullptr;                   // main thread: null once the scene has left
};

