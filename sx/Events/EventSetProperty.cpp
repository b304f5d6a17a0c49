/*
 * Applies one property to the target, trying the loader's table first and the node's own handler
 * second. setParam turns the property name into its table number and keeps the text too, because
 * the second route works by name. The first route that accepts the value ends execute.
 */
#include "sx/Events/EventSetProperty.h"

#include "engine/base/Log.h"
#include "sx/NodeExt.h"
#include "sx/loadxml/xmlProperties.h"
#include "sx/schema/Schema.h"

namespace sx {

void EventSetProperty::setParam(const std::string& name, const std::string& value) {
    if (name == "property") {
        _property = value;
        // Resolved once here, so runs do not search the table by name.
        _number = xmlLoader::strToPropertyType(value);
    } else if (name == "value") {
        _value = value;
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventSetProperty::getParam(const std::string&) const {
    ENG_ASSERT(false, "EventSetProperty is never queried");
    return {};
}

void EventSetProperty::execute(NodeExt* owner) {
    ENG_ASSERT(owner, "context");
    if (!owner) return;
    eng::Node* target = getTarget(owner);
    if (!target) return;
    // A name outside the table would only log "not dispatched" before reaching its handler.
    if (_number != xmlLoader::kUnknown && xmlLoader::setProperty(target, _number, _value)) return;
    auto* ext = dynamic_cast<NodeExt*>(target);
    if (ext && ext->setProperty(_property, _value)) return;
    // A table property refused by both routes is not logged here; only an unknown name is.
    if (_number == xmlLoader::kUnknown)
        eng::log("EventSetProperty: property [%s] not handled by node [%s]", _property.c_str(),
                 target->getName().c_str());
}

namespace {

const schema::Declaration kSetproperty("setproperty", "event", [](schema::Type&) {});

}  // namespace

}  // namespace sx
