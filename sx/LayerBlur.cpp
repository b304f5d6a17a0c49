/*
 * Runs a small state machine on _frame: at 0 the content is captured, from 1 to 9 a pass is added,
 * and at 10 the finished image is only shown. Switching blur or an inactive visit puts the counter
 * back to 0, which forces a new capture. The useblur property registered at the end reaches the
 * same switch as code does.
 */
#include "sx/LayerBlur.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "sx/common/Conversions.h"
#include "sx/loadxml/xmlProperties.h"
#include "sx/schema/NodeSchema.h"

namespace sx {

namespace {

eng::RefPtr<eng::RenderTexture> screenTarget() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto target = eng::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!target) return nullptr;
    target->setPosition({win.width / 2, win.height / 2});
    target->getSprite()->setShaderProgram(eng::ShaderCache::getInstance()->get("shaders/bloor"));
    return target;
}

}  // namespace

void LayerBlur::setIsUseBlur(bool on) {
    _frame = 0;
    if (on) {
        _source = screenTarget();
        _target = _source ? screenTarget() : nullptr;
        // Both targets exist or neither does, so a non-null _source is enough to tell that blur
        // can run.
        if (!_target) _source = nullptr;
    } else {
        _source = _target = nullptr;
    }
}

void LayerBlur::visitWithBlur(eng::Renderer& renderer, const eng::AffineTransform& parentWorld,
                              bool parentDirty) {
    ENG_ASSERT(_source != nullptr, "LayerBlur::visitWithBlur while blur is off");
    if (!_source) return;
    if (!isBlurActive()) {
        _frame = 0;
        visitContent(renderer, parentWorld, parentDirty);
        return;
    }
    if (_frame == 0) {
        _source->beginWithClear({0, 0, 0, 0});
        visitContent(renderer, parentWorld, true);
        _source->end();
    } else if (_frame < kBlurPasses) {
        _target->beginWithClear({0, 0, 0, 0});
        _target->draw(_source->getSprite());
        _target->end();
        // The fresh image becomes _source, and the older one is cleared and overwritten by the
        // next pass.
        std::swap(_source, _target);
    }
    // The parent's transform already went into the captured content and the target sits at the
    // screen centre by itself, so applying that transform again would shift the image.
    _source->visit(renderer, eng::AffineTransform::identity(), true);
    // Stops at kBlurPasses, so a long-lasting blur does not keep counting.
    if (_frame < kBlurPasses) ++_frame;
}

namespace {

// A mixin: its property joins those of every node class that mixes it in.
const schema::NodeDeclaration<LayerBlur> kDeclared("blur", "", [](schema::NodeBuilder<LayerBlur>& type) {
    type.property("useblur", xmlLoader::kUseBlur, schema::Kind::Bool,
                  [](LayerBlur& blur, std::string_view value) { blur.setIsUseBlur(strToBool(value)); });
});

}  // namespace

}  // namespace sx
