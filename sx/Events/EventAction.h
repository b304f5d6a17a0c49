#pragma once

#include <string>

#include "sx/Events.h"

namespace sx {

// Runs ("run") or stops ("stop") a named action of the owner on the target ("action", "state").
// A run starts a fresh copy of the stored action, so one stored action serves any number of runs;
// a stop stops every running copy of it on the target. Copies are found by the stored action's
// tag: an untagged stored action is given a tag of its own the first time an event uses it.
class EventAction : public EventBase {
public:
    static IntrusivePtr<EventAction> create() { return make_intrusive<EventAction>(); }

    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    // "action": the action's name.
    std::string getParam(const std::string& name) const override;

    explicit EventAction(std::string state = "") : _state(std::move(state)) {}
    const std::string& getState() const { return _state; }

private:
    bool stateKnown() const { return _state == "run" || _state == "stop"; }

    std::string _action;
    std::string _state;
};

// "runaction": an action event whose state starts as "run".
class EventRunAction : public EventAction {
public:
    static IntrusivePtr<EventRunAction> create() { return make_intrusive<EventRunAction>(); }
    EventRunAction() : EventAction("run") {}
};

// "stopaction": an action event whose state starts as "stop".
class EventStopAction : public EventAction {
public:
    static IntrusivePtr<EventStopAction> create() { return make_intrusive<EventStopAction>(); }
    EventStopAction() : EventAction("stop") {}
};

// "stopallaction": the target stops all its actions.
class EventStopAllAction : public EventBase {
public:
    static IntrusivePtr<EventStopAllAction> create() { return make_intrusive<EventStopAllAction>(); }

    void execute(NodeExt* owner) override;
    std::string getParam(const std::string& name) const override;
};

// "runevent": a target that is a NodeExt runs its event list of that name ("event"). Lists that
// run one another deeper than kMaxNesting, or more than kMaxRuns times from one outermost run,
// are a data error: logged, the runs past the limit do not happen.
class EventRunEvent : public EventBase {
public:
    static constexpr int kMaxNesting = 32;
    static constexpr int kMaxRuns = 1000;

    static IntrusivePtr<EventRunEvent> create() { return make_intrusive<EventRunEvent>(); }

    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    // Never asked: a programming error.
    std::string getParam(const std::string& name) const override;

private:
    std::string _event;
};

}  // namespace sx
