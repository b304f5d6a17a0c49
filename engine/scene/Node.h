#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"

namespace eng {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class ShaderProgram;
class Touch;

// A node of the scene graph.
//
// Ownership: a parent holds one reference to each child. Removing a child with cleanup (the
// default) also stops its actions, timers and event listeners, recursively.
// Order: children are kept sorted by local z order, then by the order they were added (or last
// reordered). Children with negative z are drawn before their parent, the rest after it.
// Running: a node runs while it is in the running scene. Actions, timers and listeners of a node
// that is not running wait, and start when it enters. Entering marks the node running before its
// children enter and calls its enter callback after them; leaving calls the exit callback first,
// then the children leave. A node may add or remove itself or its siblings from inside any of
// these; a removed node always leaves, whatever its parent is doing.
// Frozen: a frozen node and its whole subtree get no updates, actions, timers or input, but are
// still drawn.
// Coordinates: y points up; rotation is in degrees, clockwise; the anchor point is a fraction of
// the content size and is the centre of rotation and scale. Skew shears the content in its own
// space, before scale and rotation. Setting the same local z again keeps the child's place.
class Node : public Ref {
public:
    // Construct through create() (or createWithInit for subclasses), never on the stack.
    Node();
    static RefPtr<Node> create();
    ~Node() override;

    virtual bool init();

    // -- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2{x, _position.y}); }
    void setPositionY(float y) { setPosition(Vec2{_position.x, y}); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    virtual void setScale(float scale);
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The X scale; use the per-axis getters when the two differ.
    float getScale() const { return _scaleX; }

    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    // When set, the position names the bottom-left corner instead of the anchor (scenes, layers).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // -- identity
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    virtual void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { extras().userData = data; }
    void* getUserData() const { return _extras ? _extras->userData : nullptr; }
    void setUserObject(Ref* object) { extras().userObject.reset(object); }
    Ref* getUserObject() const { return _extras ? _extras->userObject.get() : nullptr; }

    // -- ordering
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Drawing order across the whole scene: lower first; 0 keeps tree order.
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }
    std::uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    // -- colour
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return _realOpacity; }
    std::uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const { return _shaderProgram.get(); }

    // -- tree
    virtual void addChild(Node* child, int localZOrder, int tag, const std::string& name);
    void addChild(Node* child) { addChild(child, child->_localZOrder, child->_tag, child->_name); }
    void addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child->_tag, child->_name); }
    void addChild(Node* child, int localZOrder, int tag) { addChild(child, localZOrder, tag, child->_name); }
    void addChild(Node* child, int localZOrder, const std::string& name) {
        addChild(child, localZOrder, child->_tag, name);
    }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // Sorted by local z, then arrival.
    const std::vector<RefPtr<Node>>& getChildren() const {
        sortAllChildren();
        return _children;
    }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    virtual void reorderChild(Node* child, int localZOrder);
    void sortAllChildren() const;
    // Moves this node under another parent keeping its position in the world (the position point;
    // rotation and scale stay local). Actions and timers go on.
    void reparent(Node* newParent, int localZOrder);
    void reparent(Node* newParent) { reparent(newParent, _localZOrder); }
    bool isAncestorOf(const Node* node) const;

    bool isRunning() const { return _running; }
    // The scene this node belongs to, or null.
    Scene* getScene() const;

    // -- lifecycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();
    void setOnEnterCallback(std::function<void()> f) { extras().onEnter = std::move(f); }
    void setOnExitCallback(std::function<void()> f) { extras().onExit = std::move(f); }

    // -- actions
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // -- time
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    void schedule(Scheduler::Callback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(Scheduler::Callback callback, float interval, const std::string& key) {
        schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0, key);
    }
    void scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key) {
        schedule(std::move(callback), 0, 0, delay, key);
    }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // -- freezing
    void setFrozen(bool frozen);
    bool isFrozen() const { return _frozen; }
    // This node or one of its ancestors is frozen.
    bool isFrozenInTree() const;

    // -- transforms
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const {
        return convertToNodeSpace(world) - _anchorPointInPoints;
    }
    Vec2 convertToWorldSpaceAR(const Vec2& local) const {
        return convertToWorldSpace(local + _anchorPointInPoints);
    }
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // In the parent's space.
    Rect getBoundingBox() const;
    // (0, 0, content size) in the node's own space.
    Rect getContentRect() const { return {Vec2{}, _contentSize}; }

    // -- drawing
    // parentDirty tells that the parent's world transform changed since the last visit.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty);
    virtual void draw(Renderer& renderer, const AffineTransform& world) {
        (void)renderer;
        (void)world;
    }
    // World transform as of the last visit.
    const AffineTransform& getLastWorldTransform() const { return _worldTransform; }
    // Makes the next visit work the world transform out afresh; for a node that was just visited
    // under another parent transform (drawn into a render target).
    void invalidateWorldTransform() { _worldDirty = true; }

    // Changes whenever any node is added, removed or reordered anywhere; input dispatch uses it
    // to know when the front-to-back order must be worked out again.
    static std::uint64_t treeGeneration() { return s_treeGeneration; }

protected:
    void markTransformDirty() {
        _transformDirty = true;
        _worldDirty = true;
    }
    // Applies the frozen / not-running state to this node's timers and actions.
    void refreshPausedState();
    void refreshPausedStateInTree();
    void detachChild(size_t index, bool cleanup);
    virtual void onChildrenChanged() {}

    // The Director's services (looked up, not stored: every node carries its fields through each
    // frame, so they are kept few).
    static Scheduler* scheduler();
    static ActionManager* actionManager();
    static EventDispatcher* eventDispatcher();

    Vec2 _position;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    float _skewX = 0, _skewY = 0;
    Size _contentSize;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    bool _ignoreAnchorPointForPosition = false;
    bool _visible = true;

    int _tag = -1;
    std::string _name;

    int _localZOrder = 0;
    float _globalZOrder = 0;
    std::uint64_t _orderOfArrival = 0;

    std::uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor, _displayedColor;
    bool _cascadeOpacity = false, _cascadeColor = false;
    RefPtr<ShaderProgram> _shaderProgram;

    Node* _parent = nullptr;
    mutable std::vector<RefPtr<Node>> _children;
    mutable bool _childrenSorted = true;

    bool _running = false;
    bool _frozen = false;

    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;
    AffineTransform _worldTransform;
    bool _worldDirty = true;

    // What few nodes use lives out of line.
    struct Extras {
        void* userData = nullptr;
        RefPtr<Ref> userObject;
        std::function<void()> onEnter, onExit;
    };
    Extras& extras() {
        if (!_extras) _extras = std::make_unique<Extras>();
        return *_extras;
    }
    std::unique_ptr<Extras> _extras;

private:
    static std::uint64_t s_treeGeneration;
};

}  // namespace eng
