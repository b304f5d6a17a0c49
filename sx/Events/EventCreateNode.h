#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "sx/Events.h"

namespace sx {

// "createnode": adds a node to the target, placed at the owner's position plus "posinfo_offset"
// and drawn in the order ("additionalzorder" - its y). The node is either described inline (a
// "node" child element, built once at load and added on the first run only: while it has a
// parent, later runs change nothing) or named by file (a "path" child element with "file": a new
// node from that file on every run). "posinfo_method" is accepted and ignored (there is one).
//
// A node made by file may run createnode as it enters (its "appearance"), and a description that
// creates itself would never end: creations inside creations stop at kMaxNesting, with one log
// line naming the file.
class EventCreateNode : public EventBase {
public:
    static constexpr int kMaxNesting = 32;

    static IntrusivePtr<EventCreateNode> create() { return make_intrusive<EventCreateNode>(); }

    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;
    void loadXmlEntity(const std::string& name, const pugi::xml_node& element) override;

private:
    int _additionalZOrder = 0;
    eng::Vec2 _offset;
    IntrusivePtr<eng::Node> _node;
    std::string _file;
};

}  // namespace sx
