/*
 * Wraps the normal visit of a node's subtree in a scissor push and pop, with the rectangle
 * converted to world space.
 */
#include "engine/scene/ClippingRectangleNode.h"

#include "engine/render/Renderer.h"

namespace eng {

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create() {
    return createWithInit<ClippingRectangleNode>();
}

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& clippingRegion) {
    auto n = create();
    n->setClippingRegion(clippingRegion);
    return n;
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) {
    // Leaving before the push keeps hidden nodes from opening an empty clip group.
    if (!_visible) return;
    if (!_enabled) {
        Node::visit(renderer, parentWorld, parentDirty);
        return;
    }
    // The same world transform Node::visit is about to use.
    const AffineTransform world =
        parentDirty || _worldDirty ? parentWorld * getNodeToParentTransform() : _worldTransform;
    // The group is sorted by this node's global z as a unit; global z values inside it only
    // reorder its own contents.
    renderer.pushScissor(world.apply(_region), _globalZOrder);
    Node::visit(renderer, parentWorld, parentDirty);
    renderer.popScissor();
}

}  // namespace eng
