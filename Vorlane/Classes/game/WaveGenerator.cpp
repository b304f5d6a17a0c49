/*
 * Reads a level's waves into a list of WaveInfo and, update by update, turns the front wave's
 * entries into creeps on the board. The list is consumed as it goes: a made creep is popped from
 * its wave and a spent wave from the list, so `_started` keeps a whole copy for endless mode to
 * stretch. Call `load`, then `start`, then `update` with each time step. Between waves, one update
 * announces the next wave and the following one starts it. The board may be null, and the counters
 * and rates still advance.
 */
#include "game/WaveGenerator.h"

#include <algorithm>

#include "DebugIDs.h"
#include "engine/base/Log.h"
#include "game/RouteSubType.h"
#include "game/gameboard.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

// These lists stand above the declarations whose lambdas read them, because namespace-scope
// objects in one file are built in order of definition. Moved below, they could be read before
// they exist.
const std::vector<std::string> kLayers = {"earth", "sky", "sea", "any"};
const std::vector<std::string> kSubTypes = {"main", "left", "right", "random", "-1"};

// The waves element of a level ("waves", "waves_hard", "waves_survival"), its waves and their
// creeps. A zero in a creep's value takes the wave's default.
const sx::schema::Declaration kWaves("level/waves", "", [](Type& type) {
    type.attribute("defaultdelayonewave", Kind::Float)
        .atLeast(0)
        .fallback("0")
        .attribute("rate", Kind::Float)
        .atLeast(0)
        .fallback("1")
        .attribute("rateinc", Kind::Float)
        .fallback("0")
        .attribute("infinitymodewavestrech", Kind::Float)
        .atLeast(0)
        .fallback("1.5")
        .child("wave", "level/wave");
});
const sx::schema::Declaration kWave("level/wave", "", [](Type& type) {
    type.attribute("dev", Kind::Bool)
        .fallback("no")
        .attribute("routetype", Kind::Word)
        .words(kLayers)
        .fallback("earth")
        .attribute("delayonewave", Kind::Float)
        .atLeast(0)
        .fallback("0")
        .attribute("defaultname", Kind::Text)
        .attribute("defaulthealthrate", Kind::Float)
        .fallback("0")
        .attribute("defaultscore", Kind::Float)
        .atLeast(0)
        .fallback("0")
        .attribute("defaultdelay", Kind::Float)
        .atLeast(0)
        .fallback("0")
        .attribute("defaultroutesubtype", Kind::Word)
        .words(kSubTypes)
        .fallback("random")
        .attribute("defaultrouteindex", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .attribute("count", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .child("*", "level/creep");
});
const sx::schema::Declaration kCreep("level/creep", "", [](Type& type) {
    type.attribute("name", Kind::Text)
        .attribute("healthrate", Kind::Float)
        .fallback("0")
        .attribute("score", Kind::Float)
        .atLeast(0)
        .fallback("0")
        .attribute("delay", Kind::Float)
        .atLeast(0)
        .fallback("0")
        .attribute("routesubtype", Kind::Word)
        .words(kSubTypes)
        .fallback("random")
        .attribute("routeindex", Kind::Int)
        .atLeast(0)
        .fallback("0");
});

struct Defaults {
    std::string name;
    float healthRate = 0;
    unsigned score = 0;
    float delay = 0;
    int subType = kRouteRandom;
    unsigned routeIndex = 0;
};

// A reward as the creep will carry it: a negative one would wrap to about 4e9.
unsigned readScore(float value, const std::string& where) {
    // The fraction is cut off below: 12.7 pays 12, and 0.5 becomes 0, which in a creep then counts
    // as unset.
    if (value < 0) {
        eng::log("[%s] reward [%g] is negative; read as 0", where.c_str(), value);
        return 0;
    }
    return static_cast<unsigned>(value);
}

// A rate of 0 would make creeps die as they spawn, and pay.
float readHealthRate(float value, const std::string& where) {
    if (value <= 0) {
        eng::log("[%s] health rate [%g] is not above 0; read as 1", where.c_str(), value);
        return 1;
    }
    return value;
}

}  // namespace

void WaveGenerator::load(const pugi::xml_node& element, bool endless, const std::string& file) {
    // Clearing comes before the null check, so a level without the element ends with no waves
    // instead of the previous level's.
    clear();
    _endless = endless;
    _unitsRateInc = 1;
    if (!element) return;
    const sx::schema::Reader read("level/waves", element, file);
    const float defaultWaveDelay = read.number("defaultdelayonewave");
    _unitsRate = read.number("rate");
    // The file gives the increment and the field holds the factor: rateinc 0.1 is stored as 1.1. A
    // negative rateinc makes later creeps weaker.
    _unitsRateInc = 1 + read.number("rateinc");
    _stretch = read.number("infinitymodewavestrech");
    const bool testMode = DebugIDs::shared().isTestModeActive();

    int number = 0;  // the wave's position in the file, for log lines
    for (const pugi::xml_node& node : element.children("wave")) {
        // The number counts skipped and dropped waves too, so it can differ from `index`. With
        // three waves of which the second is skipped, the third logs as wave 2 and gets index 1.
        const std::string where = file + ": wave " + std::to_string(number++);
        const sx::schema::Reader w("level/wave", node, file);
        if (w.flag("dev") && !testMode) continue;
        WaveInfo wave;
        wave.type = strToUnitLayer(w.text("routetype"));
        wave.delayOneWave = w.number("delayonewave");
        // Zero means unset here, so a wave cannot ask for no delay when the element has a default.
        if (wave.delayOneWave == 0) wave.delayOneWave = defaultWaveDelay;
        Defaults d;
        d.name = w.text("defaultname");
        d.healthRate = w.number("defaulthealthrate");
        d.score = readScore(w.number("defaultscore"), where);
        d.delay = w.number("defaultdelay");
        d.subType = strToRouteSubType(w.text("defaultroutesubtype"));
        d.routeIndex = static_cast<unsigned>(w.integer("defaultrouteindex"));

        const int count = w.integer("count");
        // A positive count makes that many equal creeps from the defaults alone, and the wave's
        // child elements are not read. Missing defaults are logged, but the creeps are still
        // added.
        if (count > 0) {
            if (d.name.empty() || d.healthRate == 0 || d.score == 0 || d.delay == 0)
                eng::log(
                    "[%s] has count [%d]: it needs defaultname, defaulthealthrate, defaultscore and "
                    "defaultdelay",
                    where.c_str(), count);
            // Read once outside the loop, so a bad rate is logged once and not once per creep.
            const float rate = readHealthRate(d.healthRate, where);
            for (int i = 0; i < count; ++i)
                wave.push(d.name, d.delay, d.score, d.subType, d.routeIndex, rate);
        } else {
            int entry = 0;
            for (const pugi::xml_node& child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                const std::string at = where + " creep " + std::to_string(entry++);
                const sx::schema::Reader c("level/creep", child, file);
                std::string name = c.text("name");
                if (name.empty()) name = d.name;
                float rate = c.number("healthrate");
                // The wave's default goes in before `readHealthRate` checks the result. A rate of
                // 0 with default 2 gives 2, and 0 with default 0 gives 1. A rate of -2 is not 0,
                // so it skips the default and also gives 1.
                if (rate == 0) rate = d.healthRate;
                unsigned score = readScore(c.number("score"), at);
                if (score == 0) score = d.score;
                float delay = c.number("delay");
                if (delay == 0) delay = d.delay;
                int subType = strToRouteSubType(c.text("routesubtype"));
                // A creep cannot override a fixed default with a random line: if the wave's
                // default is left, a creep that reads as random goes left.
                if (subType == kRouteRandom) subType = d.subType;
                unsigned route = static_cast<unsigned>(c.integer("routeindex"));
                // Route 0 cannot be chosen over another default: with defaultrouteindex 2, a creep
                // with routeindex 0 takes route 2.
                if (route == 0) route = d.routeIndex;
                wave.push(name, delay, score, subType, route, readHealthRate(rate, at));
            }
        }
        if (!wave.valid()) {
            eng::log("[%s] makes no creep; it is dropped", where.c_str());
            continue;
        }
        wave.index = static_cast<int>(_waves.size());
        _waves.push_back(std::move(wave));
    }
}

bool WaveGenerator::start() {
    _creepTimer = TimeCounter();
    _waveTimer = TimeCounter();
    _current = false;
    _creepTimer.set(0);
    _waveIndex = 0;
    _waveCount = static_cast<int>(_waves.size());
    _predelay = false;
    _observer.pushevent(0, _waveCount);
    // `addWave` accepts waves without entries, so a non-empty list is not enough to start.
    const bool any = std::any_of(_waves.begin(), _waves.end(), [](const WaveInfo& w) { return w.valid(); });
    if (!any) {
        eng::log("[level %d] has no valid wave; the waves do not start",
                 _board ? _board->getCurrentLevelIndex() : -1);
        _running = false;
        return false;
    }
    _running = true;
    return true;
}

// Leaves `_running`, `_endless`, `_unitsRateInc` and `_stretch` alone; `load` sets the second and
// third itself right after calling this.
void WaveGenerator::clear() {
    _waves.clear();
    _current = false;
    _started = WaveInfo();
    _waveIndex = _waveCount = 0;
    _creepTimer = TimeCounter();
    _waveTimer = TimeCounter();
    _predelay = false;
    _unitsRate = 1;
}

void WaveGenerator::update(float dt) {
    if (!_running) return;
    if (_current) {
        WaveInfo& wave = _waves.front();
        // A wave ends on the update after its last creep was made. It is popped and `_current`
        // cleared before `finishWave`, so the board's callbacks see only the waves still to come
        // and no current wave.
        if (!wave.valid()) {
            _waves.pop_front();
            _current = false;
            finishWave();
            return;
        }
        _creepTimer.tick(dt);
        // At most one creep is made per update, however large dt is.
        if (_creepTimer.elapsed()) {
            makeCreep();
            // The overshoot is dropped: the next delay counts in full.
            if (wave.valid())
                _creepTimer.set(wave.delays.front());
            else
                _creepTimer.reset();
        }
        return;
    }
    // First of two steps between waves: announce and return, so the board can pause the generator
    // before the wave begins.
    if (!_predelay) {
        _predelay = true;
        if (!_waves.empty()) {
            _waveTimer.set(_waves.front().delayOneWave);
            announce();
        }
        return;
    }
    // Second step: the first update that runs after the announcement starts the wave. No timer is
    // checked here, so the wait lasts as long as the generator stays paused.
    _waveTimer.reset();
    _predelay = false;
    if (_waves.empty()) return;
    ENG_ASSERT(_waves.front().valid(), "a loaded wave has creeps");
    _current = true;
    // Copied before any creep is made, since `makeCreep` empties the wave in the list.
    _started = _waves.front();
    startWave();
    _creepTimer.set(_waves.front().delays.front());
}

void WaveGenerator::makeCreep() {
    WaveInfo& wave = _waves.front();
    if (_board) {
        const auto creep = _board->createCreep(wave.names.front(), wave.routeSubTypes.front(),
                                               static_cast<int>(wave.routeIndexes.front()));
        // A creep the board could not make is still popped below, so a bad name or route costs one
        // creep and does not stall the wave.
        if (creep) {
            creep->setCost(wave.scores.front());
            // The wave rate is read at spawn: with `_unitsRate` 1.21 and a health rate of 2 the
            // creep gets 2.42.
            creep->setRate(_unitsRate * wave.healthRates.front());
        }
    }
    wave.pop();
}

void WaveGenerator::announce() {
    _observer.pushevent(_waveIndex, _waveCount);
    const WaveInfo& wave = _waves.front();
    // `_waveIndex` is raised only in `startWave`, so 0 here means the first wave, which is
    // announced with no delay whatever the file says.
    if (_board) _board->onPredelayWave(wave, _waveIndex == 0 ? 0.f : wave.delayOneWave);
}

void WaveGenerator::startWave() {
    // Endless mode counts past `_waveCount`; otherwise the index stops at the count taken in
    // `start`, even if waves were added later.
    _waveIndex = _endless ? _waveIndex + 1 : std::min(_waveIndex + 1, _waveCount);
    if (_board) _board->onStartWave(_waves.front());
    _observer.pushevent(_waveIndex, _waveCount);
}

void WaveGenerator::finishWave() {
    // Compounds after each wave in either mode: from 1 with factor 1.1, the second wave runs at
    // 1.1 and the third at 1.21. Stretching comes before the empty test below, so a refilled list
    // does not report the end of the waves.
    _unitsRate *= _unitsRateInc;
    // Two or fewer left (none, when the level has one or two waves): the list must not run dry.
    if (_endless && _waves.size() <= 2) stretchLastWave();
    if (_board) {
        _board->onFinishWave();
        if (_waves.empty()) _board->onFinishWaves();
    }
}

void WaveGenerator::stretchLastWave() {
    const WaveInfo& first = _waves.empty() ? _started : _waves.front();
    const WaveInfo& last = _waves.empty() ? _started : _waves.back();
    if (!first.valid() || !last.valid()) return;
    // Growth follows the size of the last wave against the next one, at least 1.1. Sizes 12 and 10
    // give 1.2, so an entry is doubled when its draw is under 0.2. With one wave or none left,
    // both references name the same wave and the result is 1.1.
    const float s = std::max(static_cast<float>(last.size()) / static_cast<float>(first.size()), 1.1f);
    WaveInfo copy = last;
    for (size_t i = 0; i < copy.size(); ++i) {
        const float draw = _board ? static_cast<float>(_board->random().next()) / 2147483648.f : 1.f;
        // `duplicate` puts the copy at i and moves the original to i + 1. The extra increment
        // steps over it, so each original entry gets one draw and is doubled at most once.
        if (draw < s - 1) copy.duplicate(i++);
    }
    _waves.push_back(std::move(copy));
}
