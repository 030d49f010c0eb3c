// The login timestamp and the trace line.
#pragma once

#include <ctime>
#include <string>

namespace GridlarkGame {

// Now, in UTC, as the server expects it: year-MM-DDTh:m:s.000Z (time fields unpadded).
std::string getODataUTCDateFilter();

// The same form for a given instant (seconds since the epoch).
std::string formatUTCTimestamp(time_t seconds);

// "RoomClient:" + timestamp + ":" + message, one line on standard output.
void roomTrace(const std::string& message);

}  // namespace GridlarkGame
