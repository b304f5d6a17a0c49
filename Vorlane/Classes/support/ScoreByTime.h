#pragma once

#include "sx/Singlton.h"

#include <string>

// The fuel refill: one unit of fuel (ScoreCounter::Fuel) every `delay` seconds up to the capacity,
// counted down on the timer (ScoreCounter::FuelTimer). It runs on wall-clock time (the Director's
// clock), also while the game is closed: the time since the stamp kept in the player data is
// taken off the timer at start and on coming back. So the battle's fast mode (the scheduler's time
// scale) does not speed it up, and a stalled frame loses no time.
//
// "ini/fuel.xml": children "delay" and "max" of the first element, attribute "value" (60 and 10
// without the file). A delay of 0 or less is logged and turns the refill off.
class ScoreByTime : public sx::Singlton<ScoreByTime> {
public:
    static constexpr const char* kFile = "ini/fuel.xml";
    static constexpr int kDefaultDelay = 60;
    static constexpr int kDefaultCapacity = 10;

    void onCreate() override;
    // Reads the file and the stored play time, follows the timer, schedules the per-frame count
    // ("scorebytime") and refills for the time away. At start-up; tests call it again after the
    // engine was reset.
    void start(const std::string& file = kFile);
    // Stops following the timer and counting (tests, before the engine is reset).
    void stop();

    int max_fuel() const { return _capacity; }
    int delay() const { return _delay; }
    bool isRefillOn() const { return _delay > 0; }
    // Whole seconds of play, over all launches.
    int getTotalGameTime() const { return _gameTime; }

    // Going to the background: remember when.
    void savetime();
    // Back in the foreground (and at start): refill for the time since the stamp. A store without
    // a stamp is a first launch: the tank is filled.
    void checktime();

private:
    friend class sx::Singlton<ScoreByTime>;
    ScoreByTime() = default;

    void load(const std::string& file);
    void tick();
    void onTimerChanged(int timer);

    int _delay = kDefaultDelay;
    int _capacity = kDefaultCapacity;
    int _gameTime = 0;
    double _fraction = 0;
    double _lastWallSeconds = 0;
};
