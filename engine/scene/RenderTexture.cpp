/*
 * Redirects node drawing into a texture by bracketing it with render target calls on the shared
 * renderer. open() and end() form the pair behind every pass, with _drawing marking an open pass
 * and _ownsFrame recording whether that pass also had to start the frame. draw() and clear() join
 * an open pass or wrap themselves in a short one.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/platform/View.h"
#include "engine/render/Renderer.h"

namespace eng {

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    auto rt = makeRef<RenderTexture>();
    if (!rt->initWithSize(width, height)) return nullptr;
    return rt;
}

bool RenderTexture::initWithSize(int width, int height) {
    _texture = Texture2D::createBlank(width, height, services().renderDevice);
    if (!_texture) {
        log("RenderTexture: size [%dx%d] is not positive", width, height);
        return false;
    }
    _sprite = Sprite::createWithTexture(_texture.get());
    _sprite->setFlippedY(true);
    const Size size = _texture->getContentSize();
    _sprite->setPosition(size.width / 2, size.height / 2);
    addChild(_sprite.get());
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);
    return true;
}

void RenderTexture::open(bool clear, const Color4F& color) {
    ENG_ASSERT(!_drawing, "RenderTexture::begin while a pass is open");
    if (_drawing) return;
    const Services& s = services();
    Renderer* renderer = s.renderer;
    // Remembered now because by the time end() runs a frame is open in either case, and only the
    // one started here may be ended there.
    _ownsFrame = !renderer->isInFrame();
    // The screen is drawn afresh by the next frame, so a pass of its own may use it freely.
    if (_ownsFrame)
        renderer->beginFrame(s.view->getDesignResolutionSize(), s.view->getViewport(), Color4F{0, 0, 0, 1});
    renderer->beginRenderTarget(_texture.get(), clear, color, _globalZOrder);
    _drawing = true;
}

void RenderTexture::begin() {
    // The colour is a filler: without the clear flag, the pass is asked to keep what the texture
    // holds.
    open(false, {});
}

void RenderTexture::beginWithClear(const Color4F& color) {
    open(true, color);
}

void RenderTexture::end() {
    ENG_ASSERT(_drawing, "RenderTexture::end without begin");
    if (!_drawing) return;
    Renderer* renderer = services().renderer;
    // The target is closed before the frame that contains it.
    renderer->endRenderTarget();
    if (_ownsFrame) renderer->endFrame();
    _drawing = false;
    _ownsFrame = false;
}

void RenderTexture::draw(Node* node, const AffineTransform& parentTransform) {
    ENG_ASSERT(node != nullptr, "node must not be null");
    ENG_ASSERT(node != this, "a render texture cannot be drawn into itself");
    if (!node || node == this) return;
    const bool ownPass = !_drawing;
    // begin() does not request a clear, so separate draws build up in the texture; call clear()
    // first for a fresh image.
    if (ownPass) begin();
    // A target cannot read its own texture while drawing into it: leave it out of the picture.
    const bool hideSelf = _visible && node->isAncestorOf(this);
    // Changed only if the node was visible, so restoring true below never reveals one that was
    // already hidden.
    if (hideSelf) _visible = false;
    node->visit(*services().renderer, parentTransform, true);
    if (hideSelf) _visible = true;
    // The visit used parentTransform, which need not match the node's place in its scene.
    node->invalidateWorldTransform();
    if (ownPass) end();
}

void RenderTexture::clear(const Color4F& color) {
    const bool ownPass = !_drawing;
    if (ownPass) {
        beginWithClear(color);
        end();
        return;
    }
    // Inside a pass: clear through the device at this point of the order.
    services().renderer->submitCustom(_globalZOrder,
                                      [color](RenderDevice& device) { device.clearTarget(color); });
}

}  // namespace eng
