#pragma once

// A small offline synthesiser for the game's sound effects and music: a mono float buffer at
// kRate, oscillators, envelopes, simple filters and a note renderer. Everything is deterministic
// (noise comes from a seeded generator), so the same build writes the same samples.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// Frequency of a MIDI note number (69 is A4, 440 Hz).
inline double noteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

inline size_t samples(double seconds) {
    return static_cast<size_t>(seconds * kRate + 0.5);
}

// White noise in -1..1 from a linear congruential generator.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 1) {}
    float next() {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(_state)) / 2147483648.0f;
    }

private:
    std::uint32_t _state;
};

enum class Wave { Sine, Triangle, Saw, Square };

// One period of a wave at phase 0..1, built from a few harmonics so that it stays soft and free
// of aliasing.
inline float wave(Wave kind, double phase) {
    const double p = phase - std::floor(phase);
    switch (kind) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2 * kPi * p));
        case Wave::Triangle: {
            double s = 0;
            for (int k = 1, sign = 1; k <= 11; k += 2, sign = -sign)
                s += sign * std::sin(2 * kPi * k * p) / (k * k);
            return static_cast<float>(s * 0.81);
        }
        case Wave::Saw: {
            double s = 0;
            for (int k = 1; k <= 8; ++k) s += std::sin(2 * kPi * k * p) / k;
            return static_cast<float>(s * 0.55);
        }
        case Wave::Square: {
            double s = 0;
            for (int k = 1; k <= 9; k += 2) s += std::sin(2 * kPi * k * p) / k;
            return static_cast<float>(s * 0.9);
        }
    }
    return 0;
}

// Attack, then exponential decay towards silence (decay = seconds to fall to about 1/1000), with
// an optional hold at full level between them.
struct Envelope {
    double attack = 0.005;
    double hold = 0;
    double decay = 0.3;
    float at(double t) const {
        if (t < 0) return 0;
        if (t < attack) return static_cast<float>(t / attack);
        t -= attack;
        if (t < hold) return 1;
        t -= hold;
        return static_cast<float>(std::exp(-6.9 * t / decay));
    }
    double length() const { return attack + hold + decay; }
};

// A tone whose frequency glides exponentially from `from` to `to` over its length.
struct Tone {
    Wave kind = Wave::Sine;
    double from = 440;
    double to = 440;
    double length = 0.2;
    Envelope envelope;
    float gain = 1;
    double vibratoHz = 0;
    double vibratoDepth = 0;  // in semitones
};

inline Envelope env(double attack, double decay, double hold = 0) {
    return {.attack = attack, .hold = hold, .decay = decay};
}

inline Tone tone(Wave kind, double from, double to, double length, Envelope e, float gain = 1) {
    return {.kind = kind, .from = from, .to = to, .length = length, .envelope = e, .gain = gain};
}

// The tone with a vibrato of `hz` and `depth` semitones.
inline Tone vibrato(Tone t, double hz, double depth) {
    t.vibratoHz = hz;
    t.vibratoDepth = depth;
    return t;
}

// Adds a tone starting at `start` seconds, growing the buffer as needed.
void addTone(Buffer& out, double start, const Tone& tone);
// Adds filtered noise: a one-pole low-pass at `lowpass` Hz followed by a high-pass at
// `highpass` Hz (0 leaves it out), swept linearly to the `...To` values over the length.
struct NoiseBurst {
    double length = 0.2;
    Envelope envelope;
    double lowpass = 8000, lowpassTo = -1;
    double highpass = 0, highpassTo = -1;
    float gain = 1;
    std::uint32_t seed = 1;
};
void addNoise(Buffer& out, double start, const NoiseBurst& burst);

inline NoiseBurst noise(double length, Envelope e, double lowpass, double highpass, float gain,
                        std::uint32_t seed) {
    return {.length = length,
            .envelope = e,
            .lowpass = lowpass,
            .highpass = highpass,
            .gain = gain,
            .seed = seed};
}

// Adds `source` into `out` at `start` seconds, scaled.
void mix(Buffer& out, const Buffer& source, double start, float gain = 1);
// Folds everything past `length` seconds back onto the start, so that a loop's tails ring into
// its own beginning.
void wrap(Buffer& buffer, double length);
// A feedback echo: each repeat `delay` seconds later and `feedback` times as loud.
void echo(Buffer& buffer, double delay, float feedback, int repeats);
// Scales the buffer so that its largest sample is `peak`.
void normalise(Buffer& buffer, float peak);
// Fades the last `seconds` out linearly (effects that must end in silence).
void fadeOut(Buffer& buffer, double seconds);

// 16-bit mono PCM at kRate.
bool writeWav(const std::string& path, const Buffer& buffer);

}  // namespace soundgen
