// What the computer table's coach may spend: a hint is shown within its second, a review asks
// about each of the player's positions in turn. Its searches run on an Expert player of its own,
// with a smaller table than the computer seat's. Plain constants, shared with its benchmark.
#pragma once

#include <chrono>

namespace gridlark::match {

inline constexpr std::chrono::milliseconds kHintBudget{950};    // the search's; the worker's hand-off adds a little
inline constexpr std::chrono::milliseconds kReviewBudget{300};  // per position asked about
inline constexpr int kCoachTableBits = 20;                       // 16 MiB: smaller trees than a seat's turn

}  // namespace gridlark::match
