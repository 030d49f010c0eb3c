#include "engine/AssetPath.h"

#include <cstdio>

#include "engine/FileUtils.h"

namespace engine {

std::string resolveAssetPath(const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); }

bool readAssetFile(const std::string& name, std::vector<uint8_t>& out, size_t maxBytes) {
    std::string path = resolveAssetPath(name);
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n == 0) break;
        if (out.size() + n > maxBytes) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    return ok;
}

}  // namespace engine
