#include "log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace gridlark::server {

namespace {
std::atomic<bool> gQuiet{false};  // read by the writer and cluster threads too
const char* gName = "gridlark-server";
}

void setLogQuiet(bool quiet) { gQuiet = quiet; }
void setLogName(const char* program) { gName = program; }

void logLine(const char* fmt, ...) {
    if (gQuiet) return;
    char line[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    std::fprintf(stderr, "%s: %s\n", gName, line);
}

}  // namespace gridlark::server
