#pragma once

#include <string>

#include "sx/Events.h"

namespace sx {

// "setproperty": applies a property of the loader's table to the target ("property", "value"; the
// value is macro-expanded when applied). A name the table does not know, or a property the node's
// kind does not take from the table, goes to the target's own name handler (NodeExt::setProperty).
class EventSetProperty : public EventBase {
public:
    static IntrusivePtr<EventSetProperty> create() { return make_intrusive<EventSetProperty>(); }

    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    // Never asked: a programming error.
    std::string getParam(const std::string& name) const override;

private:
    std::string _property;
    int _number = 0;
    std::string _value;
};

}  // namespace sx
