#include "server/log.h"

#include "server/conn_id.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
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
// Only the loop thread charges lines; the writer and cluster threads log with no source and
// never touch the budgets.
thread_local uint64_t gConn = 0;                     // 0: no connection
thread_local const std::string* gAddress = nullptr;  // null or empty: no address
std::unordered_map<uint64_t, ConnectionBudget> gConnections;
std::unordered_map<std::string, Budget> gAddresses;
LogClock::time_point gLastFlush{};

void write(const char* line) { std::fprintf(stderr, "%s: %s\n", gName, escapeLogText(line).c_str()); }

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

void setLogQuiet(bool quiet) { gQuiet = quiet; }
void setLogName(const char* program) { gName = program; }
void setAddressLogRate(double linesPerSecond) {
    gAddressRate = {linesPerSecond * kAddressBurstSeconds, linesPerSecond};
}

void logLine(const char* fmt, ...) {
    if (gQuiet) return;
    if ((gConn != 0 || addressLimited(gAddress)) && !mayWrite(LogClock::now())) return;
    char line[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    write(line);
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
