#include "server/log.h"

#include "server/utf8.h"
#include "server/conn_id.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <unordered_map>

namespace gridlark::server {

namespace {
using LogClock = std::chrono::steady_clock;

struct Rate {
    double burst;
    double perSecond;
};

constexpr Rate kConnectionRate{20.0, 5.0};
Rate gAddressRate{10.0 * kAddressBurstSeconds, 10.0};

struct Budget {
    explicit Budget(const Rate& r) : lines(r.burst) {}
    double lines;
    LogClock::time_point refilled = LogClock::now();
    uint64_t held = 0;     // lines not written since the last summary
    uint64_t refused = 0;  // of an address: connections closed unlogged since then
};

struct ConnectionBudget {
    Budget budget{kConnectionRate};
    std::string address;  // whose budget its summary draws on
};

std::atomic<bool> gQuiet{false};  // read by the writer and cluster threads too
const char* gName = "gridlark-server";
std::atomic<LogFormat> gFormat{LogFormat::Text};
// Only the loop thread charges lines; the writer and cluster threads log with no source and
// never touch the budgets.
thread_local uint64_t gConn = 0;                     // 0: no connection
thread_local const std::string* gAddress = nullptr;  // null or empty: no address
std::unordered_map<uint64_t, ConnectionBudget> gConnections;
std::unordered_map<std::string, Budget> gAddresses;
LogClock::time_point gLastFlush{};

int64_t unixMillisNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void write(LogLevel level, const char* line) {
    // One call per line: stdio locks the stream, so lines of several threads never interleave.
    std::fputs(formatLogLine(gFormat, level, gName, line, unixMillisNow()).c_str(), stderr);
}

void write(const char* line) { write(LogLevel::Info, line); }

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Warn: return "warn";
        case LogLevel::Error: return "error";
        case LogLevel::Info: break;
    }
    return "info";
}

std::string utcStamp(int64_t unixMillis) {
    std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(unixMillis % 1000));
    return text;
}

size_t utf8Length(unsigned char lead) {
    if (lead >= 0xf0) return 4;
    if (lead >= 0xe0) return 3;
    if (lead >= 0xc0) return 2;
    return 1;
}

// A JSON string of already escaped text (no controls, no backslash left): quotes are escaped,
// and a byte that starts no well-formed UTF-8 character is written as \xNN as in the text
// form, so a log store that wants UTF-8 never gets a stray byte.
std::string jsonText(const std::string& escaped) {
    std::string out = "\"";
    for (size_t i = 0; i < escaped.size();) {
        unsigned char c = static_cast<unsigned char>(escaped[i]);
        size_t n = utf8Length(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x80 || (i + n <= escaped.size() && validUtf8(std::string_view(escaped).substr(i, n)))) {
            out.append(escaped, i, c < 0x80 ? 1 : n);
            i += c < 0x80 ? 1 : n;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\\\x%02x", c);
            out += hex;
            ++i;
        }
    }
    return out + "\"";
}

void writeFormatted(LogLevel level, const char* fmt, va_list args) {
    char line[512];
    vsnprintf(line, sizeof line, fmt, args);
    write(level, line);
}

void refill(Budget& b, const Rate& r, LogClock::time_point now) {
    double elapsed = std::chrono::duration<double>(now - b.refilled).count();
    b.refilled = now;
    b.lines = std::min(r.burst, b.lines + elapsed * r.perSecond);
}

bool addressLimited(const std::string* address) {
    return address && !address->empty() && gAddressRate.perSecond > 0;
}

Budget* addressBudget(const std::string* address, LogClock::time_point now) {
    if (!addressLimited(address)) return nullptr;
    Budget& b = gAddresses.try_emplace(*address, gAddressRate).first->second;
    refill(b, gAddressRate, now);
    return &b;
}

// Spends one line of every budget in play, or counts it as held by the first that is empty
// (the address first: one connection of a flood need not tell what its address already does).
bool mayWrite(LogClock::time_point now) {
    Budget* address = addressBudget(gAddress, now);
    Budget* conn = nullptr;
    if (gConn != 0) {
        ConnectionBudget& cb = gConnections[gConn];
        if (cb.address.empty() && gAddress) cb.address = *gAddress;
        refill(cb.budget, kConnectionRate, now);
        conn = &cb.budget;
    }
    if (address && address->lines < 1.0) {
        ++address->held;
        return false;
    }
    if (conn && conn->lines < 1.0) {
        ++conn->held;
        return false;
    }
    if (address) address->lines -= 1.0;
    if (conn) conn->lines -= 1.0;
    return true;
}

void heldLine(const char* who, const std::string& name, uint64_t held) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %s: %llu more log lines held back (over its log budget)", who,
                  name.c_str(), (unsigned long long)held);
    write(line);
}

// A connection's summary is a line its address caused: when the address is out of lines
// too, the address's own summary counts them.
void summarise(uint64_t conn, ConnectionBudget& cb, LogClock::time_point now) {
    if (cb.budget.held == 0) return;
    Budget* address = addressBudget(&cb.address, now);
    if (address && address->lines < 1.0) {
        address->held += cb.budget.held;
    } else {
        if (address) address->lines -= 1.0;
        heldLine("conn", std::to_string(connNumber(conn)), cb.budget.held);
    }
    cb.budget.held = 0;
}

void summarise(const std::string& address, Budget& b) {
    if (b.held > 0) heldLine("address", address, b.held);
    if (b.refused > 0) {
        char line[160];
        std::snprintf(line, sizeof line, "address %s: %llu connections closed unlogged (over its accept rate)",
                      address.c_str(), (unsigned long long)b.refused);
        write(line);
    }
    b.held = b.refused = 0;
}
}  // namespace

std::string escapeLogText(const char* text) {
    std::string out;
    auto escape = [&out](unsigned char c) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    };
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // The C1 controls in UTF-8 (U+0080..U+009F, bytes C2 80..C2 9F): some terminals obey them.
        const unsigned char next = static_cast<unsigned char>(p[1]);
        if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            escape(c);
            escape(next);
            ++p;
            continue;
        }
        if (c >= 0x20 && c != 0x7f && c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        escape(c);
    }
    return out;
}

std::string formatLogLine(LogFormat format, LogLevel level, const char* program, const char* text,
                          int64_t unixMillis) {
    std::string escaped = escapeLogText(text);
    if (format == LogFormat::Json)
        return "{\"time\":\"" + utcStamp(unixMillis) + "\",\"level\":\"" + levelName(level) + "\",\"program\":" +
               jsonText(program) + ",\"msg\":" + jsonText(escaped) + "}\n";
    return utcStamp(unixMillis) + " " + levelName(level) + " " + program + ": " + escaped + "\n";
}

std::optional<LogFormat> parseLogFormat(const std::string& name) {
    if (name == "text") return LogFormat::Text;
    if (name == "json") return LogFormat::Json;
    return std::nullopt;
}

void setLogFormat(LogFormat format) { gFormat = format; }
void setLogQuiet(bool quiet) { gQuiet = quiet; }
void setLogName(const char* program) { gName = program; }
void setAddressLogRate(double linesPerSecond) {
    gAddressRate = {linesPerSecond * kAddressBurstSeconds, linesPerSecond};
}

namespace {
// Within the budgets of the connection and the address the line is written for.
void writeBudgeted(LogLevel level, const char* fmt, va_list args) {
    if (gQuiet) return;
    if ((gConn != 0 || addressLimited(gAddress)) && !mayWrite(LogClock::now())) return;
    writeFormatted(level, fmt, args);
}
}  // namespace

void logLine(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writeBudgeted(LogLevel::Info, fmt, args);
    va_end(args);
}

void logWarn(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writeBudgeted(LogLevel::Warn, fmt, args);
    va_end(args);
}

// Written even when quiet: the program stops after it.
void logError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writeFormatted(LogLevel::Error, fmt, args);
    va_end(args);
}

LogSource::LogSource(uint64_t conn, std::string address)
    : address_(std::move(address)), previousConn_(gConn), previousAddress_(gAddress) {
    gConn = conn;
    gAddress = &address_;
}

LogSource::~LogSource() {
    gConn = previousConn_;
    gAddress = previousAddress_;
}

void countRefusedConnection() {
    if (!gAddress || gAddress->empty()) return;
    ++gAddresses.try_emplace(*gAddress, gAddressRate).first->second.refused;
}

void forgetLogSource(uint64_t conn) {
    auto it = gConnections.find(conn);
    if (it == gConnections.end()) return;
    if (!gQuiet) summarise(conn, it->second, LogClock::now());
    gConnections.erase(it);
}

void flushLogSummaries() {
    LogClock::time_point now = LogClock::now();
    if (now - gLastFlush < std::chrono::seconds(1)) return;
    gLastFlush = now;
    // A full budget says nothing a new one would not: keep only the busy ones.
    for (auto it = gConnections.begin(); it != gConnections.end();) {
        if (!gQuiet) summarise(it->first, it->second, now);
        refill(it->second.budget, kConnectionRate, now);
        if (it->second.budget.lines >= kConnectionRate.burst - 1.0) it = gConnections.erase(it);
        else ++it;
    }
    for (auto it = gAddresses.begin(); it != gAddresses.end();) {
        if (!gQuiet) summarise(it->first, it->second);
        refill(it->second, gAddressRate, now);
        if (it->second.lines >= gAddressRate.burst - 1.0) it = gAddresses.erase(it);
        else ++it;
    }
}

}  // namespace gridlark::server
