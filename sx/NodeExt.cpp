/*
 * Lets a node be filled from XML and then driven by named events, actions and parameters. The
 * load() overloads lead to the one taking an element, which has the loader build into the node and
 * then closes the load; onLoaded() passes the notice on to children. What the XML defines is
 * stored in _events, _actions and _params, and runEvent() and the getters look events and actions
 * up by name.
 */
#include "sx/NodeExt.h"

#include "sx/common/NodePath.h"
#include "sx/loadxml/xmlLoader.h"

namespace sx {

// NodeExt is not a node itself: the cast goes across to the node base of the same object and gives
// null when its class has none.
eng::Node* NodeExt::as_node_pointer() {
    return dynamic_cast<eng::Node*>(this);
}

NodeExt::Callback NodeExt::get_callback_by_description(const std::string& name) {
    (void)name;
    return {};
}

// "ui" with "a.xml" gives "ui/a.xml", and so does "ui/"; an empty directory leaves the file name
// as it is.
void NodeExt::load(const std::string& directory, const std::string& file) {
    std::string path = directory;
    if (!path.empty() && path.back() != '/') path += '/';
    load(path + file);
}

void NodeExt::load(const std::string& file) {
    if (file.empty()) return;
    xmlLoader::read_file(file, [this](const pugi::xml_node& root) { load(root); });
}

// hold keeps the node alive throughout the load. The inner block ends the directory booking before
// finished() is called.
void NodeExt::load(const pugi::xml_node& element) {
    eng::Node* node = as_node_pointer();
    if (!node) return;
    IntrusivePtr<eng::Node> hold(node);
    xmlLoader::LoadScope scope;
    {
        xmlLoader::DirectoryBooking booking(this);
        xmlLoader::load(node, element, 0);  // an allocation failure ends there (logged)
    }
    scope.finished(this);
}

void NodeExt::onLoaded() {
    eng::Node* node = as_node_pointer();
    if (!node) return;
    // A copy: an onLoaded() may add or remove children.
    const auto children = node->getChildren();
    // Only direct children are visited; a NodeExt below a plain node is not reached by this loop.
    for (const auto& child : children) {
        if (auto* ext = dynamic_cast<NodeExt*>(child.get())) xmlLoader::notifyLoaded(ext);
    }
}

bool NodeExt::setProperty(int property, std::string_view value) {
    (void)property;
    (void)value;
    return false;
}

bool NodeExt::setProperty(const std::string& property, const std::string& value) {
    (void)property;
    (void)value;
    return false;
}

bool NodeExt::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "paramcollection") {
        loadParams(element);
        return true;
    }
    return false;
}

bool NodeExt::runEvent(const std::string& name) {
    auto it = _events.find(name);
    if (it == _events.end()) return false;
    // Running a copy lets an event change or remove its own list in _events; after execute() no
    // member is touched, so an event may also drop the node.
    const EventsList list = it->second;
    list.execute(this);
    return true;
}

IntrusivePtr<eng::Action> NodeExt::getAction(const std::string& name) const {
    auto it = _actions.find(name);
    return it == _actions.end() ? nullptr : it->second;
}

eng::Node* NodeExt::getChildByPath(const std::string& path) {
    return getNodeByPath(as_node_pointer(), path);
}

eng::Node* NodeExt::getChildByPath(const std::vector<int>& tags) {
    return getNodeByTagsPath(as_node_pointer(), tags);
}

const EventsList* NodeExt::getEventsList(const std::string& name) const {
    auto it = _events.find(name);
    return it == _events.end() ? nullptr : &it->second;
}

void NodeExt::loadActions(const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = macros::parse(child.attribute("name").as_string());
        auto action = xmlLoader::load_action(child);
        if (!action) {
            xmlLoader::dataError("action [%s] with value [%s] gives no action", name.c_str(),
                                 child.attribute("value").as_string());
            continue;
        }
        // A repeated name replaces the earlier action, while an element that gave no action leaves
        // the earlier one in place.
        _actions[name] = action;
    }
}

void NodeExt::loadEvents(const pugi::xml_node& element) {
    for (const pugi::xml_node& list : element.children()) {
        if (list.type() != pugi::node_element) continue;
        const std::string name = macros::parse(list.attribute("name").as_string());
        // A repeated name appends: lists of 2 and 1 events under one name give 3. The entry exists
        // even when no event follows, and runEvent() then returns true.
        EventsList& events = _events[name];
        for (const pugi::xml_node& inner : list.children()) {
            if (inner.type() != pugi::node_element) continue;
            if (auto event = xmlLoader::load_event(inner)) {
                events.push_back(event);
            } else {
                xmlLoader::dataError("event [%s] of list [%s] not built", inner.name(), name.c_str());
            }
        }
    }
}

void NodeExt::loadParams(const pugi::xml_node& element) {
    xmlLoader::load_paramcollection(_params, element);
}

IntrusivePtr<NodeExt_> NodeExt_::create() {
    return eng::createWithInit<NodeExt_>();
}
IntrusivePtr<SpriteExt> SpriteExt::create() {
    return eng::createWithInit<SpriteExt>();
}
IntrusivePtr<MenuExt> MenuExt::create() {
    return eng::createWithInit<MenuExt>();
}

}  // namespace sx
