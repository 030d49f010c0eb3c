// The version every program reports with --version.
#pragma once
#include <string>

#ifndef GRIDLARK_VERSION
#define GRIDLARK_VERSION "unknown"
#endif

namespace gridlark::server {

inline std::string versionText(const char* program) { return std::string(program) + " " GRIDLARK_VERSION "\n"; }

}  // namespace gridlark::server
