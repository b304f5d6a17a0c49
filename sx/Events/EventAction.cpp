/*
 * Runs or stops stored actions, stops everything on a target, and passes control to another node's
 * event list. Each execute first checks the owner and finds its target through the base class.
 * Running and stopping are tied together by the tag on the stored action, while nested list runs
 * are bounded by counters shared by the whole program.
 */
#include "sx/Events/EventAction.h"

#include "engine/base/Log.h"
#include "sx/NodeExt.h"
#include "sx/schema/Schema.h"

namespace sx {

namespace {

// Tags given to untagged stored actions, far above the small tags code and data use.
int nextStoredActionTag() {
    // Counts up from 0x40000000 and stays at 0x7fffffff once there, because a further increment
    // would overflow a signed int.
    static int next = 0x40000000;
    return next < 0x7fffffff ? next++ : next;
}

const char* nameOf(NodeExt* owner) {
    eng::Node* node = owner->as_node_pointer();
    return node ? node->getName().c_str() : "";
}

}  // namespace

void EventAction::setParam(const std::string& name, const std::string& value) {
    if (name == "action") {
        _action = value;
    } else if (name == "state") {
        _state = value;
        // An unknown state is logged but still stored; execute checks it again and does nothing.
        if (!stateKnown())
            eng::log("EventAction: state [%s]: _state == \"run\" || _state == \"stop\"", value.c_str());
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventAction::getParam(const std::string& name) const {
    return name == "action" ? _action : std::string();
}

void EventAction::execute(NodeExt* owner) {
    ENG_ASSERT(owner, "context");
    if (!owner) return;
    if (!stateKnown()) {
        eng::log("EventAction: state [%s]: _state == \"run\" || _state == \"stop\"", _state.c_str());
        return;
    }
    // The action comes from the owner even when the target is another node, so the target needs no
    // action of that name.
    IntrusivePtr<eng::Action> action = owner->getAction(_action);
    eng::Node* target = getTarget(owner);
    if (!target) {
        eng::log("EventAction::execute: cannot find target. context: [%s], path: [%s]", nameOf(owner),
                 getPathToTarget().c_str());
        return;
    }
    if (!action) {
        eng::log("EventAction::execute: cannot find action. context: [%s], action name: [%s]", nameOf(owner),
                 _action.c_str());
        return;
    }
    // Tagging must come before the clone, or the running copy would lack the tag a later stop
    // looks for. The first untagged action gets 0x40000000, its copies run under that number, and
    // a stop ends them by it.
    if (action->getTag() == eng::Action::kInvalidTag) action->setTag(nextStoredActionTag());
    if (_state == "run") {
        // The copy takes the stored action's tag.
        target->runAction(action->clone().get());
    } else {
        target->stopAllActionsByTag(action->getTag());
    }
}

void EventStopAllAction::execute(NodeExt* owner) {
    ENG_ASSERT(owner, "context");
    if (!owner) return;
    eng::Node* target = getTarget(owner);
    if (!target) {
        eng::log("EventStopAllAction: no target [%s]: target", getPathToTarget().c_str());
        return;
    }
    target->stopAllActions();
}

std::string EventStopAllAction::getParam(const std::string&) const {
    return {};
}

void EventRunEvent::setParam(const std::string& name, const std::string& value) {
    if (name == "event") {
        _event = value;
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventRunEvent::getParam(const std::string&) const {
    ENG_ASSERT(false, "EventRunEvent is never queried");
    return {};
}

void EventRunEvent::execute(NodeExt* owner) {
    ENG_ASSERT(owner, "context");
    if (!owner) return;
    // A null target gives a null cast, so no target and a plain node both end here.
    auto* ext = dynamic_cast<NodeExt*>(getTarget(owner));
    if (!ext) return;
    // Lists that run one another in a ring, or that fan out into each other, would never end.
    static int nesting = 0;
    static int runs = 0;
    static bool told = false;
    if (nesting == 0) {
        runs = 0;
        told = false;
    }
    // Depth alone would not bound lists that fan out: if each starts two more, 32 levels allow
    // billions of runs, so the count ends them at 1000.
    if (nesting >= kMaxNesting || runs >= kMaxRuns) {
        if (!told)
            eng::log("EventRunEvent: event lists run one another too often at [%s]; not run", _event.c_str());
        told = true;
        return;
    }
    ++nesting;
    ++runs;
    // The destructor lowers the depth on every way out, exceptions included; otherwise the next
    // outermost run would not be recognised and the counters would not reset.
    struct Leave {
        ~Leave() { --nesting; }
    } leave;
    ext->runEvent(_event);
}

namespace {

const schema::Declaration kAction("action", "event", [](schema::Type&) {});
const schema::Declaration kRunaction("runaction", "event", [](schema::Type&) {});
const schema::Declaration kStopaction("stopaction", "event", [](schema::Type&) {});
const schema::Declaration kStopallaction("stopallaction", "event", [](schema::Type&) {});
const schema::Declaration kRunevent("runevent", "event", [](schema::Type&) {});

}  // namespace

}  // namespace sx
