/*
 * Moves a current state along transitions chosen by event tags. Events are queued by push_event,
 * and process asks the current state for a target tag, finds that state, then leaves the old one
 * and enters the new one. States and events are owned by the machine and refer back to it for
 * checks and inherited lookups. They must be registered before XML transitions can name them, and
 * start must come before process.
 */
#include "sx/FiniteStateMachine.h"

#include <algorithm>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace sx::FiniteState {

namespace {

constexpr int kNone = -1;
const char* const kDummyName = "dummy";

std::string describe(const std::string& name, int tag) {
    return name.empty() ? std::to_string(tag) : name;
}

}  // namespace

// The check covers every registered event, this one included, so setting the tag it already has
// also trips the assertion.
void Event::set_name(int tag) {
    ENG_ASSERT(_machine.is_exist_event(tag) == false, "_machine.is_exist_event( name ) == false");
    _tag = tag;
}

void Event::set_string_name(const std::string& name) {
    ENG_ASSERT(_machine.is_exist_event(name) == false, "_machine.is_exist_event( name ) == false");
    _name = name;
}

void State::set_name(int tag) {
    ENG_ASSERT(_machine.is_exist_state(tag) == false, "_machine.is_exist_state( name ) == false");
    _tag = tag;
}

void State::set_string_name(const std::string& name) {
    ENG_ASSERT(_machine.is_exist_state(name) == false, "_machine.is_exist_state( name ) == false");
    _name = name;
}

bool State::add_transition(int eventTag, int stateTag) {
    // A tag of -1 comes from a name that matched nothing; as an index it would write before the
    // table, and on the shared dummy it would make a misspelt state act for every other one.
    if (eventTag < 0 || stateTag < 0 || _machine.is_dummy(*this)) {
        eng::log("FiniteState: transition from state [%s] on event [%d] to [%d] ignored",
                 describe(_name, _tag).c_str(), eventTag, stateTag);
        return false;
    }
    const auto index = static_cast<size_t>(eventTag);
    // The table is indexed by event tag and grows on demand: event 5 on an empty table makes six
    // entries, with 0 to 4 left at kNone. Large tags therefore cost memory.
    if (_transitions.size() <= index) _transitions.resize(index + 1, kNone);
    if (_transitions[index] != kNone) return false;
    _transitions[index] = stateTag;
    return true;
}

void State::inherit_transitions(int stateTag) {
    // Kept as a tag and looked up during processing, so the state may be added to the machine
    // later.
    _inherited.push_back(stateTag);
}

int State::process(const Event& event) const {
    return processInherited(event, 0);
}

// The state's own table comes first, then each inherited state with its whole chain before the
// next. If this state inherits 1 and then 2, state 2 and its ancestors are asked before state 1.
int State::processInherited(const Event& event, int depth) const {
    const int tag = event.get_name();
    if (tag >= 0 && static_cast<size_t>(tag) < _transitions.size() && _transitions[tag] != kNone)
        return _transitions[tag];
    // States that inherit from one another in a circle would recurse for ever: a chain longer than
    // the number of states must have come round.
    if (depth > static_cast<int>(_machine.states_count())) return kNone;
    for (auto it = _inherited.rbegin(); it != _inherited.rend(); ++it) {
        // Checked first because state() asserts on an unknown tag.
        if (!_machine.is_exist_state(*it)) continue;
        const int target = _machine.state(*it).processInherited(event, depth + 1);
        if (target != kNone) return target;
    }
    return kNone;
}

void State::update(void* data) {
    if (_update) _update(data);
}

void State::onActivate() {
    // Runs on a copy, so a callback may add or clear activation callbacks without breaking the
    // loop; the change counts from the next activation.
    const auto callbacks = _onActivate;
    for (const auto& callback : callbacks) {
        ENG_ASSERT(callback, "callback");
        if (callback) callback();
    }
}

void State::onDeactivate() {
    const auto callbacks = _onDeactivate;
    for (const auto& callback : callbacks) {
        ENG_ASSERT(callback, "callback");
        if (callback) callback();
    }
}

void State::add_onActivateCallBack(Callback callback) {
    if (callback) _onActivate.push_back(std::move(callback));
}

void State::add_onDeactivateCallBack(Callback callback) {
    if (callback) _onDeactivate.push_back(std::move(callback));
}

// The dummies live outside the two lists, so the existence checks and states_count do not see
// them. Their names are written directly, without the setters' duplicate check.
Machine::Machine()
    : _dummyState(std::make_unique<State>(*this, kNone)), _dummyEvent(std::make_unique<Event>(*this, kNone)) {
    _dummyState->_name = kDummyName;
    _dummyEvent->_name = kDummyName;
}

Machine::~Machine() = default;

State& Machine::add_state(int tag, State::Callback onActivate) {
    auto state = std::make_unique<State>(*this, tag);
    // The reference stays valid after the move into the list: the vector holds pointers, so its
    // growth does not move the states. The current state and queued events rely on the same.
    State& result = *state;
    result.add_onActivateCallBack(std::move(onActivate));
    addState(std::move(state));
    return result;
}

void Machine::addState(std::unique_ptr<State> state) {
    ENG_ASSERT(findState(state->get_name()) == nullptr, "_isvalid( _state( nameState ) ) == false");
    _states.push_back(std::move(state));
}

Event& Machine::add_event(int tag) {
    ENG_ASSERT(findEvent(tag) == nullptr, "_isvalid( _event( nameEvent ) ) == false");
    _events.push_back(std::make_unique<Event>(*this, tag));
    return *_events.back();
}

State* Machine::findState(int tag) const {
    for (const auto& state : _states)
        if (state->get_name() == tag) return state.get();
    return nullptr;
}

Event* Machine::findEvent(int tag) const {
    for (const auto& event : _events)
        if (event->get_name() == tag) return event.get();
    return nullptr;
}

// If the assertion does not stop the program, callers still get a valid reference, to the dummy.
State& Machine::state(int tag) {
    State* state = findState(tag);
    ENG_ASSERT(state, "_isvalid( i )");
    return state ? *state : *_dummyState;
}

const State& Machine::state(int tag) const {
    const State* state = findState(tag);
    ENG_ASSERT(state, "_isvalid( i )");
    return state ? *state : *_dummyState;
}

Event& Machine::event(int tag) {
    Event* event = findEvent(tag);
    ENG_ASSERT(event, "_isvalid( i )");
    return event ? *event : *_dummyEvent;
}

State& Machine::state(const std::string& name) {
    for (const auto& state : _states)
        if (state->get_string_name() == name) return *state;
    return *_dummyState;
}

Event& Machine::event(const std::string& name) {
    for (const auto& event : _events)
        if (event->get_string_name() == name) return *event;
    return *_dummyEvent;
}

bool Machine::is_exist_state(const std::string& name) const {
    for (const auto& state : _states)
        if (state->get_string_name() == name) return true;
    return false;
}

bool Machine::is_exist_event(const std::string& name) const {
    for (const auto& event : _events)
        if (event->get_string_name() == name) return true;
    return false;
}

void Machine::start(int tag) {
    // Set before the callbacks run, so they already see the new state as current. A state that was
    // current before is replaced without its deactivation callbacks.
    _current = &state(tag);
    _current->onActivate();
}

void Machine::push_event(int tag) {
    // The queue holds plain pointers to events the machine owns.
    _pending.push_back(&event(tag));
}

void Machine::process() {
    ENG_ASSERT(_current, "start");
    if (!_current || _pending.empty()) return;
    // Most batches hold one or two events: they are copied out without an allocation.
    Event* few[4];
    std::vector<Event*> many;
    const size_t count = _pending.size();
    Event** batch = few;
    if (count > 4) {
        many.assign(_pending.begin(), _pending.end());
        batch = many.data();
    } else {
        std::copy(_pending.begin(), _pending.end(), few);
    }
    // Must come before the loop: callbacks may push events, and clearing afterwards would drop
    // them.
    _pending.clear();
    for (size_t i = 0; i < count; ++i) {
        const Event* event = batch[i];
        // Each event is put to the state the previous one led to. If state 1 goes to 2 on event 0,
        // and 2 goes to 3 on event 1, the batch 0, 1 ends in 3. With no transition, kNone finds no
        // state and the event is dropped.
        State* target = findState(_current->process(*event));
        if (!target) continue;
        // A transition back to the same state also runs both sets of callbacks.
        _current->onDeactivate();
        _current = target;
        _current->onActivate();
    }
}

// The start state is entered last, so its activation callbacks find the transitions loaded and it
// may be a state that a load_other override added.
void MachineExt::load(const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        if (name == "transitions") {
            load_transitions(child);
        } else if (name == "params") {
            load_params(child);
        } else {
            load_other(child);
        }
    }
    const std::string start = element.attribute("start_state").as_string();
    if (start.empty()) return;
    if (!is_exist_state(start)) {
        eng::log("FiniteState: start state [%s] does not exist", start.c_str());
        return;
    }
    // The local string hides the method of the same name, hence the explicit this.
    this->start(state(start).get_name());
}

void MachineExt::load_transitions(const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        // Only the first attribute counts. An element "idle" with run="moving" takes state idle to
        // moving on event run; a second event needs another "idle" element.
        const pugi::xml_attribute attr = child.first_attribute();
        if (!attr) continue;
        State& from = state(std::string(child.name()));
        const Event& on = event(std::string(attr.name()));
        const State& to = state(std::string(attr.value()));
        if (is_dummy(from) || is_dummy(on) || is_dummy(to)) {
            eng::log("FiniteState: transition [%s] on event [%s] to [%s] names no %s; ignored", child.name(),
                     attr.name(), attr.value(),
                     is_dummy(from) ? "state" : (is_dummy(on) ? "event" : "target state"));
            continue;
        }
        // The result is not checked: a repeated state and event pair keeps its first target
        // without a log line.
        from.add_transition(on.get_name(), to.get_name());
    }
}

void MachineExt::load_params(const pugi::xml_node&) {}

void MachineExt::load_other(const pugi::xml_node&) {}

}  // namespace sx::FiniteState
