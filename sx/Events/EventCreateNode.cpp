/*
 * Puts a node under the target, taking either the one built when the description was loaded or a
 * new one read from a file. Loading fills the fields, and execute then checks, obtains, attaches,
 * places and orders the node. The depth counter is shared by all events of this type, so a ring
 * through several of them is also caught.
 */
#include "sx/Events/EventCreateNode.h"

#include <algorithm>
#include <cmath>

#include "sx/NodeExt.h"
#include "sx/common/Conversions.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

namespace sx {

void EventCreateNode::setParam(const std::string& name, const std::string& value) {
    if (name == "additionalzorder") {
        _additionalZOrder = strToInt(value);
    } else if (name == "posinfo_offset") {
        _offset = strToPoint(value);
    } else if (name != "posinfo_method") {
        EventBase::setParam(name, value);
    }
}

std::string EventCreateNode::getParam(const std::string&) const {
    return {};
}

void EventCreateNode::loadXmlEntity(const std::string& name, const pugi::xml_node& element) {
    if (name == "node") {
        _node = xmlLoader::load_node(element, "", 0);
    } else if (name == "path") {
        _file = element.attribute("file").as_string();
    }
}

void EventCreateNode::execute(NodeExt* owner) {
    ENG_ASSERT(owner, "context");
    if (!owner) return;
    eng::Node* parent = getTarget(owner);
    if (!parent) return;
    if (_node ? _node->getParent() != nullptr : _file.empty()) return;
    static int nesting = 0;
    static bool told = false;
    if (nesting == 0) told = false;
    if (nesting >= kMaxNesting) {
        if (!told)
            eng::log("EventCreateNode: [%s] creates nodes inside their own creation; stopped", _file.c_str());
        told = true;
        return;
    }
    ++nesting;
    // Covers both the load and addChild below, since either may lead back into execute.
    struct Leave {
        ~Leave() { --nesting; }
    } leave;
    IntrusivePtr<eng::Node> node = _node ? _node : xmlLoader::load_node(_file, "", 0);
    // A node added to itself or to its own descendant would make the tree a cycle.
    if (!node || node == parent || node->isAncestorOf(parent)) return;
    parent->addChild(node.ptr());
    eng::Node* ownerNode = owner->as_node_pointer();
    node->setPosition(ownerNode ? ownerNode->getPosition() + _offset : _offset);
    // A higher y gives a lower order: with 10 added and y at 250.5, the order is -240.5, cut to
    // -240.
    float order = static_cast<float>(_additionalZOrder) - node->getPositionY();
    // Only NaN differs from itself. It and values beyond the int range must go before the cast,
    // whose result would be undefined.
    if (order != order) order = 0;
    node->setLocalZOrder(static_cast<int>(std::clamp(std::trunc(order), -2e9f, 2e9f)));
}

namespace {

const schema::Declaration kCreatenode("createnode", "event", [](schema::Type&) {});

}  // namespace

}  // namespace sx
