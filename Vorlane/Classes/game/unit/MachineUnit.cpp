/*
 * Drives a unit's behaviour as a state machine whose timings come from XML. Entering a state goes
 * through onEntry, which loads _timer and calls the matching on_ handler; each update then runs
 * updateState, which counts the timer down and queues the event that should end the state. States
 * never switch directly: a queued event takes effect when process() runs and the current state has
 * a transition for it. init must come before loading or updating, since it creates the states and
 * events the rest refers to.
 */
#include "game/unit/MachineUnit.h"

#include <pugixml.hpp>

#include "game/unit/Unit.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

const char* const MachineUnit::kStateNames[11] = {"",           "enter",     "sleep",    "cocking",
                                                  "relaxation", "readyfire", "charging", "waittarget",
                                                  "move",       "stop",      "death"};
const char* const MachineUnit::kEventNames[10] = {"",      "seetarget", "ready", "charge", "notarget",
                                                  "relax", "sleep",     "move",  "stop",   "die"};

// Defined here because releasing _target needs the complete Unit type, which the header only
// forward-declares.
MachineUnit::~MachineUnit() = default;

// A second call finds the sleep state present and returns early, so states and callbacks are not
// registered twice.
bool MachineUnit::init() {
    if (is_exist_state(kStateSleep)) return true;
    for (int tag = kEventSeeTarget; tag <= kEventDie; ++tag) add_event(tag).set_string_name(kEventNames[tag]);
    for (int tag = kStateEnter; tag <= kStateDeath; ++tag) {
        sx::FiniteState::State& state = add_state(tag, [this, tag] { onEntry(tag); });
        state.set_string_name(kStateNames[tag]);
        // Sleep gets no update callback, so no timer can end it; only an event from elsewhere
        // does.
        if (tag != kStateSleep)
            state.set_updateCallback(
                [this, tag](void* data) { updateState(tag, *static_cast<float*>(data)); });
    }
    // The finish handler hangs on leaving death, not on entering it, so it runs after the death
    // duration has passed and the stop event has been taken.
    state(kStateDeath).add_onDeactivateCallBack([this] { on_die_finish(); });
    start(kStateSleep);
    return true;
}

void MachineUnit::update(float dt) {
    process();
    // Looked up after process(), so the update goes to the state just entered rather than the one
    // left.
    if (sx::FiniteState::State* state = current_state()) state->update(&dt);
}

void MachineUnit::capture_target(Unit* target) {
    const int tag = target ? kEventSeeTarget : kEventNoTarget;
    _target = target;
    // Every step tells every unit of its target: an event the current state has no transition
    // for changes nothing when nothing else waits, and is not queued at all.
    const sx::FiniteState::State* state = current_state();
    // With events pending the shortcut is not valid, because one of them may lead to a state that
    // does react to this event.
    if (!has_pending() && state && state->process(event(tag)) < 0) return;
    push_event(tag);
    process();
}

// Posts no event, unlike capture_target(nullptr), so the machine stays in its current state.
void MachineUnit::forgetTarget() {
    _target = nullptr;
}

void MachineUnit::move() {
    push_event(kEventMove);
    process();
}

void MachineUnit::stop() {
    push_event(kEventStop);
    process();
}

void MachineUnit::die() {
    push_event(kEventDie);
    process();
}

void MachineUnit::restart() {
    if (const int state = currentState()) start(state);
}

void MachineUnit::load_params(const pugi::xml_node& element) {
    const std::string& file = sx::xmlLoader::currentFile();
    const sx::schema::Reader ready("unit/machine_unit/readyfire", element.child("state_readyfire"), file);
    // Loading also refills the charges, so a unit starts with a full volume.
    _chargeVolume = _chargesLeft = ready.integer("charge_volume");
    _fireReadyDelay = ready.number("delay");
    _needsTarget = ready.flag("havetarget");
    const auto duration = [&](const char* state) {
        return sx::schema::Reader("unit/machine_unit/duration", element.child(state), file)
            .number("duration");
    };
    _waitTargetDuration = duration("state_waittarget");
    _cockingDuration = duration("state_cocking");
    _chargingDuration = duration("state_charging");
    _relaxationDuration = duration("state_relaxation");
    _deathDuration = duration("state_death");
    _enterDuration = duration("state_enter");
}

void MachineUnit::onEntry(int state) {
    // Stored before the handlers run, so currentState() already gives the new state inside them.
    _state = state;
    switch (state) {
        case kStateEnter:
            _timer = _enterDuration;
            on_enter();
            break;
        case kStateSleep:
            _timer = 0;
            on_sleep(0);
            break;
        case kStateCocking:
            _timer = _cockingDuration;
            on_cocking(_cockingDuration);
            break;
        case kStateRelaxation:
            _timer = _relaxationDuration;
            on_relaxation(_relaxationDuration);
            break;
        case kStateReadyFire:
            // Zero lets the first shot go on the first update; the delay applies only between
            // shots.
            _timer = 0;
            on_readyfire(_fireReadyDelay);
            break;
        case kStateCharging:
            _timer = _chargingDuration;
            on_charging(_chargingDuration);
            break;
        case kStateWaitTarget:
            _timer = _waitTargetDuration;
            on_waittarget(_waitTargetDuration);
            break;
        case kStateMove:
            on_move();
            break;
        case kStateStop:
            on_stop();
            break;
        case kStateDeath:
            _timer = _deathDuration;
            on_die();
            break;
        default:
            break;
    }
}

void MachineUnit::countDown(float dt, int event) {
    _timer -= dt;
    // The event is queued again on each update until a transition leaves the state.
    if (_timer <= 0) push_event(event);
}

void MachineUnit::updateState(int state, float dt) {
    switch (state) {
        case kStateCocking:
            countDown(dt, kEventReady);
            break;
        case kStateRelaxation:
            countDown(dt, kEventSleep);
            break;
        case kStateWaitTarget:
            countDown(dt, kEventRelax);
            break;
        case kStateCharging:
            _timer -= dt;
            if (_timer <= 0) {
                push_event(kEventReady);
                // Refilled before the queued ready event is processed, so the next readyfire state
                // finds full charges.
                _chargesLeft = _chargeVolume;
            }
            break;
        case kStateReadyFire:
            readyfire_update(dt);
            // Tested before the timer, so without a needed target neither the countdown nor a shot
            // happens.
            if (_needsTarget && !hasTarget()) {
                push_event(kEventNoTarget);
                break;
            }
            _timer -= dt;
            if (_timer > 0) break;
            if (_chargesLeft < 1) {
                push_event(kEventCharge);
                break;
            }
            // Adding the delay keeps the overshoot, so the average rate holds. With delay 0.5 and
            // dt 0.2 the timer goes 0, -0.2 (shot, 0.3), 0.1, -0.1 (shot, 0.4). At most one shot
            // leaves per update.
            _timer += _fireReadyDelay;
            // The index counts from 0 within a volume: with volume 3, charges left 3, 2, 1 give 0,
            // 1, 2.
            on_shoot(static_cast<unsigned>(_chargeVolume - _chargesLeft));
            --_chargesLeft;
            break;
        case kStateMove:
            move_update(dt);
            break;
        case kStateStop:
            stop_update(dt);
            break;
        case kStateDeath:
            _timer -= dt;
            die_update(dt);
            if (_timer <= 0) push_event(kEventStop);
            break;
        case kStateEnter:
            _timer -= dt;
            enter_update(dt);
            if (_timer <= 0) push_event(kEventStop);
            break;
        default:
            break;
    }
}
