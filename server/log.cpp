#include "log.h"

#include <cstdarg>
#include <cstdio>

namespace gridlark::server {

namespace {
bool gQuiet = false;
}

void setLogQuiet(bool quiet) { gQuiet = quiet; }

void logLine(const char* fmt, ...) {
    if (gQuiet) return;
    char line[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    std::fprintf(stderr, "gridlark-server: %s\n", line);
}

}  // namespace gridlark::server
