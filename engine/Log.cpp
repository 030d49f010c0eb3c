#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void log(const char* format, ...) {
    // Formats into a stack buffer and, with no sink installed, writes it straight out: logging
    // from a hot path (the computer's move, the socket pump) costs no heap allocation.
    char stackBuf[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf - 1, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (n >= 0 && static_cast<size_t>(n) < sizeof stackBuf - 1 && !sink()) {
        va_end(copy);
        stackBuf[n] = '\n';
        std::fwrite(stackBuf, 1, static_cast<size_t>(n) + 1, stderr);
        return;
    }
    std::string line;
    if (n < 0) {
        line = "(log format error)";
    } else if (static_cast<size_t>(n) < sizeof stackBuf - 1) {
        line.assign(stackBuf, static_cast<size_t>(n));
    } else {
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(std::function<void(const std::string&)> s) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(s);
}

}  // namespace engine
