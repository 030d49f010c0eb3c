// One line per event on standard error, each with a UTC time stamp and a level: as text
// ("2027-01-02T15:04:05.123Z info gridlark-server: ...") or as one JSON object a line
// ({"time":...,"level":...,"program":...,"msg":...}) for a log store. Lines written while a connection's requests are
// handled count against that connection's budget and against the budget of the address it
// came from (a burst, then a few lines a second): a client that reconnects starts a fresh
// connection budget but not a fresh address budget. What a budget is over is counted and
// told in one summary line. Control bytes in a line are written as \xNN, so text a client
// sent can neither start a line of its own nor reach a terminal as an escape sequence.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace gridlark::server {

enum class LogLevel { Info, Warn, Error };
enum class LogFormat { Text, Json };

void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));  // at Info
void logWarn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));  // something failed; the service goes on
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));  // the program cannot go on
void setLogFormat(LogFormat format);
// "text" or "json"; nothing for anything else.
std::optional<LogFormat> parseLogFormat(const std::string& name);
void setLogQuiet(bool quiet);  // tests of the pure core keep their output clean
void setLogName(const char* program);  // the prefix of every line (default gridlark-server)
// Lines a second one address may cause after a burst of kAddressBurstSeconds worth; 0: no
// address budget (the connection budget still holds).
void setAddressLogRate(double linesPerSecond);
constexpr double kAddressBurstSeconds = 20.0;

// Lines logged while one is alive are charged to connection `conn` (0: none) and to
// `address` (empty: none).
class LogSource {
public:
    LogSource(uint64_t conn, std::string address);
    ~LogSource();
    LogSource(const LogSource&) = delete;
    LogSource& operator=(const LogSource&) = delete;

private:
    std::string address_;
    uint64_t previousConn_;
    const std::string* previousAddress_;
};

// A connection from the source's address closed unlogged (over its accept rate); the
// address's summary tells how many.
void countRefusedConnection();
void forgetLogSource(uint64_t conn);  // the connection closed: its summary, if any, now
void flushLogSummaries();             // summaries of budgets that went over, at most once a second

// The line as it is written: control bytes, DEL and the backslash as \xNN.
std::string escapeLogText(const char* text);
// One whole line (with its line end) as it goes out; `unixMillis` is the wall clock.
std::string formatLogLine(LogFormat format, LogLevel level, const char* program, const char* text,
                          int64_t unixMillis);

}  // namespace gridlark::server
