/*
 * Gives a layer its appearing and leaving events, callbacks built from text descriptions, back-key
 * handling and an overlay that blocks touches. Callbacks that act on the layer are wrapped by
 * whileAlive, and the close descriptions and the back button all end in disappearance(). The
 * overlay has to be built by initBlockLayer before pushBlockLayer shows it; it leaves by its own
 * timer or by popBlockLayer.
 */
#include "sx/LayerExt.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/ActionTween.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Backend.h"
#include "engine/sprite/Sprite.h"
#include "sx/SmartScene.h"
#include "sx/common/macros.h"

namespace sx {

namespace {

constexpr std::string_view kRunEvent = "runevent:";
constexpr std::string_view kOpenUrl = "openurl:";

}  // namespace

// The listener is tied to the node's place in the scene graph and acts on release, so holding the
// key down does not repeat the call.
eng::RefPtr<eng::EventListenerKeyboard> listenForBackKey(eng::Node* node, std::function<void()> f) {
    auto listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [f = std::move(f)](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back) f();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(),
                                                                                               node);
    return listener;
}

// The callback holds a weak pointer to _self, not a reference to the layer, so storing it in a
// button or listener does not keep the layer alive. Once _self is gone the callback does nothing.
template <class F>
NodeExt::Callback LayerExt::whileAlive(F f) {
    return [self = std::weak_ptr<LayerExt*>(_self), f = std::move(f)](eng::Ref* sender) {
        const auto alive = self.lock();
        if (!alive) return;
        // The call may close the layer; it ends first.
        IntrusivePtr<LayerExt> hold(*alive);
        f(*hold, sender);
    };
}

IntrusivePtr<LayerExt> LayerExt::create() {
    return eng::createWithInit<LayerExt>();
}

void LayerExt::onEnter() {
    eng::Layer::onEnter();
    // onEnter can run again when the layer is put back on stage; the flag keeps the appearance
    // event to the first time.
    if (_firstEnter) {
        _firstEnter = false;
        appearance();
    }
}

void LayerExt::appearance() {
    runEvent("appearance");
}

void LayerExt::disappearance() {
    // When the event runs, the layer is not removed here, so taking it away is up to that event.
    if (!runEvent("disappearance")) runAction(eng::RemoveSelf::create().get());
}

void LayerExt::setDisapparanceOnBackButton() {
    // A second listener would call disappearance() twice for one key press.
    if (_backListener) return;
    Callback back = whileAlive([](LayerExt& layer, eng::Ref*) { layer.disappearance(); });
    _backListener = listenForBackKey(this, [back] { back(nullptr); });
}

// Whole words and prefixes are tried before the base class, so these names win over any it knows.
// "runevent:show" drops the 9 characters of the prefix and runs the event "show".
NodeExt::Callback LayerExt::get_callback_by_description(const std::string& name) {
    if (name == "close" || name == "disappearance")
        return whileAlive([](LayerExt& layer, eng::Ref*) { layer.disappearance(); });
    if (name.starts_with(kRunEvent)) {
        std::string event = name.substr(kRunEvent.size());
        return whileAlive([event](LayerExt& layer, eng::Ref*) { layer.runEvent(event); });
    }
    if (name.starts_with(kOpenUrl)) {
        std::string key = name.substr(kOpenUrl.size());
        // The macro is read at the click and not when the callback is made, so a value set in
        // between is used. The layer is not captured, since nothing here needs it.
        return [key](eng::Ref*) {
            if (auto* backend = eng::Director::getInstance()->getBackend())
                backend->openUrl(macros::get(key));
        };
    }
    if (name == "popscene") return [](eng::Ref*) { eng::Director::getInstance()->popScene(); };
    if (name == "exit") return [](eng::Ref*) { eng::Director::getInstance()->end(); };
    return NodeExt::get_callback_by_description(name);
}

// Climbs to the topmost node; the result is null when that root is no SmartScene, as for a layer
// not yet attached to one.
SmartScene* LayerExt::getSmartScene() const {
    eng::Node* node = const_cast<LayerExt*>(this);
    while (node->getParent()) node = node->getParent();
    return dynamic_cast<SmartScene*>(node);
}

void LayerExt::initBlockLayer(const std::string& image) {
    _blockLayer = LayerExt::create();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    IntrusivePtr<eng::Node> sprite(eng::Sprite::create(image).get());
    if (!sprite) {
        eng::log("LayerExt: block picture [%s] not found", image.c_str());
        // An empty node stands in for the picture, so pushBlockLayer can use _blockImage without a
        // null check and still block touches.
        sprite = eng::Node::create().get();
    }
    sprite->setPosition({win.width / 2, win.height / 2});
    _blockLayer->addChild(sprite.ptr());
    _blockImage = sprite;
    // One full turn per second, kept as a pattern: each push runs a clone, so this object never
    // carries the progress of an earlier run.
    _blockAnimation = eng::RepeatForever::create(eng::RotateBy::create(1, 360).get()).get();
}

void LayerExt::pushBlockLayer(bool showImage, float duration) {
    ENG_ASSERT(_blockLayer != nullptr, "_blockLayer != nullptr");
    SmartScene* scene = getSmartScene();
    ENG_ASSERT(scene != nullptr, "scene");
    if (!_blockLayer || !scene) return;
    _blockImage->setVisible(showImage);
    // Ends the spin of an earlier push, which would otherwise add to the new one and turn the
    // picture faster.
    _blockImage->stopAllActions();
    if (showImage) _blockImage->runAction(_blockAnimation->clone().get());
    // Cancels the removal timer of an earlier push. With 5 seconds asked at second 0 and again at
    // second 3, the overlay stays until 8 and not 5.
    _blockLayer->stopAllActions();
    if (_blockLayer->getParent()) _blockLayer->removeFromParent();
    // Swallows every touch while it is up; a removal (with cleanup) took the previous listener.
    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touches.get(), _blockLayer.ptr());
    scene->pushLayer(_blockLayer.ptr(), true, false);
    // Started after the push, so the delay counts from this showing.
    _blockLayer->runAction(
        eng::Sequence::create({eng::DelayTime::create(duration), eng::RemoveSelf::create()}).get());
}

void LayerExt::popBlockLayer() {
    // The parent check makes a call before the first push, or after the timer has removed the
    // overlay, do nothing.
    if (_blockLayer && _blockLayer->getParent()) _blockLayer->removeFromParent();
}

// Runs only the "onexit" event on the back key; closing the layer is left to that event, unlike
// with setDisapparanceOnBackButton.
void setKeyDispatcherBackButton(LayerExt* layer) {
    if (!layer) return;
    NodeExt::Callback onExit = layer->whileAlive([](LayerExt& l, eng::Ref*) { l.runEvent("onexit"); });
    listenForBackKey(layer, [onExit] { onExit(nullptr); });
}

}  // namespace sx
