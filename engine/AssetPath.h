// Where the renderer's loaders find files: through the engine's file utilities (search paths),
// with a size cap on reads because downloaded and packaged files are not trusted to be small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The full path of a file name (absolute, or found in the search paths); empty when missing.
std::string resolveAssetPath(const std::string& name);

// Reads a whole file found by resolveAssetPath; false when missing, unreadable or over maxBytes.
bool readAssetFile(const std::string& name, std::vector<uint8_t>& out, size_t maxBytes);

}  // namespace engine
