// Named sprite frames, loaded from our sheet format:
//   # gridlark sprite sheet 1
//   texture loading1.png
//   frame NAME X Y W H        (pixels of the texture, origin top left)
// The texture is looked up next to the sheet first, then as a plain asset name. A sheet with any
// bad line is refused whole, with a log line naming the line.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    bool addSpriteFramesWithFile(const std::string& sheetFile);  // false (and a log line) when refused
    bool isSpriteFramesWithFileLoaded(const std::string& sheetFile) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;  // null (and a log line) when absent
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::unordered_set<std::string> loadedSheets_;
};

}  // namespace engine
