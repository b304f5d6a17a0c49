#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

// A small event-driven state machine: states and events are numbered (and may carry text names),
// each state maps event tags to target state tags (-1: no transition), callbacks run when a state
// is entered or left, and pushed events are applied in a batch by process().
namespace sx::FiniteState {

class Machine;

class Event {
public:
    Event(Machine& machine, int tag) : _machine(machine), _tag(tag) {}
    Machine& machine() const { return _machine; }
    int get_name() const { return _tag; }
    const std::string& get_string_name() const { return _name; }
    // The tag or name must not belong to another event of the machine.
    void set_name(int tag);
    void set_string_name(const std::string& name);

private:
    friend class Machine;
    Machine& _machine;
    std::string _name;
    int _tag;
};

class State {
public:
    using Callback = std::function<void()>;
    using UpdateCallback = std::function<void(void*)>;

    State(Machine& machine, int tag) : _machine(machine), _tag(tag) {}
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // First definition wins: false when the state already has a transition for the event. An
    // event or target tag below 0 (the dummy of a misspelt name) is refused with a log line.
    virtual bool add_transition(int eventTag, int stateTag);
    // Transitions of that state serve where this one has none; the latest added is asked first.
    virtual void inherit_transitions(int stateTag);
    // The target state's tag, or -1.
    virtual int process(const Event& event) const;
    virtual void update(void* data);
    virtual void onActivate();
    virtual void onDeactivate();

    Machine& machine() const { return _machine; }
    int get_name() const { return _tag; }
    const std::string& get_string_name() const { return _name; }
    // The tag or name must not belong to another state of the machine.
    void set_name(int tag);
    void set_string_name(const std::string& name);

    // Empty callables are ignored.
    void add_onActivateCallBack(Callback callback);
    void add_onDeactivateCallBack(Callback callback);
    void clear_onActivateCallBack() { _onActivate.clear(); }
    void clear_onDeactivateCallBack() { _onDeactivate.clear(); }
    void set_updateCallback(UpdateCallback callback) { _update = std::move(callback); }

    const std::vector<int>& transitions() const { return _transitions; }
    const std::vector<int>& inherited() const { return _inherited; }

private:
    friend class Machine;
    int processInherited(const Event& event, int depth) const;

    Machine& _machine;
    std::string _name;
    int _tag;
    std::vector<int> _transitions;
    std::vector<int> _inherited;
    std::vector<Callback> _onActivate;
    std::vector<Callback> _onDeactivate;
    UpdateCallback _update;
};

class Machine {
public:
    Machine();
    virtual ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The tag must be new. A non-empty onActivate becomes the state's first activation callback.
    State& add_state(int tag, State::Callback onActivate = {});
    template <class T, class... Args>
    T& add_state(int tag, Args&&... args) {
        auto state = std::make_unique<T>(*this, tag, std::forward<Args>(args)...);
        T& result = *state;
        addState(std::move(state));
        return result;
    }
    Event& add_event(int tag);

    // The tag must exist.
    State& state(int tag);
    const State& state(int tag) const;
    Event& event(int tag);
    // A name that does not exist gives the machine's dummy (tag -1, name "dummy").
    State& state(const std::string& name);
    Event& event(const std::string& name);

    bool is_exist_state(int tag) const { return findState(tag) != nullptr; }
    bool is_exist_state(const std::string& name) const;
    bool is_exist_event(int tag) const { return findEvent(tag) != nullptr; }
    bool is_exist_event(const std::string& name) const;
    size_t states_count() const { return _states.size(); }
    bool is_dummy(const State& state) const { return &state == _dummyState.get(); }
    bool is_dummy(const Event& event) const { return &event == _dummyEvent.get(); }

    // Makes the state current and runs its activation callbacks.
    void start(int tag);
    // The event must exist; it waits in the queue until the next process().
    void push_event(int tag);
    // Applies the events pending when it is called; those pushed meanwhile wait for the next call.
    void process();
    // Forgets the events still waiting (a unit brought back from its death drops its "die").
    void clear_pending() { _pending.clear(); }
    bool has_pending() const { return !_pending.empty(); }
    // Null before start().
    State* current_state() const { return _current; }

protected:
    void addState(std::unique_ptr<State> state);

private:
    State* findState(int tag) const;
    Event* findEvent(int tag) const;

    State* _current = nullptr;
    std::vector<std::unique_ptr<State>> _states;
    std::vector<std::unique_ptr<Event>> _events;
    std::deque<Event*> _pending;
    std::unique_ptr<State> _dummyState;
    std::unique_ptr<Event> _dummyEvent;
};

// A machine whose transitions come from XML, by state and event names.
class MachineExt : public Machine {
public:
    // Children "transitions", "params" and any other; then "start_state" (a state name) starts.
    void load(const pugi::xml_node& element);
    // Each child is one transition: element name = source state, first attribute's name = event,
    // its value = target state.
    void load_transitions(const pugi::xml_node& element);

protected:
    virtual void load_params(const pugi::xml_node& element);
    virtual void load_other(const pugi::xml_node& element);
};

}  // namespace sx::FiniteState
