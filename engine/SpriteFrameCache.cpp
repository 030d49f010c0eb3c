#include "engine/SpriteFrameCache.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/AssetPath.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

SpriteFrameCache* instance = nullptr;
constexpr size_t kMaxSheetBytes = 1024 * 1024;
constexpr const char* kSheetHeader = "# gridlark sprite sheet 1";

struct FrameLine {
    std::string name;
    Rect rect;
};

struct Sheet {
    std::string texture;
    std::vector<FrameLine> frames;
};

// Takes what follows the word "frame": a name without spaces and four whole numbers. "hero 0 0 32
// 48" passes; a fifth number, a negative corner or a zero width fails the line.
bool parseFrameLine(std::istringstream& in, FrameLine& f) {
    long x, y, w, h;
    std::string extra;
    if (!(in >> f.name >> x >> y >> w >> h) || (in >> extra)) return false;
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
    f.rect = Rect(float(x), float(y), float(w), float(h));
    return true;
}

// Fills sheet from the text; on failure returns the 1-based number of the bad line (0 = none).
int parseSheet(const std::string& text, Sheet& sheet, std::string& reason) {
    auto fail = [&reason](std::string why, int line) {
        // The caller returns this line number, and since it is at least 1 it also serves as the
        // failure flag.
        reason = std::move(why);
        return line;
    };
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // getline strips only the newline, so a sheet with Windows line ends would otherwise fail
        // the header comparison.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1) {
            if (line != kSheetHeader) return fail("not a gridlark sprite sheet", number);
            continue;
        }
        std::istringstream in(line);
        std::string word;
        // Blank lines and comments are skipped but still counted, which keeps reported numbers
        // equal to those in an editor.
        if (!(in >> word) || word[0] == '#') continue;
        if (word == "texture") {
            std::string extra;
            // Refuses a second texture line, a missing name and a name containing spaces.
            if (!sheet.texture.empty() || !(in >> sheet.texture) || (in >> extra))
                return fail("bad texture line", number);
        } else if (word == "frame") {
            FrameLine f;
            if (!parseFrameLine(in, f)) return fail("bad frame line", number);
            sheet.frames.push_back(f);
        } else {
            return fail("unknown entry '" + word + "'", number);
        }
    }
    // Empty text never enters the loop; 1 is returned because 0 would mean success.
    if (number == 0) return fail("empty file", 1);
    if (sheet.texture.empty()) return fail("no texture line", number);
    return 0;
}

Texture2D* loadSheetTexture(const std::string& sheetPath, const std::string& textureName) {
    std::filesystem::path beside = std::filesystem::path(sheetPath).parent_path() / textureName;
    // Only a file that resolves beside the sheet is loaded from there; otherwise the bare name is
    // tried.
    if (!resolveAssetPath(beside.string()).empty()) return TextureCache::getInstance()->addImage(beside.string());
    return TextureCache::getInstance()->addImage(textureName);
}

// Checking the far edges is enough, as parseFrameLine has refused negative corners. In a texture
// 128 wide, x 100 with width 28 reaches exactly 128 and passes.
bool insideTexture(const Rect& r, const Texture2D* t) {
    return r.getMaxX() <= float(t->getPixelsWide()) && r.getMaxY() <= float(t->getPixelsHigh());
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance) instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::destroyInstance() {
    // Deleting runs removeSpriteFrames; a later getInstance starts with an empty cache.
    delete instance;
    instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile) {
    std::string path = resolveAssetPath(sheetFile);
    std::vector<uint8_t> bytes;
    if (path.empty() || !readAssetFile(path, bytes, kMaxSheetBytes)) {
        log("SpriteFrameCache: cannot read sprite sheet %s", sheetFile.c_str());
        return false;
    }
    // The key is the resolved path, so two names for the same path count as one sheet.
    if (loadedSheets_.count(path)) return true;
    Sheet sheet;
    std::string reason;
    if (int bad = parseSheet(std::string(bytes.begin(), bytes.end()), sheet, reason)) {
        log("SpriteFrameCache: %s line %d: %s; sheet ignored", sheetFile.c_str(), bad, reason.c_str());
        return false;
    }
    Texture2D* texture = loadSheetTexture(path, sheet.texture);
    if (!texture) {
        log("SpriteFrameCache: %s: texture %s missing; sheet ignored", sheetFile.c_str(), sheet.texture.c_str());
        return false;
    }
    // All frames are checked before the first is added, which keeps refusal all or nothing.
    for (const FrameLine& f : sheet.frames) {
        if (!insideTexture(f.rect, texture)) {
            log("SpriteFrameCache: %s: frame %s lies outside %s; sheet ignored", sheetFile.c_str(),
                f.name.c_str(), sheet.texture.c_str());
            return false;
        }
    }
    // The new frames are autoreleased; addSpriteFrame takes the reference that keeps them. A name
    // repeated in the sheet ends up with its last rectangle.
    for (const FrameLine& f : sheet.frames) addSpriteFrame(SpriteFrame::createWithTexture(texture, f.rect), f.name);
    loadedSheets_.insert(path);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheetFile) const {
    return loadedSheets_.count(resolveAssetPath(sheetFile)) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the same frame again under its name
    // cannot destroy it.
    frame->retain();
    auto [it, inserted] = frames_.emplace(name, frame);
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("SpriteFrameCache: no sprite frame named %s", name.c_str());
        return nullptr;
    }
    // The cache keeps its reference, so a caller that holds the frame beyond its removal must
    // retain it.
    return it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map stores raw pointers, so clearing it alone would release nothing.
    for (auto& [name, frame] : frames_) frame->release();
    frames_.clear();
    // Forgetting the paths lets the same sheets be loaded again.
    loadedSheets_.clear();
}

}  // namespace engine
