// One line per event on standard error. Lines written while a connection's requests are
// handled count against that connection's budget (a burst, then a few lines a second);
// what it is over is counted and told in one summary line.
#pragma once
#include <cstdint>

namespace gridlark::server {

void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void setLogQuiet(bool quiet);  // tests of the pure core keep their output clean

// Lines logged while one is alive are charged to `source` (a connection id).
class LogSource {
public:
    explicit LogSource(uint64_t source);
    ~LogSource();
    LogSource(const LogSource&) = delete;
    LogSource& operator=(const LogSource&) = delete;

private:
    uint64_t previous_;
};

void forgetLogSource(uint64_t source);  // the connection closed: its summary, if any, now
void flushLogSummaries();               // summaries of sources that went over their budget

}  // namespace gridlark::server
