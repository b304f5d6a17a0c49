#pragma once

#include "sx/FiniteStateMachine.h"
#include "sx/IntrusivePtr.h"

class Unit;

// The behaviour engine every unit shares: ten states with their timing, nine events, and the
// transitions from the unit's description ("machine_unit"), so that towers, creeps and bullets
// differ only in data. The unit supplies the handlers.
class MachineUnit : public sx::FiniteState::MachineExt {
public:
    enum State : int {
        kStateEnter = 1,
        kStateSleep = 2,
        kStateCocking = 3,
        kStateRelaxation = 4,
        kStateReadyFire = 5,
        kStateCharging = 6,
        kStateWaitTarget = 7,
        kStateMove = 8,
        kStateStop = 9,
        kStateDeath = 10,
    };
    enum Event : int {
        kEventSeeTarget = 1,
        kEventReady = 2,
        kEventCharge = 3,
        kEventNoTarget = 4,
        kEventRelax = 5,
        kEventSleep = 6,
        kEventMove = 7,
        kEventStop = 8,
        kEventDie = 9,
    };
    // The names descriptions use, by number (index 0 unused).
    static const char* const kStateNames[11];
    static const char* const kEventNames[10];

    MachineUnit() = default;
    ~MachineUnit() override;

    // Declares the states and events and starts in "sleep".
    bool init();
    // Queued events first (those queued meanwhile wait), then the current state's update.
    void update(float dt);
    // The current state's number; 0 before init.
    int currentState() const { return _state; }

    // Queues "seetarget" (a target) or "notarget" (none) and processes at once.
    virtual void capture_target(Unit* target);
    virtual Unit* get_target() const { return nullptr; }
    void move();
    void stop();
    void die();
    // Restarts in the current state (its entry handler runs again).
    void restart();

    float getFireReadyDelay() const { return _fireReadyDelay; }
    void setFireReadyDelay(float delay) { _fireReadyDelay = delay; }
    float getStateTimer() const { return _timer; }
    void setStateTimer(float timer) { _timer = timer; }
    int getChargesLeft() const { return _chargesLeft; }
    void setChargesLeft(int charges) { _chargesLeft = charges; }
    int getChargeVolume() const { return _chargeVolume; }
    bool getNeedsTarget() const { return _needsTarget; }

protected:
    void load_params(const pugi::xml_node& element) override;
    void load_other(const pugi::xml_node& /*element*/) override {}

    // Whether a target is held (the "readyfire" test); the unit answers from its target list.
    virtual bool hasTarget() const { return _target != nullptr; }
    // Drops the remembered target (clear, removal).
    void forgetTarget();

    virtual void on_shoot(unsigned /*index*/) {}
    virtual void on_sleep(float /*duration*/) {}
    virtual void on_cocking(float /*duration*/) {}
    virtual void on_relaxation(float /*duration*/) {}
    virtual void on_readyfire(float /*delay*/) {}
    virtual void on_charging(float /*duration*/) {}
    virtual void on_waittarget(float /*duration*/) {}
    virtual void on_move() {}
    virtual void on_stop() {}
    virtual void on_die() {}
    virtual void on_die_finish() {}
    virtual void on_enter() {}
    virtual void move_update(float /*dt*/) {}
    virtual void stop_update(float /*dt*/) {}
    virtual void die_update(float /*dt*/) {}
    virtual void enter_update(float /*dt*/) {}
    virtual void readyfire_update(float /*dt*/) {}

    float _cockingDuration = 0;
    float _relaxationDuration = 0;
    float _chargingDuration = 0;
    float _waitTargetDuration = 0;
    float _deathDuration = 0;
    float _enterDuration = 0;
    float _fireReadyDelay = 0;
    bool _needsTarget = true;
    int _chargeVolume = 0;
    int _chargesLeft = 0;
    float _timer = 0;

private:
    int _state = 0;
    void onEntry(int state);
    void updateState(int state, float dt);
    void countDown(float dt, int event);

    // Held, so that it never dangles; dropped by forgetTarget (every exit path of a unit).
    sx::IntrusivePtr<Unit> _target;
};
