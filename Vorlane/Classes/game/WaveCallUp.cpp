/*
 * Counts a waiting wave from hidden icon to shown icon to start. The first icon request opens the
 * wait and later ones only join it; update then moves the time on and hands the wave to the board.
 */
#include "game/WaveCallUp.h"

#include <algorithm>

#include "game/gameboard.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/common/macros.h"

int IconCallUp::bonus(int maxBonus, float seconds, float delay) {
    if (!(delay > 0.001f)) return 0;
    return static_cast<int>(static_cast<float>(maxBonus) * (1 - std::clamp(seconds / delay, 0.f, 1.f)));
}

void IconCallUp::createIconForWave(const Route&, const WaveInfo&, int, const std::vector<std::string>&,
                                   float delay) {
    if (!_waiting) {
        _waiting = true;
        _shown = false;
        _delay = delay;
        _seconds = _ring = 0;
        _icons = 0;
    }
    ++_icons;
}

void IconCallUp::onFieldCleared() {
    // Raised just to the threshold; the next step's dt carries it over the strict comparison in
    // update.
    if (_waiting && !_shown) _seconds = std::max(_seconds, std::min(_delay, _cooldown));
}

void IconCallUp::update(GameBoard& board, float dt) {
    if (!_waiting) return;
    _seconds += dt;
    if (!_shown && _seconds > std::min(_delay, _cooldown)) {
        _shown = true;
        sx::AudioEngine::shared().playEffect(sx::macros::parse("##sound_waveicon##"));
    }
    if (!_shown) return;
    // A call made while the icon is hidden stays noted until it shows.
    const bool called = _callRequested;
    if (!called) {
        _ring += dt;
        // The first wave's ring is full at once and never fires.
        if (!(_delay > 0) || _ring < _delay) return;
    }
    // Cleared before the board is told, so icons requested during that call open a fresh wait.
    _callRequested = _waiting = _shown = false;
    board.startCalledWave(called ? bonus(_maxBonus, _seconds, _delay) : 0);
}

void ScriptedCallUp::update(GameBoard& board, float dt) {
    while (_next < _steps.size() && _steps[_next] <= board.getStepCount()) {
        requestCall();
        ++_next;
    }
    IconCallUp::update(board, dt);
}
