/*
 * Keeps layers in a stack of levels and lets just the top level run. An exclusive push opens a
 * level, stops the layers below and fades in a shadow; a non-exclusive one joins the top level.
 * Closing is driven by the layer's exit callback: removing the layer leads to on_layerClosed(),
 * which, once the level is empty, restarts the one below and fades the shadow out. The callback
 * also fires when a layer is merely stopped, so _entered is false around those stops to tell the
 * two apart. A main layer has to be set before the first push.
 */
#include "sx/SmartScene.h"

#include <algorithm>

#include "engine/actions/ActionAppearance.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace sx {

int SmartScene::s_opacityBackLayer = 204;

IntrusivePtr<SmartScene> SmartScene::create(eng::Layer* mainLayer) {
    auto scene = make_intrusive<SmartScene>();
    scene->init(mainLayer);
    return scene;
}

bool SmartScene::init(eng::Layer* mainLayer) {
    eng::Scene::init();
    _shadowResource = "images/square.png";
    resetMainLayer(mainLayer);
    return true;
}

void SmartScene::setOpacityBackLayer(int opacity) {
    s_opacityBackLayer = std::clamp(opacity, 0, 255);
}

void SmartScene::setPushMode(int mode) {
    ENG_ASSERT(mode >= kPushDefault && mode <= kPushNonExclusive, "push mode");
    _pushMode = mode;
}

int SmartScene::topZ() const {
    if (_stack.empty() || _stack.back().empty()) return 0;
    return _stack.back().back()->getLocalZOrder();
}

void SmartScene::pushLayer(eng::Layer* layer, bool exclusive, bool waitShadow) {
    if (_pushMode == kPushExclusive) exclusive = true;
    if (_pushMode == kPushNonExclusive) exclusive = false;
    if (!layer) return;
    if (waitShadow) {
        ENG_ASSERT(_tempLayerData.layer == nullptr, "_tempLayerData.layer == nullptr");
        _tempLayerData.layer = layer;
        _tempLayerData.exclusive = exclusive;
        if (exclusive) {
            _tempLayerData.placeholder = eng::createWithInit<eng::Layer>();
            // The placeholder stops the layers below and brings the shadow;
            // onShadowAppearanceEnded() swaps the waiting layer in when the fade ends.
            pushLayer(_tempLayerData.placeholder.ptr(), true, false);
        } else {
            // Nothing to wait for: no shadow fades in for a window on the same level.
            IntrusivePtr<eng::Layer> waiting = std::move(_tempLayerData.layer);
            _tempLayerData = {};
            pushLayer(waiting.ptr(), false, false);
        }
        return;
    }
    ENG_ASSERT(!_stack.empty(), "_stack.empty() == false");
    ENG_ASSERT(!_stack.back().empty(), "top.empty() == false");
    // Steps of two leave a gap for the shadow: over a main layer at 0, the first window gets 2 and
    // its shadow 1, the next 4 and 3.
    const int z = topZ() + 2;
    // Compares the parent before touching the scene: a layer taken elsewhere must not call back
    // into a scene that is gone.
    layer->setOnExitCallback([this, layer] {
        if (layer->getParent() == this) on_layerClosed(layer);
    });
    addChild(layer, z);
    if (!exclusive) {
        _stack.back().push_back(layer);
    } else {
        std::deque<IntrusivePtr<eng::Layer>>& below = _stack.back();
        _stack.push_back({IntrusivePtr<eng::Layer>(layer)});
        // Stopping these layers can run their exit callbacks; with _entered false they aren't
        // taken for closings.
        _entered = false;
        for (auto& l : below)
            if (l->isRunning()) l->onExit();
        if (_shadowEnabled) pushShadow();
        _entered = true;
    }
    onLayerPushed(layer);
}

void SmartScene::pushShadow() {
    auto* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    IntrusivePtr<eng::Sprite> shadow(eng::Sprite::create(_shadowResource).get());
    if (!shadow) {
        eng::log("SmartScene: shadow picture [%s] not found", _shadowResource.c_str());
        // Without the picture, a 1 x 1 sprite is stretched over the window, so the fade and its
        // end callback still run.
        shadow = eng::Sprite::create().get();
        shadow->setContentSize({1, 1});
    }
    shadow->setName("shadow");
    const eng::Size size = shadow->getContentSize();
    shadow->setScaleX(size.width > 0 ? win.width / size.width : 1);
    shadow->setScaleY(size.height > 0 ? win.height / size.height : 1);
    shadow->setColor(_shadowColor);
    shadow->setOpacity(0);
    shadow->setPosition({win.width / 2, win.height / 2});
    const int z = _stack.empty() ? 1 : topZ() - 1;
    addChild(shadow.ptr(), z);
    _shadows.push_back(shadow);
    shadow->runAction(eng::Sequence::create(
                          {eng::FadeTo::create(_shadowFade, static_cast<std::uint8_t>(s_opacityBackLayer)),
                           eng::CallFunc::create([this] { onShadowAppearanceEnded(); })})
                          .get());
}

void SmartScene::popShadow() {
    if (_shadows.empty()) return;
    IntrusivePtr<eng::Sprite> shadow = _shadows.back();
    _shadows.pop_back();
    // Stops a fade-in still under way, along with its end callback. The sprite has left _shadows
    // but stays in the scene until the fade-out removes it.
    shadow->stopAllActions();
    shadow->runAction(
        eng::Sequence::create({eng::FadeTo::create(_shadowFade, 0), eng::RemoveSelf::create()}).get());
}

void SmartScene::onShadowAppearanceEnded() {
    if (!_tempLayerData.layer || !_tempLayerData.placeholder) return;
    // The placeholder's level closes without popping its shadow, which the waiting layer's level
    // takes over: shadows stay off while it is pushed.
    _shadowEnabled = false;
    IntrusivePtr<eng::Layer> placeholder = _tempLayerData.placeholder;
    // Must come before _tempLayerData is cleared: on_layerClosed() recognises the placeholder by
    // it and keeps the shadow. Over a main layer at 0, the waiting layer then gets 2, above the
    // shadow at 1.
    placeholder->removeFromParent();
    IntrusivePtr<eng::Layer> waiting = _tempLayerData.layer;
    const bool exclusive = _tempLayerData.exclusive;
    _tempLayerData = {};
    pushLayer(waiting.ptr(), exclusive, false);
    _shadowEnabled = true;
}

// A layer that isn't in the stack is ignored. While others remain on its level, the level stays
// and nothing below restarts.
void SmartScene::on_layerClosed(eng::Layer* layer) {
    if (!_entered) return;
    bool found = false;
    for (size_t i = 0; i < _stack.size(); ++i) {
        auto& level = _stack[i];
        auto it =
            std::find_if(level.begin(), level.end(), [layer](const auto& l) { return l.ptr() == layer; });
        if (it == level.end()) continue;
        found = true;
        IntrusivePtr<eng::Layer> keep = *it;  // the layer is leaving: it must outlive this call
        level.erase(it);
        if (!level.empty()) continue;
        ENG_ASSERT(i > 0 && i == _stack.size() - 1, "i > 0 && i == (_stack.size() - 1)");
        for (auto& l : _stack[i - 1])
            if (!l->isRunning()) l->onEnter();
        const bool placeholder = _tempLayerData.placeholder && layer == _tempLayerData.placeholder.ptr();
        if (!placeholder) popShadow();
        _stack.erase(_stack.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    if (found) onLayerPoped(layer);
}

void SmartScene::resetMainLayer(eng::Layer* layer) {
    if (layer && layer == _mainLayer.ptr()) return;
    if (!layer && !_mainLayer && _stack.empty()) return;
    while (_stack.size() > 1) {
        const size_t before = _stack.size();
        auto top = _stack.back();  // a copy: closing edits the level
        for (auto& l : top) l->removeFromParent();
        // Closing only edits the stack while the scene runs; otherwise drop the level here.
        if (_stack.size() == before) {
            _stack.pop_back();
            popShadow();
        }
    }
    // No exit callback is set on the main layer here, so its removal isn't relied on to edit the
    // stack; that is cleared by hand.
    if (_mainLayer) _mainLayer->removeFromParent();
    _stack.clear();
    _mainLayer = layer;
    if (layer) {
        addChild(layer, 0);
        _stack.push_back({IntrusivePtr<eng::Layer>(layer)});
    }
}

void SmartScene::clearStack() {
    // Emptied before the children go, so their exit callbacks find nothing in the stack to close
    // and no shadow to fade.
    _stack.clear();
    _shadows.clear();
    removeAllChildrenWithCleanup(true);
    _mainLayer = nullptr;
    resetMainLayer(nullptr);
}

void SmartScene::onEnter() {
    eng::Scene::onEnter();
    _entered = false;
    // Layers of lower levels that run after the engine's enter are stopped again. The test is i +
    // 1 < size() because size() - 1 would wrap round on an empty stack.
    for (size_t i = 0; i + 1 < _stack.size(); ++i)
        for (auto& l : _stack[i])
            if (l->isRunning()) l->onExit();
    if (!_stack.empty())
        for (auto& l : _stack.back())
            if (!l->isRunning()) l->onEnter();
    _entered = true;
}

void SmartScene::onExit() {
    // Stays false until the next onEnter(), so leaving the scene keeps the stack intact.
    _entered = false;
    if (!_stack.empty())
        for (auto& l : _stack.back())
            if (l->isRunning()) l->onExit();
    eng::Scene::onExit();
}

}  // namespace sx
