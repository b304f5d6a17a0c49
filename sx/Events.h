#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "sx/IntrusivePtr.h"

namespace pugi {
class xml_node;
}
namespace eng {
class Node;
}

namespace sx {

class NodeExt;

// A scripted command run by its owner (a NodeExt) as part of a named event list. Event types are
// made by the factory from the element name of their description and set up from its attributes
// (setParam) and child elements (loadXmlEntity).
//
// Every event takes a target: "targettags" (ints separated by ",", walked child by tag from the
// owner) or "target" (a node path from the owner); without either it is the owner's own node.
//
// The framework's types (sx/Events/): "action", "runaction", "stopaction", "stopallaction",
// "runevent" (EventAction.h), "setproperty", "playsound", "createnode"; the game adds its own.
class EventBase : public eng::Ref {
public:
    // Null for a type name the factory does not know (the factory logs it) or that is no event.
    static IntrusivePtr<EventBase> create(const std::string& typeName);

    virtual void execute(NodeExt* owner) = 0;
    // Names the event does not know are shown in a message box and ignored.
    virtual void setParam(const std::string& name, const std::string& value);
    virtual std::string getParam(const std::string& name) const = 0;
    virtual void loadXmlEntity(const std::string& name, const pugi::xml_node& element);

    // May be null when nothing matches.
    virtual eng::Node* getTarget(NodeExt* owner) const;
    virtual const std::vector<int>& getTagsToTarget() const { return _tagsPath; }
    virtual void setTagsToTarget(const std::vector<int>& tags) { _tagsPath = tags; }
    virtual const std::string& getPathToTarget() const { return _pathToTarget; }
    virtual void setPathToTarget(const std::string& path) { _pathToTarget = path; }

private:
    std::vector<int> _tagsPath;
    std::string _pathToTarget;
};

// Events run one after another, in list order.
class EventsList {
public:
    void push_back(IntrusivePtr<EventBase> event) { _events.push_back(std::move(event)); }
    // A copy of the list runs, so an event may change the owner's lists.
    void execute(NodeExt* owner) const;
    size_t size() const { return _events.size(); }
    bool empty() const { return _events.empty(); }
    const std::vector<IntrusivePtr<EventBase>>& events() const { return _events; }

private:
    std::vector<IntrusivePtr<EventBase>> _events;
};

}  // namespace sx
