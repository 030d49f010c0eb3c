// One line per event on standard error.
#pragma once

namespace gridlark::server {

void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void setLogQuiet(bool quiet);  // tests of the pure core keep their output clean
void setLogName(const char* program);  // the prefix of every line (default gridlark-server)

}  // namespace gridlark::server
