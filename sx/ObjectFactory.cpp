/*
 * Turns the type names used in data files into objects. The constructor books the framework's own
 * nodes and events, each name with a small creator object that add() stores in m_objects; build()
 * looks the name up and lets its creator make a new object. Modules that book further names go
 * through the same add().
 */
#include "sx/ObjectFactory.h"

#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Menu.h"
#include "sx/Events/EventAction.h"
#include "sx/Events/EventCreateNode.h"
#include "sx/Events/EventPlaySound.h"
#include "sx/Events/EventSetProperty.h"
#include "sx/LayerExt.h"
#include "sx/MenuItem.h"
#include "sx/NodeExt.h"
#include "sx/ScrollMenu.h"
#include "sx/Slider.h"
#include "sx/Text.h"

namespace sx {

Factory::Factory() {
    book<eng::Node>("node");
    book<eng::Sprite>("sprite");
    // Both label names make the same class, so either spelling works in a description.
    book<Text>("bmlabel");
    book<Text>("label");
    book<eng::Menu>("menu");
    book<ScrollMenu>("scrollmenu");
    book<sxMenuItem>("menuitem");
    book<eng::Layer>("layer");
    book<LayerExt>("layerext");
    book<NodeExt_>("nodeext");
    book<SpriteExt>("spriteext");
    book<MenuExt>("menuext");
    book_pointer<eng::ProgressTimer>("progresstimer");
    book<sxSlider>("slider");

    book<EventAction>("action");
    book<EventRunAction>("runaction");
    book<EventRunEvent>("runevent");
    book<EventStopAction>("stopaction");
    book<EventStopAllAction>("stopallaction");
    book<EventSetProperty>("setproperty");
    book<EventPlaySound>("playsound");
    book<EventCreateNode>("createnode");
}

void Factory::add(const std::string& key, IntrusivePtr<Creator> creator) {
    // Looked up before the assertion, because the insertion below needs the answer too.
    const bool fresh = m_objects.find(key) == m_objects.end();
    ENG_ASSERT(fresh, "m_objects.find(key) == m_objects.end()");
    if (fresh) m_objects.emplace(key, std::move(creator));
}

IntrusivePtr<eng::Ref> Factory::build(const std::string& key) const {
    auto it = m_objects.find(key);
    if (it == m_objects.end()) {
        // An empty name gives null without a log line.
        if (!key.empty()) eng::log("Class with key [%s] not registred", key.c_str());
        return nullptr;
    }
    return it->second->build();
}

}  // namespace sx
