/*
 * Turns elapsed wall time into fuel by running it through one counter, FuelTimer. start()
 * registers the observer before it calls checktime(), because checktime() and tick() subtract the
 * seconds from the timer and leave the conversion into fuel to onTimerChanged(). The stamp in the
 * player data is renewed along the way, so a later start measures just the time that was not
 * counted yet.
 */
#include "support/ScoreByTime.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kObserverId = 0x5b7;
constexpr const char* kGameTime = "gametime";

const eng::Clock& wallClock() {
    return eng::Director::getInstance()->getClock();
}

}  // namespace

void ScoreByTime::onCreate() {
    start();
}

void ScoreByTime::start(const std::string& file) {
    load(file);
    _gameTime = std::max(0, UserData::shared().get<int>(kGameTime, 0));
    ScoreCounter::shared().observer(ScoreCounter::FuelTimer).add(kObserverId, [this](int timer) {
        onTimerChanged(timer);
    });
    eng::Director::getInstance()->getScheduler()->schedule([this](float) { tick(); }, this, 0, false,
                                                           "scorebytime");
    checktime();
}

void ScoreByTime::stop() {
    ScoreCounter::shared().observer(ScoreCounter::FuelTimer).remove(kObserverId);
    eng::Director::getInstance()->getScheduler()->unschedule("scorebytime", this);
}

void ScoreByTime::load(const std::string& file) {
    // Defaults come first, so that a second start() with an unreadable file does not keep the
    // values of the earlier load.
    _delay = kDefaultDelay;
    _capacity = kDefaultCapacity;
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(file);
    pugi::xml_document doc;
    if (text.empty() || !doc.load_buffer(text.data(), text.size())) {
        eng::log("ScoreByTime: cannot read [%s]; delay %d s, capacity %d", file.c_str(), _delay, _capacity);
        return;
    }
    const pugi::xml_node root = doc.document_element();
    _delay = root.child("delay").attribute("value").as_int(kDefaultDelay);
    _capacity = root.child("max").attribute("value").as_int(kDefaultCapacity);
    if (_delay <= 0)
        eng::log("ScoreByTime: [%s] gives the delay [%d]; the fuel refill is off", file.c_str(), _delay);
    if (_capacity < 0) {
        eng::log("ScoreByTime: [%s] gives the capacity [%d]; %d used", file.c_str(), _capacity,
                 kDefaultCapacity);
        _capacity = kDefaultCapacity;
    }
}

void ScoreByTime::savetime() {
    UserData::shared().writeTimeStamp(UserData::kFuelTimeStamp);
}

void ScoreByTime::checktime() {
    auto& data = UserData::shared();
    auto& counter = ScoreCounter::shared();
    // Restarts the frame count from now. The time away is taken from the stamp below, and tick()
    // would count it again from an old reading.
    _lastWallSeconds = wallClock().wallSeconds();
    _fraction = 0;
    if (data.get_string(UserData::kFuelTimeStamp).empty()) {
        // With the refill off the timer is stored as 0, and onTimerChanged() ignores it.
        counter.setMoney(ScoreCounter::FuelTimer, std::max(0, _delay), true);
        counter.setMoney(ScoreCounter::Fuel, _capacity, true);
    } else if (isRefillOn()) {
        // No timer runs longer than a unit: a longer one was edited, or comes from another delay.
        if (counter.getMoney(ScoreCounter::FuelTimer) > _delay)
            counter.setMoney(ScoreCounter::FuelTimer, _delay, true);
        // A result of 0 or less takes nothing off the timer, but the stamp still moves to now.
        const long long away = data.getElapsedTimeFromPreviosLaunch(UserData::kFuelTimeStamp);
        if (away > 0) {
            const int seconds = static_cast<int>(std::min<long long>(away, INT_MAX));
            counter.subMoney(ScoreCounter::FuelTimer, seconds, true);
        }
    }
    savetime();
}

void ScoreByTime::tick() {
    const double now = wallClock().wallSeconds();
    const double passed = now - _lastWallSeconds;
    _lastWallSeconds = now;
    // A clock set back adds nothing, and the next frame measures from the new reading.
    if (passed > 0) _fraction += passed;
    // Whole seconds are handed on and the rest waits: 0.7 s kept plus a frame of 0.4 s counts 1
    // second and keeps 0.1.
    const double whole = std::floor(_fraction);
    if (whole < 1) return;
    _fraction -= whole;
    const int seconds = static_cast<int>(std::min<double>(whole, INT_MAX));
    auto& data = UserData::shared();
    _gameTime = static_cast<int>(std::min<long long>(static_cast<long long>(_gameTime) + seconds, INT_MAX));
    data.write<int>(kGameTime, _gameTime);
    if (isRefillOn()) {
        auto& counter = ScoreCounter::shared();
        if (counter.getMoney(ScoreCounter::Fuel) >= _capacity) {
            // A full tank does not count down.
            if (counter.getMoney(ScoreCounter::FuelTimer) != _delay)
                counter.setMoney(ScoreCounter::FuelTimer, _delay, true);
        } else {
            counter.subMoney(ScoreCounter::FuelTimer, seconds, true);
        }
    }
    savetime();
}

// Every change of the timer: at 0 or below, the units earned meanwhile go into the tank (up to
// the capacity) and the timer starts over with what is left of the current unit.
void ScoreByTime::onTimerChanged(int timer) {
    // The timer set below is announced to this observer again; it then lies in 1.._delay, so that
    // call ends here.
    if (!isRefillOn() || timer >= 1) return;
    auto& counter = ScoreCounter::shared();
    // With a delay of 60, a timer of -130 gives 130 / 60 + 1 = 3 units and restarts at -130 + 180
    // = 50; a timer of 0 gives 1 unit and restarts at 60.
    const long long units = -static_cast<long long>(timer) / _delay + 1;
    counter.setMoney(ScoreCounter::FuelTimer, static_cast<int>(timer + units * _delay), true);
    const long long room = static_cast<long long>(_capacity) - counter.getMoney(ScoreCounter::Fuel);
    // room is negative when the tank holds more than the capacity; then nothing is added and the
    // surplus stays.
    const long long added = std::min(units, room);
    if (added > 0) counter.addMoney(ScoreCounter::Fuel, static_cast<int>(added), true);
    // A tank that is full now drops the started unit, so the next countdown begins at the whole
    // delay.
    if (counter.getMoney(ScoreCounter::Fuel) >= _capacity)
        counter.setMoney(ScoreCounter::FuelTimer, _delay, true);
    savetime();
}
