/*
 * Builds nodes sized to the design resolution, and a coloured variant that keeps its fill in the
 * node's own colour and opacity. A parent that cascades can therefore tint or fade it, and draw
 * turns the displayed result into one untextured quad.
 */
#include "engine/scene/Layer.h"

#include "engine/base/Services.h"
#include "engine/platform/View.h"
#include "engine/render/Renderer.h"

namespace eng {

RefPtr<Layer> Layer::create() {
    return createWithInit<Layer>();
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(services().view->getDesignResolutionSize());
    return true;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    return create(color, services().view->getDesignResolutionSize());
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, const Size& size) {
    auto l = makeRef<LayerColor>();
    if (!l->initWithColor(color, size)) return nullptr;
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, const Size& size) {
    // The base init sets the design-resolution size, so it must run before the requested size
    // replaces it.
    if (!Layer::init()) return false;
    setContentSize(size);
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    QuadCommand q;
    q.globalZ = _globalZOrder;
    q.texture = nullptr;
    q.program = _shaderProgram.get();
    q.blend = BlendFunc::alphaNonPremultiplied();
    Color4B c(_displayedColor, _displayedOpacity);
    const float w = _contentSize.width, h = _contentSize.height;
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    // Corners are moved to world space here, in the order bottom-left, bottom-right, top-left,
    // top-right.
    for (int i = 0; i < 4; ++i) q.vertices[i] = {world.apply(corners[i]), c, {}};
    renderer.submit(q);
}

}  // namespace eng
