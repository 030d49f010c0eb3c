// A parent for sprites that share one texture (an atlas). It draws nothing itself; its children
// draw as any sprite does, so batching is only a grouping here.
#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {

class Texture2D;

class SpriteBatchNode : public Node {
public:
    static constexpr int kDefaultCapacity = 29;
    static SpriteBatchNode* create(const std::string& file, int capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);
    ~SpriteBatchNode() override;
    bool initWithFile(const std::string& file, int capacity = kDefaultCapacity);  // false (and a log line) when missing
    bool initWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    int getCapacity() const { return capacity_; }
    std::string describe() const override { return "SpriteBatchNode"; }

protected:
    Texture2D* texture_ = nullptr;  // retained
    int capacity_ = kDefaultCapacity;
};

}  // namespace engine
