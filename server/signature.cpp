#include "server/signature.h"

#include <charconv>

namespace gridlark::server {

namespace {

// Reads an unsigned number of 1..maxDigits digits ending at one of the stop characters.
bool readField(std::string_view& s, int maxDigits, char stop, int& value) {
    size_t n = 0;
    while (n < s.size() && n < static_cast<size_t>(maxDigits) && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == 0) return false;
    std::from_chars(s.data(), s.data() + n, value);
    s.remove_prefix(n);
    // Without a stop character the rest stays in s for the caller, which then checks the .000Z
    // suffix.
    if (stop == '\0') return true;
    if (s.empty() || s[0] != stop) return false;
    s.remove_prefix(1);
    return true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969, so
    // era 4, yoe 369 and doy 306: 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

std::optional<int64_t> parseLoginTimestamp(std::string_view s) {
    int year, month, day, hour, minute, second;
    if (!readField(s, 4, '-', year) || !readField(s, 2, '-', month) || !readField(s, 2, 'T', day) ||
        !readField(s, 2, ':', hour) || !readField(s, 2, ':', minute) || !readField(s, 2, '\0', second))
        return std::nullopt;
    if (s != ".000Z") return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

bool verifyLoginSignature(std::string_view key, std::string_view timestamp, std::string_view user,
                          std::string_view signature, int64_t nowSeconds, int64_t maxSkewSeconds) {
    std::optional<int64_t> when = parseLoginTimestamp(timestamp);
    // Both ends of the window are inclusive: with a skew of 300, a timestamp exactly 300 seconds
    // off still passes.
    if (!when || *when < nowSeconds - maxSkewSeconds || *when > nowSeconds + maxSkewSeconds)
        return false;
    std::string expected = loginSignature(key, timestamp, user);
    // Must precede the loop, which indexes signature by the length of expected.
    if (expected.size() != signature.size()) return false;
    unsigned char diff = 0;  // constant-time compare
    for (size_t i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ signature[i]);
    return diff == 0;
}

}  // namespace gridlark::server
