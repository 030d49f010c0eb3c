// Integer text and big-endian reads used by the frames.
#pragma once

#include <string>

namespace GridlarkGame {

// Decimal, a leading '-' when negative, no padding.
std::string ItoA(int value);

// The four bytes at index, most significant first, each taken as unsigned.
int bytesToInteger(const char* data, int index);

}  // namespace GridlarkGame
