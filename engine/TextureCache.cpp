#include "engine/TextureCache.h"

#include "engine/AssetPath.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {
TextureCache* instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!instance) instance = new TextureCache();
    return instance;
}

void TextureCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

TextureCache::~TextureCache() { removeAllTextures(); }

// The exact key wins, so a URL key is found without a file search. Otherwise the resolved path is
// used, or the text itself when no file matches, which then misses in the map.
std::string TextureCache::keyOf(const std::string& nameOrKey) const {
    if (textures_.count(nameOrKey)) return nameOrKey;
    std::string path = resolveAssetPath(nameOrKey);
    return path.empty() ? nameOrKey : path;
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    std::string path = resolveAssetPath(filename);
    if (path.empty()) {
        log("TextureCache: image file not found: %s", filename.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    Image image;
    if (!image.initWithImageFile(path)) {
        log("TextureCache: cannot load %s: %s", filename.c_str(), image.getError().c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(&image)) {
        delete texture;
        return nullptr;
    }
    texture->setPath(path);
    textures_[path] = texture;  // the cache keeps the creation reference
    return texture;
}

// An existing key returns its texture and leaves image unread.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        delete texture;
        log("TextureCache: no picture to add under %s", key.c_str());
        return nullptr;
    }
    texture->setPath(key);
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(keyOf(key));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(keyOf(key));
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& [key, texture] : textures_) texture->release();
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference, so nobody else loses the texture. erase
        // returns the next entry, which keeps the loop valid after the removal.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
