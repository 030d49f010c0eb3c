// A connection's id: the low bits are its slot in the loop's table (so finding it is an
// index), the bits above a serial number, so an old id never names a newer connection of the
// same slot. The logs show the serial.
#pragma once
#include <cstddef>
#include <cstdint>

namespace gridlark::server {

using ConnId = uint64_t;
constexpr int kConnSlotBits = 20;
constexpr size_t kMaxConnSlots = size_t{1} << kConnSlotBits;

inline size_t connSlot(ConnId id) { return static_cast<size_t>(id & (kMaxConnSlots - 1)); }
inline unsigned long long connNumber(ConnId id) { return static_cast<unsigned long long>(id >> kConnSlotBits); }
inline ConnId makeConnId(uint64_t serial, size_t slot) { return (serial << kConnSlotBits) | slot; }

}  // namespace gridlark::server
