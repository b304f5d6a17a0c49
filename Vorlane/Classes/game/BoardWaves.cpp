// The board's side of the waves: call-up icons per route, the start of a wave with its events,
// sound and report, and the end of waves.
#include "engine/base/Log.h"
#include "game/GameParams.h"
#include "game/gameboard.h"
#include "game/unit/UnitInfo.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/common/macros.h"

// A call-up passed in is only borrowed, so its owner must keep it alive while the board uses it.
// Null makes the board create and own an IconCallUp instead.
void GameBoard::setWaveCallUp(WaveCallUp* callUp) {
    if (callUp) {
        _callUp = callUp;
        _ownCallUp.reset();
        return;
    }
    _ownCallUp = std::make_unique<IconCallUp>(_field ? _field->getWaveCooldown() : 20.f,
                                              GameParams::shared().maxScoreForStartWave());
    _callUp = _ownCallUp.get();
}

// Makes the default call-up on the first update if none was set, so _callUp can be used without a
// check.
void GameBoard::updateWaves(float dt) {
    if (!_callUp) setWaveCallUp(nullptr);
    _callUp->update(*this, dt);
    _waves.update(dt);
}

// A bonus of 0 or less pays nothing, but the wave still starts.
void GameBoard::startCalledWave(int bonus) {
    if (bonus > 0) {
        addLevelScore(bonus);
        _callBonusPaid += bonus;
    }
    resumeWaves();
}

// Holds the waves and puts up one icon for each route the wave will use. The waves then stay
// paused until something resumes them, as startCalledWave does.
void GameBoard::onPredelayWave(const WaveInfo& wave, float delay) {
    if (wave.index == 0 && _field) _field->onFirstWave();
    _waves.pause();
    if (!_callUp) setWaveCallUp(nullptr);
    bool icons = false;
    if (!_callUp->isScrollOnly()) {
        for (size_t r = 0; r < _routes.size(); ++r) {
            bool wanted = false;
            // One creep with this route's index and layer is enough. Indexes 0, 0, 2 give at most
            // two icons, for routes 0 and 2.
            for (size_t i = 0; i < wave.size() && !wanted; ++i)
                wanted = wave.routeIndexes[i] == r &&
                         sxUnitInfo::shared().fetch(wave.names[i]).layer == _routes[r].type;
            if (!wanted) continue;
            _callUp->createIconForWave(_routes[r].main, wave, _routes[r].type, {}, delay);
            icons = true;
        }
    }
    // With no icon to call the wave, it has to go on by itself, or the pause above would hold the
    // battle up.
    if (!icons) _waves.resume();
}

void GameBoard::onStartWave(const WaveInfo& /*wave*/) {
    setGameStarted();
    // Numbered by the waves started so far, so that the endless copies have names of their own.
    const std::string number = std::to_string(_waves.getWaveIndex() - 1);
    // Two events run, the general one before the one for the mode: at wave index 3 the first is
    // "startwave2", and the second adds the mode's word.
    runEvent("startwave" + number);
    runEvent("startwave" + number + gameModeWord(_mode));
    if (_field) _field->onStartWave(_waves.getWaveIndex() - 1);
    sx::AudioEngine::shared().playEffect(sx::macros::parse("##sound_wavestart##"));
    _reports->analytics("WaveStart", {{"level", std::to_string(_levelIndex)},
                                      {"mode", _mode == GameMode::hard ? "hard" : "normal"},
                                      {"waveindex", number}});
    online_onWaveWasStarted();
}

void GameBoard::onFinishWave() {
    setWaveFinished();
    addWaveFinished();
}

void GameBoard::onFinishWaves() {
    setAllWavesGenerated(true);
}
