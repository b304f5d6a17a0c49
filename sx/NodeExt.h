#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Menu.h"
#include "sx/Events.h"
#include "sx/IntrusivePtr.h"
#include "sx/ParamCollection.h"

namespace pugi {
class xml_node;
}

namespace sx {

// What a node class mixes in, beside its engine base, to take part in XML descriptions: named
// actions, named event lists, a parameter collection, and the loader's hooks (properties of its
// own, child elements the loader does not know, callbacks by name, the end of loading).
class NodeExt {
public:
    // Takes the object that was activated (a menu item, a slider...).
    using Callback = std::function<void(eng::Ref* sender)>;

    NodeExt() = default;
    NodeExt(const NodeExt&) = delete;
    NodeExt& operator=(const NodeExt&) = delete;

    // This object as a node; null when the class is not one.
    virtual eng::Node* as_node_pointer();
    // The callback a description names (the "callback" property); empty when the name is unknown.
    virtual Callback get_callback_by_description(const std::string& name);
    virtual ~NodeExt() = default;
    virtual bool init() { return true; }

    // directory + "/" + file (no "/" added when the directory is empty or ends with one).
    virtual void load(const std::string& directory, const std::string& file);
    // Nothing for an empty name; a file that cannot be read is logged and changes nothing.
    virtual void load(const std::string& file);
    // Applies the description to this node, then onLoaded() once the whole tree is built. A load
    // started while another is under way (from an init() or a hook) gets its onLoaded() when the
    // outermost load ends, like every node of that load.
    virtual void load(const pugi::xml_node& element);
    // Base: onLoaded() of every direct child that is a NodeExt, in child order. Overrides call
    // the base to keep the recursion.
    virtual void onLoaded();
    // Hooks asked by the loader before its own table (by number, with the value macro-expanded)
    // and after it (by name, with the value as written). True when handled.
    virtual bool setProperty(int property, std::string_view value);
    virtual bool setProperty(const std::string& property, const std::string& value);
    // Child elements the loader does not know. Base: "paramcollection" fills the parameters.
    virtual bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element);

    // Runs the event list of that name with this object as owner; false when there is none.
    bool runEvent(const std::string& name);
    IntrusivePtr<eng::Action> getAction(const std::string& name) const;
    eng::Node* getChildByPath(const std::string& path);
    eng::Node* getChildByPath(const std::vector<int>& tags);
    ParamCollection& getParamCollection() { return _params; }
    const ParamCollection& getParamCollection() const { return _params; }
    const EventsList* getEventsList(const std::string& name) const;

    // Each child element is a named action ("name", "value" with action text); a later one
    // replaces an earlier one of the same name.
    void loadActions(const pugi::xml_node& element);
    // Each child element is a named list of events; lists of one name are joined, in document
    // order, wherever they are described.
    void loadEvents(const pugi::xml_node& element);
    void loadParams(const pugi::xml_node& element);

protected:
    std::map<std::string, EventsList> _events;
    std::map<std::string, IntrusivePtr<eng::Action>> _actions;
    ParamCollection _params;
};

// The engine's node, sprite and menu with a NodeExt. init() needs both parts to succeed. They know
// their node without a cast: the loader asks for it for every node it applies a description to.
class NodeExt_ : public eng::Node, public NodeExt {
public:
    static IntrusivePtr<NodeExt_> create();
    bool init() override { return eng::Node::init() && NodeExt::init(); }
    eng::Node* as_node_pointer() override { return this; }
};

class SpriteExt : public eng::Sprite, public NodeExt {
public:
    static IntrusivePtr<SpriteExt> create();
    bool init() override { return eng::Sprite::init() && NodeExt::init(); }
    eng::Node* as_node_pointer() override { return this; }
};

class MenuExt : public eng::Menu, public NodeExt {
public:
    static IntrusivePtr<MenuExt> create();
    bool init() override { return eng::Menu::init() && NodeExt::init(); }
    eng::Node* as_node_pointer() override { return this; }
};

}  // namespace sx
