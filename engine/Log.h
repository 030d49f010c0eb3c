// The engine's log: one formatted line per call, to standard error.
#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style; a trailing newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests capture the log by installing a sink; an empty function restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
