// Textures shared by name: image files loaded once (keyed by their full path) and pictures added
// under a key of the caller's choice (a download's URL). The cache holds one reference to each.
#pragma once

#include <string>
#include <unordered_map>

namespace engine {

class Image;
class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();  // releases every texture (tests, exit)

    Texture2D* addImage(const std::string& filename);                // loads once; null and a log line on failure
    Texture2D* addImage(Image* image, const std::string& key);        // the texture under key (an existing one is kept)
    Texture2D* getTextureForKey(const std::string& key) const;        // key or file name; null when absent
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    void removeUnusedTextures();  // those nobody but the cache holds
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyOf(const std::string& nameOrKey) const;

    std::unordered_map<std::string, Texture2D*> textures_;
};

}  // namespace engine
