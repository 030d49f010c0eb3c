// Reading the developer tools' numeric options: a whole decimal number within its range, and the
// one refusal text they all give.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <string>

namespace gridlark::tools {

inline bool readInt(const char* text, long min, long max, long& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= min && value <= max;
}

// The number after argv[i] into `out`, stepping `i` past it; else the refusal in `error`, which
// names `option`.
inline bool numberAfter(int argc, char** argv, int& i, const std::string& option, long min, long max, long& out,
                        std::string& error) {
    if (i + 1 >= argc || !readInt(argv[i + 1], min, max, out)) {
        error = option + " needs a number from " + std::to_string(min) + " to " + std::to_string(max);
        return false;
    }
    ++i;
    return true;
}

}  // namespace gridlark::tools
