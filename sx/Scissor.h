#pragma once

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "sx/IntrusivePtr.h"

namespace sx {

// Mixes clipping into a node class (layers, the scroll menu): children added the ordinary way go
// into an inner container that is drawn clipped to the scissor rectangle while clipping is on
// (off by default); children added with addChildNotScissor are drawn unclipped, beside it.
//
// The rectangle is in the owner's space; the renderer intersects it with any clip already in force
// and restores that one afterwards. The container stays at the owner's origin and takes the
// rectangle's size as its content size.
template <class Base>
class Scissor : public Base {
public:
    bool init() override {
        if (!Base::init()) return false;
        _container = eng::ClippingRectangleNode::create();
        _container->setClippingEnabled(false);
        _container->setAnchorPoint({0, 0});
        Base::addChild(_container.get(), 0, -1, "scissor");
        return true;
    }

    using Base::addChild;
    void addChild(eng::Node* child, int localZOrder, int tag, const std::string& name) override {
        if (_container) {
            _container->addChild(child, localZOrder, tag, name);
        } else {
            Base::addChild(child, localZOrder, tag, name);  // the container itself, during init()
        }
    }
    void removeChild(eng::Node* child, bool cleanup = true) override {
        if (_container && child && child->getParent() == _container.get()) {
            _container->removeChild(child, cleanup);
        } else {
            Base::removeChild(child, cleanup);
        }
    }
    void addChildNotScissor(eng::Node* child, int localZOrder = 0) {
        Base::addChild(child, localZOrder, child->getTag(), child->getName());
    }

    // A negative width or height is a data error: logged, and the rectangle is left as it was.
    void setScissorRect(const eng::Vec2& origin, const eng::Size& size) {
        if (size.width < 0 || size.height < 0) {
            eng::log("Scissor: negative size [%g x %g] of the scissor rectangle", size.width, size.height);
            return;
        }
        _rect = eng::Rect{origin.x, origin.y, size.width, size.height};
        _container->setClippingRegion(_rect);
        _container->setContentSize(size);
    }
    const eng::Rect& getScissorRect() const { return _rect; }
    void setScissorEnabled(bool on) { _container->setClippingEnabled(on); }
    bool isScissorEnabled() const { return _container->isClippingEnabled(); }
    // The point (in the owner's space), taken relative to the rectangle's origin, lies in the container.
    bool checkTouchInScissorArea(const eng::Vec2& point) const {
        const eng::Size& size = _container->getContentSize();
        const eng::Vec2 p = point - _rect.origin;
        return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
    }
    eng::Node* getScissorContainer() const { return _container.get(); }

private:
    eng::RefPtr<eng::ClippingRectangleNode> _container;
    eng::Rect _rect;
};

}  // namespace sx
