// The scene-graph node: children owned by their parent (retained while attached), ordered by
// local z-order then arrival; transform, colour and opacity cascade; lifecycle; actions and
// schedules bound to the node.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Scene;
class Renderer;
class EventDispatcher;
class Node;

using SEL_SCHEDULE = void (Node::*)(float);
using SEL_CallFunc = void (Node::*)();
constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;                  // first child with the tag, or null
    Node* getChildByName(const std::string& name) const; // first child with the name, or null
    template <typename T>
    T getChildByName(const std::string& name) const { return dynamic_cast<T>(getChildByName(name)); }
    Node* findDescendantByName(const std::string& name) const;  // depth first, front to back order
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Scene* getScene() const;  // the scene this node is attached to, or null
    void reorderChild(Node* child, int localZOrder);

    // --- identity ---
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }
    unsigned getOrderOfArrival() const { return arrival_; }
    void setUserData(void* d) { userData_ = d; }
    void* getUserData() const { return userData_; }

    // --- geometry ---
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setNormalizedPosition(const Vec2& p);  // fraction of the parent's content size
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return size_; }
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);  // clockwise, as on screen
    float getRotation() const { return rotation_; }
    // Layers and scenes place their lower left corner at the position whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // --- transforms ---
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    AffineTransform getParentToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;  // relative to the anchor point
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Rect getBoundingBox() const;       // in the parent's space
    Rect getWorldBoundingBox() const;  // in world (design) space

    // --- look ---
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    bool isVisibleInTree() const;  // this node and every ancestor visible
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    void setCascadeOpacityEnabled(bool e);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    void setCascadeColorEnabled(bool e);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- lifecycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();  // stops actions and schedules, recursively
    bool isRunning() const { return running_; }

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- schedules (paused while the node is not running) ---
    virtual void update(float dt);
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    template <typename T>
    void schedule(void (T::*sel)(float), float interval = 0, unsigned repeat = REPEAT_FOREVER, float delay = 0) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(sel), interval, repeat, delay);
    }
    template <typename T>
    void scheduleOnce(void (T::*sel)(float), float delay) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(sel), 0, 0, delay);
    }
    template <typename T>
    void unschedule(void (T::*sel)(float)) { unscheduleSelector(static_cast<SEL_SCHEDULE>(sel)); }
    template <typename T>
    bool isScheduled(void (T::*sel)(float)) const { return isSelectorScheduled(static_cast<SEL_SCHEDULE>(sel)); }
    void schedule(const std::function<void(float)>& fn, float interval, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    void scheduleSelector(SEL_SCHEDULE sel, float interval, unsigned repeat, float delay);
    void unscheduleSelector(SEL_SCHEDULE sel);
    bool isSelectorScheduled(SEL_SCHEDULE sel) const;
    virtual void pause();   // schedules, actions and listeners of this node
    virtual void resume();

    EventDispatcher* getEventDispatcher() const;

    // --- drawing (the renderer walks the tree through these) ---
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    virtual std::string describe() const { return "Node"; }  // class name for tree dumps

    // Public so factories (createWithInit) can build subclasses; own nodes through retain/release.
    Node();
    ~Node() override;

protected:
    void insertChild(Node* child, int z);
    void sortChild(Node* child);
    virtual void onContentSizeChanged() {}

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int tag_ = INVALID_TAG;
    std::string name_;
    int zOrder_ = 0;
    unsigned arrival_ = 0;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;

    bool visible_ = true;
    bool running_ = false;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_ = Color3B::WHITE, displayedColor_ = Color3B::WHITE;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
};

}  // namespace engine
