/*
 * Formats UTC times as text and puts the current one into trace lines.
 */
#include "roomclient/Timestamp.h"

#include <cstdio>

#include "engine/Clock.h"
#include "roomclient/NumberText.h"

namespace GridlarkGame {

namespace {

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + ItoA(v); }

}  // namespace

std::string formatUTCTimestamp(time_t seconds) {
    struct tm utc {};
    gmtime_r(&seconds, &utc);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. Second 0 gives
    // 1970-01-01T0:0:0.000Z.
    return ItoA(utc.tm_year + 1900) + "-" + twoDigits(utc.tm_mon + 1) + "-" + twoDigits(utc.tm_mday) +
           "T" + ItoA(utc.tm_hour) + ":" + ItoA(utc.tm_min) + ":" + ItoA(utc.tm_sec) + ".000Z";
}

std::string getODataUTCDateFilter() { return formatUTCTimestamp(engine::Clock::now()); }

void roomTrace(const std::string& message) {
    std::string line = "RoomClient:" + getODataUTCDateFilter() + ":" + message + "\n";
    // One write for the whole line, newline included.
    std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace GridlarkGame
