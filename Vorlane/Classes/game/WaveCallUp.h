#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/TripleRoute.h"
#include "game/WaveInfo.h"

class GameBoard;

// How the next wave is called up between waves: the board asks for an icon per route of the
// announced wave and holds its waves until the policy starts them (GameBoard::startCalledWave).
// The battle scene's interface draws the icons; headless, one of the policies below stands in.
class WaveCallUp {
public:
    virtual ~WaveCallUp() = default;
    // No icons (the opponent's view, or no call-up at all): the board resumes its waves at once.
    virtual bool isScrollOnly() const { return false; }
    virtual void createIconForWave(const Route& mainLine, const WaveInfo& wave, int routeType,
                                   const std::vector<std::string>& extraNames, float delay) = 0;
    // One step, before the waves; may start the waiting wave.
    virtual void update(GameBoard& board, float dt) = 0;
    // The field holds no creep: waiting icons show at once.
    virtual void onFieldCleared() {}
    // The player calls the next wave (a tap on its icon); it starts as soon as an icon shows.
    virtual void requestCall() {}
    // Whether a wave waits for its call.
    virtual bool isWaiting() const { return false; }
};

// The icon rules: an icon stays hidden until it has counted min(delay, cooldown) seconds (or the
// field is cleared), then a ring fills over the delay and starts the wave by itself; a call while
// it shows starts the wave at once and pays the early-call bonus. The first wave (delay 0) waits
// for a call.
class IconCallUp : public WaveCallUp {
public:
    // cooldown: the level's "wave_cooldown"; maxBonus: "max_score_for_start_wave".
    IconCallUp(float cooldown, int maxBonus) : _cooldown(cooldown), _maxBonus(maxBonus) {}
    void createIconForWave(const Route& mainLine, const WaveInfo& wave, int routeType,
                           const std::vector<std::string>& extraNames, float delay) override;
    void update(GameBoard& board, float dt) override;
    void onFieldCleared() override;
    void requestCall() override { _callRequested = true; }
    bool isWaiting() const override { return _waiting; }
    bool isShown() const { return _waiting && _shown; }
    // Integer part of maxBonus x (1 - clamp(seconds / delay, 0, 1)); 0 for a delay of 0.001 or less.
    static int bonus(int maxBonus, float seconds, float delay);

protected:
    float _cooldown;
    int _maxBonus;
    bool _waiting = false;
    bool _shown = false;
    bool _callRequested = false;
    float _delay = 0;
    float _seconds = 0;  // since the icon was made
    float _ring = 0;     // since it showed
    int _icons = 0;
};

// The icon rules, with the calls made at the given simulation steps.
class ScriptedCallUp : public IconCallUp {
public:
    ScriptedCallUp(float cooldown, int maxBonus, std::vector<long long> steps)
        : IconCallUp(cooldown, maxBonus), _steps(std::move(steps)) {}
    void update(GameBoard& board, float dt) override;

private:
    std::vector<long long> _steps;
    size_t _next = 0;
};

// No call-up: every wave follows the last at once.
class NoCallUp : public WaveCallUp {
public:
    bool isScrollOnly() const override { return true; }
    void createIconForWave(const Route&, const WaveInfo&, int, const std::vector<std::string>&,
                           float) override {}
    void update(GameBoard&, float) override {}
};
