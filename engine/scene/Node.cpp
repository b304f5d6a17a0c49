/*
 * Keeps a tree of reference-counted nodes and carries position, colour, running state and pausing
 * down it. Setters only mark transforms dirty; the local matrix is rebuilt when next asked for,
 * and the world matrix during visit, which also sorts the children and draws them around their
 * parent. Adding and removing children drives the enter and exit calls, and these, like freezing,
 * end in refreshPausedState, which pauses or resumes the node's timers and actions. Child lists
 * are copied before lifecycle callbacks run, because those callbacks may change the tree.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
// One counter serves all parents, so a larger number means added or reordered later. It starts at
// 1, which leaves 0 for a node that has not yet been added anywhere.
std::uint64_t g_nextArrival = 1;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}  // namespace

std::uint64_t Node::s_treeGeneration = 1;

Node::Node() = default;

Scheduler* Node::scheduler() {
    return services().scheduler;
}
ActionManager* Node::actionManager() {
    return services().actionManager;
}
EventDispatcher* Node::eventDispatcher() {
    return services().eventDispatcher;
}

Node::~Node() {
    // A node can die with its own actions and timers still booked (removed without cleanup).
    actionManager()->forgetTarget(this);
    scheduler()->unscheduleAllForTarget(this);
    eventDispatcher()->removeEventListenersForTarget(this, false);
    // A child that is still referenced elsewhere outlives this node, and its raw parent pointer
    // would dangle if it were not reset.
    for (auto& c : _children) c->_parent = nullptr;
}

RefPtr<Node> Node::create() {
    return createWithInit<Node>();
}

bool Node::init() {
    return true;
}

// -- geometry

void Node::setPosition(const Vec2& p) {
    if (_position == p) return;
    _position = p;
    markTransformDirty();
}

void Node::setScale(float s) {
    // Both fields are written directly, so a subclass that overrides setScaleX or setScaleY is not
    // called from here, unlike with the two-argument setScale.
    _scaleX = _scaleY = s;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    _scaleX = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    _scaleY = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (_rotation == degrees) return;
    _rotation = degrees;
    markTransformDirty();
}

void Node::setSkewX(float d) {
    _skewX = d;
    markTransformDirty();
}

void Node::setSkewY(float d) {
    _skewY = d;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (_contentSize == size) return;
    _contentSize = size;
    // The anchor in points is derived from size and fraction, so it is recomputed whenever either
    // changes: a width of 200 with an anchor x of 0.5 gives 100.
    _anchorPointInPoints = {_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y};
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint == anchor) return;
    _anchorPoint = anchor;
    _anchorPointInPoints = {_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y};
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    // The matrix is cached until a setter marks it dirty. This flag is separate from _worldDirty,
    // which visit clears, so asking for the local matrix between frames does not hide a move from
    // the next visit.
    if (!_transformDirty) return _transform;
    float x = _position.x, y = _position.y;
    // Adding the anchor here cancels the subtraction in the translation below when there is no
    // rotation, scale or skew. With size 100x50, anchor (0.5, 0.5) and position (10, 20), x and y
    // become 60 and 45, and the translation comes out as 60 - 50 = 10 and 45 - 25 = 20. Scale and
    // rotation still pivot on the anchor.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // Linear part = rotation * scale * skew: the skew shears the content in its own space, so a
    // skewed node keeps its shape while it rotates. Skew: x' = x + tan(skewX) * y,
    // y' = tan(skewY) * x + y. Rotation is clockwise with y up.
    float cr = 1, sr = 0;
    if (_rotation != 0) {
        float r = _rotation * kDegToRad;
        cr = std::cos(r);
        sr = std::sin(r);
    }
    float kx = 0, ky = 0;
    if (_skewX != 0 || _skewY != 0) {
        kx = std::tan(_skewX * kDegToRad);
        ky = std::tan(_skewY * kDegToRad);
    }
    const float a = cr * _scaleX + sr * _scaleY * ky;
    const float b = -sr * _scaleX + cr * _scaleY * ky;
    const float c = cr * _scaleX * kx + sr * _scaleY;
    const float d = -sr * _scaleX * kx + cr * _scaleY;
    const Vec2& ap = _anchorPointInPoints;
    // The translation is chosen so that the anchor point lands exactly on (x, y) whatever the
    // linear part is. Points map as x' = a*x + c*y + tx and y' = b*x + d*y + ty.
    _transform = {a, b, c, d, x - (a * ap.x + c * ap.y), y - (b * ap.x + d * ap.y)};
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is applied on the left, from the nearest up to the root. The result comes from
    // the current local matrices rather than _worldTransform, so it is right even before the first
    // visit or after a move since the last one.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(getContentRect());
}

// -- ordering and colour

void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) return;
    if (_parent) {
        // Going through the parent also gives this node a new arrival number and marks the
        // parent's list for sorting.
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

void Node::setOpacity(std::uint8_t opacity) {
    _realOpacity = opacity;
    // A parent that does not cascade counts as fully opaque, so only this node's own value
    // remains.
    std::uint8_t parentOpacity =
        _parent && _parent->isCascadeOpacityEnabled() ? _parent->getDisplayedOpacity() : std::uint8_t(255);
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // The product is computed as int and the division truncates: 128 under a parent at 128 gives
    // 16384 / 255 = 64. With 255 on either side the other value is kept exactly.
    _displayedOpacity = static_cast<std::uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacity)
        for (auto& c : _children) c->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor =
        _parent && _parent->isCascadeColorEnabled() ? _parent->getDisplayedColor() : Color3B::white();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& p) {
    _displayedColor = {static_cast<std::uint8_t>(_realColor.r * p.r / 255),
                       static_cast<std::uint8_t>(_realColor.g * p.g / 255),
                       static_cast<std::uint8_t>(_realColor.b * p.b / 255)};
    // The tint stops at a node that does not cascade; its children keep the colours they already
    // show.
    if (_cascadeColor)
        for (auto& c : _children) c->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacity == enabled) return;
    _cascadeOpacity = enabled;
    // Turning cascading off hands the children 255, which returns them to their own opacity;
    // turning it on applies this node's displayed value at once.
    std::uint8_t mine = enabled ? _displayedOpacity : std::uint8_t(255);
    for (auto& c : _children) c->updateDisplayedOpacity(mine);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColor == enabled) return;
    _cascadeColor = enabled;
    Color3B mine = enabled ? _displayedColor : Color3B::white();
    for (auto& c : _children) c->updateDisplayedColor(mine);
}

void Node::setShaderProgram(ShaderProgram* program) {
    _shaderProgram.reset(program);
}

// -- tree

void Node::addChild(Node* child, int localZOrder, int tag, const std::string& name) {
    ENG_ASSERT(child != nullptr, "child must not be null");
    ENG_ASSERT(child->_parent == nullptr, "child already has a parent");
    ENG_ASSERT(child != this && !child->isAncestorOf(this), "a node cannot hold its own ancestor");
    // The asserted conditions are tested again, so a bad call that gets past the asserts leaves
    // the tree untouched.
    if (!child || child->_parent || child == this || child->isAncestorOf(this)) return;
    // The child may remove itself from inside its onEnter.
    RefPtr<Node> keep(child);
    child->_localZOrder = localZOrder;
    child->_tag = tag;
    // Most callers hand the child's own name: no need to compare it with itself.
    if (&name != &child->_name && child->_name != name) child->setName(name);
    child->_orderOfArrival = g_nextArrival++;
    child->_parent = this;
    _children.emplace_back(child);
    _childrenSorted = false;
    ++s_treeGeneration;
    // The child's own numbers have not changed, but its world transform depends on the new parent
    // and must be worked out again at the next visit.
    child->markTransformDirty();
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : std::uint8_t(255));
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::white());
    onChildrenChanged();
    // If this node is not running yet, the child waits and is entered by this node's own onEnter.
    if (_running && !child->_running) {
        child->onEnter();
        // The child may have left or been moved elsewhere during onEnter, so both its parent and
        // its running state are checked again.
        if (child->_parent == this && child->_running) child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    RefPtr<Node> child = std::move(_children[index]);
    // Out of the list first, so that a child that removes itself again while leaving finds
    // nothing left to do; it keeps its parent until it has left.
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    ++s_treeGeneration;
    // The child's own state decides: it may be removed while this node is entering or leaving.
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    if (child->_parent == this) child->_parent = nullptr;
    onChildrenChanged();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    // From the back: the erase costs what the search did, and recent children go first most often.
    for (size_t i = _children.size(); i-- > 0;) {
        if (_children[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, in which case this node is destroyed before the call
    // returns; callers must not touch it afterwards without a reference of their own.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> children;
    // The list is emptied before any callback runs, so a child that removes itself while leaving
    // finds nothing to do, and children added by those callbacks go into the new list and stay.
    children.swap(_children);
    for (auto& c : children) {
        if (c->_running) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        if (c->_parent == this) c->_parent = nullptr;
    }
    ++s_treeGeneration;
    onChildrenChanged();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

namespace {
// The first child in drawing order that matches, without sorting: lookups between additions
// (a loader finding children by name as it adds them) would otherwise sort every time.
template <class Match>
Node* firstInOrder(const std::vector<RefPtr<Node>>& children, bool sorted, Match match) {
    Node* best = nullptr;
    for (const auto& c : children) {
        if (!match(*c)) continue;
        if (sorted) return c.get();
        // In an unsorted list the whole vector is scanned for the smallest pair of z and arrival.
        // Matches with (z, arrival) of (1, 5), (0, 9) and (0, 7) give the last one, the same child
        // a sorted list would reach first.
        if (!best || c->getLocalZOrder() < best->getLocalZOrder() ||
            (c->getLocalZOrder() == best->getLocalZOrder() &&
             c->getOrderOfArrival() < best->getOrderOfArrival()))
            best = c.get();
    }
    return best;
}
}  // namespace

Node* Node::getChildByName(const std::string& name) const {
    // Nodes start without a name, so an empty search would otherwise return the first unnamed
    // child.
    if (name.empty()) return nullptr;
    return firstInOrder(_children, _childrenSorted, [&](const Node& c) { return c._name == name; });
}

Node* Node::getChildByTag(int tag) const {
    return firstInOrder(_children, _childrenSorted, [&](const Node& c) { return c._tag == tag; });
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // The new arrival number puts the child after its siblings of equal z, even when z itself is
    // unchanged. Sorting waits until the order is next needed, so many reorders cost one sort.
    child->_orderOfArrival = g_nextArrival++;
    _childrenSorted = false;
    ++s_treeGeneration;
}

void Node::sortAllChildren() const {
    if (_childrenSorted) return;
    // std::sort is not stable, but arrival numbers are unique, so equal z values still give one
    // definite order.
    std::sort(_children.begin(), _children.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenSorted = true;
}

bool Node::isAncestorOf(const Node* node) const {
    // The walk starts at the parent, so a node is not its own ancestor; callers test for that case
    // separately. A null node gives false.
    for (const Node* p = node ? node->_parent : nullptr; p; p = p->_parent)
        if (p == this) return true;
    return false;
}

void Node::reparent(Node* newParent, int localZOrder) {
    ENG_ASSERT(newParent != this && !isAncestorOf(newParent), "a node cannot move under itself");
    if (!newParent || newParent == _parent || newParent == this || isAncestorOf(newParent)) return;
    // The old parent may hold the only reference, and removal would then destroy this node halfway
    // through the move.
    RefPtr<Node> keep(this);
    // The position is a point in the old parent's space, so it must be converted while that parent
    // is still known. For unscaled parents with their origins at world x 100 and 30, a node at x
    // 10 is at 110 in the world and gets x 80 under the new parent.
    Vec2 world = _parent ? _parent->convertToWorldSpace(_position) : _position;
    if (_parent) {
        // Keep actions and timers: the node lives on elsewhere.
        _parent->removeChild(this, false);
    }
    // Set before addChild, so that onEnter already sees the new position.
    setPosition(newParent->convertToNodeSpace(world));
    newParent->addChild(this, localZOrder);
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// -- lifecycle

void Node::onEnter() {
    // Set before the children enter: a child added from inside their callbacks is missing from the
    // copy below, and addChild enters it only because this node already counts as running.
    // refreshPausedState reads the flag too.
    _running = true;
    refreshPausedState();
    // Copy: an entering child may add or remove its siblings.
    std::vector<RefPtr<Node>> children = getChildren();
    // The copy keeps removed siblings alive, and the parent check skips them. The running check
    // prevents a second onEnter for a child that has already entered.
    for (auto& c : children)
        if (c->_parent == this && !c->_running) c->onEnter();
    if (_extras && _extras->onEnter) _extras->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children = getChildren();
    for (auto& c : children)
        if (c->_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children = getChildren();
    for (auto& c : children)
        if (c->_parent == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    if (_extras && _extras->onExit) _extras->onExit();
    // Cleared before the refresh, which then pauses this node, and before the children leave, so a
    // child added during their exit is not entered.
    _running = false;
    refreshPausedState();
    std::vector<RefPtr<Node>> children = getChildren();
    for (auto& c : children)
        if (c->_parent == this && c->_running) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    eventDispatcher()->removeEventListenersForTarget(this, false);
    // The copy holds a reference to each child for the whole loop. Cleanup order does not matter,
    // so the list is taken unsorted.
    std::vector<RefPtr<Node>> children = _children;
    for (auto& c : children) c->cleanup();
}

// -- actions

Action* Node::runAction(Action* action) {
    ENG_ASSERT(action != nullptr, "action must not be null");
    if (!action) return nullptr;
    // An action given to a node that is outside the running scene or frozen is added paused;
    // refreshPausedState resumes it when the node enters or thaws.
    actionManager()->addAction(action, this, !_running || isFrozenInTree());
    return action;
}

void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    actionManager()->removeAllActionsByTag(tag, this);
}
void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// -- time

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback captures a raw pointer to this node, so it must not outlive it; the
    // destructor's unscheduling takes care of that.
    scheduler()->scheduleUpdate(this, priority, !_running || isFrozenInTree(),
                                [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::schedule(Scheduler::Callback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(std::move(callback), this, interval, repeat, delay, !_running || isFrozenInTree(),
                          key);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

// -- freezing

void Node::setFrozen(bool frozen) {
    if (_frozen == frozen) return;
    _frozen = frozen;
    // Descendants look up the tree for frozen ancestors, so a change here can alter the state of
    // the whole subtree, not just this node.
    refreshPausedStateInTree();
}

void Node::refreshPausedStateInTree() {
    refreshPausedState();
    for (auto& c : _children) c->refreshPausedStateInTree();
}

bool Node::isFrozenInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (n->_frozen) return true;
    return false;
}

void Node::refreshPausedState() {
    // Both conditions are worked out afresh on every call instead of being counted. Thawing a node
    // whose grandparent is still frozen therefore leaves it paused, and thawing a node outside the
    // running scene does not start it.
    bool paused = !_running || isFrozenInTree();
    if (paused) {
        scheduler()->pauseTarget(this);
        actionManager()->pauseTarget(this);
    } else {
        scheduler()->resumeTarget(this);
        actionManager()->resumeTarget(this);
    }
}

// -- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) {
    if (!_visible) {
        // Skipped now, so the moved parent must still be taken into account when shown again.
        if (parentDirty) _worldDirty = true;
        return;
    }
    // The result is passed to the children, so one moved node refreshes its whole visible subtree,
    // while unmoved branches reuse their stored matrices. A node that was hidden while its parent
    // moved arrives here with _worldDirty set and updates its children as well.
    bool dirty = parentDirty || _worldDirty;
    if (dirty) {
        _worldTransform = parentWorld * getNodeToParentTransform();
        _worldDirty = false;
    }
    sortAllChildren();
    // After sorting, the children with negative z are at the front. The index runs on from the
    // first loop into the second, so the node draws itself exactly between the two groups.
    size_t i = 0, n = _children.size();
    for (; i < n && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, _worldTransform, dirty);
    draw(renderer, _worldTransform);
    for (; i < n; ++i) {
        // Only a cache hint for the child four places ahead; the bound keeps the index inside the
        // list, and the drawing order is unaffected.
        if (i + 4 < n) __builtin_prefetch(_children[i + 4].get());
        _children[i]->visit(renderer, _worldTransform, dirty);
    }
}

}  // namespace eng
