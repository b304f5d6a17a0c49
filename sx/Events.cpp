/*
 * Holds what events share: building one by type name through the factory, storing its target
 * parameters and finding the target when it executes. The paths set by setParam are resolved by
 * getTarget against the owner passed at that moment, so one event can serve different owners. A
 * list hands the same owner to its events in turn.
 */
#include "sx/Events.h"

#include "engine/director/Director.h"
#include "engine/platform/Backend.h"
#include "sx/NodeExt.h"
#include "sx/ObjectFactory.h"
#include "sx/common/Conversions.h"
#include "sx/common/Split.h"
#include "sx/schema/Schema.h"

namespace sx {

IntrusivePtr<EventBase> EventBase::create(const std::string& typeName) {
    return Factory::shared().build<EventBase>(typeName);
}

void EventBase::setParam(const std::string& name, const std::string& value) {
    if (name == "targettags") {
        std::vector<std::string> pieces;
        splitList(pieces, value, ',');
        // Numbers append to the stored path: "1,2" and then a second value "3" give 1, 2, 3.
        for (const auto& piece : pieces) _tagsPath.push_back(strToInt(piece));
    } else if (name == "target") {
        _pathToTarget = value;
    } else if (auto* backend = eng::Director::getInstance()->getBackend()) {
        backend->showMessageBox("EventBase", "unknown param :" + name);
    }
}

void EventBase::loadXmlEntity(const std::string& name, const pugi::xml_node& element) {
    (void)name;
    (void)element;
}

eng::Node* EventBase::getTarget(NodeExt* owner) const {
    if (!owner) return nullptr;
    // A tag path wins when both kinds are set.
    if (!_tagsPath.empty()) return owner->getChildByPath(_tagsPath);
    if (!_pathToTarget.empty()) return owner->getChildByPath(_pathToTarget);
    return owner->as_node_pointer();
}

void EventsList::execute(NodeExt* owner) const {
    // The copied pointers also keep each event alive until the loop ends.
    const auto events = _events;
    for (const auto& event : events) event->execute(owner);
}

namespace {

// The base of every event type: an event list's elements are named by types derived from it.
const schema::Declaration kEvent("event", "", [](schema::Type& type) {
    type.attribute("target", schema::Kind::Text).attribute("targettags", schema::Kind::Text);
});

}  // namespace

}  // namespace sx
