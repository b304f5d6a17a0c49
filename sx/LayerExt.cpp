#include "sx/LayerExt.h"

#include "engine/actions/ActionInstant.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Backend.h"
#include "sx/common/macros.h"

namespace sx {

namespace {

constexpr std::string_view kRunEvent = "runevent:";
constexpr std::string_view kOpenUrl = "openurl:";

}  // namespace

eng::RefPtr<eng::EventListenerKeyboard> listenForBackKey(eng::Node* node, std::function<void()> f) {
    auto listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [f = std::move(f)](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back) f();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(),
                                                                                               node);
    return listener;
}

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
    if (_firstEnter) {
        _firstEnter = false;
        appearance();
    }
}

void LayerExt::appearance() {
    runEvent("appearance");
}

void LayerExt::disappearance() {
    if (!runEvent("disappearance")) runAction(eng::RemoveSelf::create().get());
}

void LayerExt::setDisapparanceOnBackButton() {
    if (_backListener) return;
    Callback back = whileAlive([](LayerExt& layer, eng::Ref*) { layer.disappearance(); });
    _backListener = listenForBackKey(this, [back] { back(nullptr); });
}

NodeExt::Callback LayerExt::get_callback_by_description(const std::string& name) {
    if (name == "close" || name == "disappearance")
        return whileAlive([](LayerExt& layer, eng::Ref*) { layer.disappearance(); });
    if (name.starts_with(kRunEvent)) {
        std::string event = name.substr(kRunEvent.size());
        return whileAlive([event](LayerExt& layer, eng::Ref*) { layer.runEvent(event); });
    }
    if (name.starts_with(kOpenUrl)) {
        std::string key = name.substr(kOpenUrl.size());
        return [key](eng::Ref*) {
            if (auto* backend = eng::Director::getInstance()->getBackend())
                backend->openUrl(macros::get(key));
        };
    }
    if (name == "popscene") return [](eng::Ref*) { eng::Director::getInstance()->popScene(); };
    if (name == "exit") return [](eng::Ref*) { eng::Director::getInstance()->end(); };
    return NodeExt::get_callback_by_description(name);
}

void setKeyDispatcherBackButton(LayerExt* layer) {
    if (!layer) return;
    NodeExt::Callback onExit = layer->whileAlive([](LayerExt& l, eng::Ref*) { l.runEvent("onexit"); });
    listenForBackKey(layer, [onExit] { onExit(nullptr); });
}

}  // namespace sx
