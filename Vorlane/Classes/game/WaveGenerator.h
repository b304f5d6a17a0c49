#pragma once

#include <functional>
#include <list>
#include <string>

#include <pugixml.hpp>

#include "game/TimeCounter.h"
#include "game/WaveInfo.h"
#include "sx/Observer.h"

class GameBoard;

// Turns the waves element of a level into creeps: wave after wave, creep after creep, each after
// its delay, with its reward, health rate and route. Between waves it announces the next one to
// the board, which pauses it until the wave is called. In endless mode (survival, online) it
// appends a stretched copy of the last wave while two or fewer remain, and every finished wave
// makes later creeps tougher by the rate increment.
class WaveGenerator {
public:
    using WaveCounterObserver = sx::ObServer<WaveGenerator, std::function<void(int index, int count)>>;

    explicit WaveGenerator(GameBoard* board) : _board(board) {}

    // Reads the waves element (null: no waves). `file` names the level in log lines. Waves that
    // make no creep are dropped with a log line.
    void load(const pugi::xml_node& element, bool endless, const std::string& file = "level");
    // False, logged, when no valid wave was loaded: the generator then stays stopped.
    bool start();
    void pause() { _running = false; }
    void resume() { _running = true; }
    bool isRunning() const { return _running; }
    void update(float dt);
    void clear();

    int getWaveIndex() const { return _waveIndex; }
    int getWavesCount() const { return _waveCount; }
    float getUnitsRate() const { return _unitsRate; }
    void setUnitsRate(float rate) { _unitsRate = rate; }
    float getUnitsRateInc() const { return _unitsRateInc; }
    void setUnitsRateInc(float inc) { _unitsRateInc = inc; }
    float getInfinityModeWaveStretch() const { return _stretch; }
    void setInfinityModeWaveStretch(float stretch) { _stretch = stretch; }
    bool isInfinityMode() const { return _endless; }
    WaveCounterObserver& getObserverWaveCounter() { return _observer; }

    const std::list<WaveInfo>& getWaves() const { return _waves; }
    // The wave being made (null between waves).
    const WaveInfo* getCurrentWave() const { return _current ? &_waves.front() : nullptr; }
    // Seconds until the next creep of the current wave.
    float getCreepTimeLeft() const { return _creepTimer.remaining(); }
    // Tests and tools add waves made in code.
    void addWave(WaveInfo wave) { _waves.push_back(std::move(wave)); }

private:
    void makeCreep();
    void announce();
    void startWave();
    void finishWave();
    void stretchLastWave();

    GameBoard* _board;
    WaveCounterObserver _observer;
    int _waveIndex = 0;
    int _waveCount = 0;
    std::list<WaveInfo> _waves;
    bool _current = false;
    // The current wave as it started, to stretch from when it was the last.
    WaveInfo _started;
    TimeCounter _creepTimer;
    TimeCounter _waveTimer;
    bool _predelay = false;
    bool _running = true;
    float _unitsRate = 1;
    float _unitsRateInc = 1;
    float _stretch = 1.5f;
    bool _endless = false;
};
