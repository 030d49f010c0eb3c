// Short texts for amounts of chips: one decimal, rounded half away from zero, and a suffix per
// power of 1000.
#include <cmath>
#include <sstream>

#include "kit/Utilities.h"

namespace {

// As the standard stream writes a double: six significant digits, no trailing zeros.
std::string streamed(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

std::string Utilities::suffixNumber(int amount) {
    static const char* const kSuffixes[] = {"K", "M", "G", "T", "P", "E"};
    const std::string sign = amount < 0 ? "-" : "";
    const double v = std::fabs(static_cast<double>(amount));
    if (v < 1000) return sign + streamed(v);

    // The whole number of thousands-groups, counted exactly rather than through log10, which
    // can land a hair below an integer at the powers of 1000.
    int e = 0;
    double unit = 1;
    while (e < 6 && v >= unit * 1000) {
        unit *= 1000;
        ++e;
    }
    const double r = std::round(v * 10 / unit) / 10;
    return sign + streamed(r) + kSuffixes[e - 1];
}
