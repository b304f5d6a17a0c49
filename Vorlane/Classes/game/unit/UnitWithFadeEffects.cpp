/*
 * Tints a unit while elemental effects act on it. After the base update, update() picks which
 * element shows (_shown) and where its pulse stands (_phase); currentTint() turns those two into a
 * colour.
 */
#include "game/unit/UnitWithFadeEffects.h"

#include "sx/common/Conversions.h"

namespace {

// Goes from white at weight 0 to the full channel at weight 1; 0.5 rounds to nearest. For to = 0
// and weight 0.5 the result is 128.
std::uint8_t blend(std::uint8_t to, float weight) {
    return static_cast<std::uint8_t>(255.f + (static_cast<float>(to) - 255.f) * weight + 0.5f);
}

}  // namespace

UnitWithFadeEffects::Pointer UnitWithFadeEffects::create(GameBoard* board, const std::string& directory,
                                                         const std::string& file) {
    return eng::createWithInit<UnitWithFadeEffects>(board, directory, file);
}

bool UnitWithFadeEffects::setProperty(const std::string& name, const std::string& value) {
    const char* const names[3] = {"color_fire", "color_ice", "color_electro"};
    for (int i = 0; i < 3; ++i)
        if (name == names[i]) {
            _colors[i] = sx::strToColor3B(value);
            return true;
        }
    return Unit::setProperty(name, value);
}

void UnitWithFadeEffects::update(float dt) {
    Unit::update(dt);
    const sxEffect& effect = getEffect();
    bool showing[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        showing[i] = effect.timed[i].timeLeft > 0 && effect.timed[i].resist == 1;
        count += showing[i];
    }
    if (count == 0) {
        _shown = -1;
        _phase = 0;
    } else {
        _phase += dt;
        // A colour is kept for a whole pulse; then the next element that shows takes its turn.
        if (_shown < 0 || !showing[_shown] || _phase >= 1) {
            // Only the fraction is kept, so 1.02 becomes 0.02 and the rhythm does not drift.
            if (_phase >= 1) _phase -= static_cast<float>(static_cast<int>(_phase));
            for (int step = 1; step <= 3; ++step) {
                // With nothing shown the search starts after index 2, so fire comes first. Step 3
                // returns to the current element when it is the only one.
                const int next = ((_shown < 0 ? 2 : _shown) + step) % 3;
                if (showing[next]) {
                    _shown = next;
                    break;
                }
            }
        }
    }
    setColor(currentTint());
}

eng::Color3B UnitWithFadeEffects::currentTint() const {
    if (_shown < 0) return eng::Color3B::white();
    // A triangle wave: phase 0.25 gives 0.5, 0.5 gives 1, 0.75 gives 0.5 again.
    const float weight = _phase <= 0.5f ? 2 * _phase : 2 - 2 * _phase;
    const eng::Color3B& c = _colors[_shown];
    return {blend(c.r, weight), blend(c.g, weight), blend(c.b, weight)};
}
