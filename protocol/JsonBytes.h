// Byte classes that the JSON scanners share.
#pragma once

#include <array>

namespace gridlark::protocol {

// The bytes that end a run of plain string content: the closing quote, an escape, a control byte.
inline constexpr std::array<bool, 256> kJsonStringStop = [] {
    std::array<bool, 256> stop{};
    for (int c = 0; c < 0x20; ++c) stop[static_cast<size_t>(c)] = true;
    stop['"'] = stop['\\'] = true;
    return stop;
}();

inline bool endsPlainRun(char c) { return kJsonStringStop[static_cast<unsigned char>(c)]; }

}  // namespace gridlark::protocol
