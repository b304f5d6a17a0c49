#include "sx/LayerExt.h"

#include "engine/actions/ActionInstant.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Backend.h"
#include "sx/loadxml/macros.h"

namespace sx {

namespace {

constexpr std::string_view kRunEvent = "runevent:";
constexpr std::string_view kOpenUrl = "openurl:";

eng::RefPtr<eng::EventListenerKeyboard> listenForBack(eng::Node* node, std::function<void()> f) {
    auto listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [f = std::move(f)](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back) f();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(),
                                                                                               node);
    return listener;
}

}  // namespace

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
    _backListener = listenForBack(this, [this] { disappearance(); });
}

NodeExt::Callback LayerExt::get_callback_by_description(const std::string& name) {
    if (name == "close" || name == "disappearance") return [this](eng::Ref*) { disappearance(); };
    if (name.starts_with(kRunEvent)) {
        std::string event = name.substr(kRunEvent.size());
        return [this, event](eng::Ref*) { runEvent(event); };
    }
    if (name.starts_with(kOpenUrl)) {
        std::string key = name.substr(kOpenUrl.size());
        return [key](eng::Ref*) {
            if (auto* backend = eng::Director::getInstance()->getBackend())
                backend->openUrl(macros::get(key));
        };
    }
    if (name == "popscene") return [](eng::Ref*) { eng::Director::getInstance()->popScene(); };
    return NodeExt::get_callback_by_description(name);
}

void setKeyDispatcherBackButton(LayerExt* layer) {
    if (!layer) return;
    listenForBack(layer, [layer] { layer->runEvent("onexit"); });
}

}  // namespace sx
