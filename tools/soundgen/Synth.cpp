/*
 * Adds tones and filtered noise to float buffers, reshapes whole buffers and writes them as WAV.
 * Times come in as seconds and become sample positions through samples(). Sounds are summed and
 * may exceed 1 along the way, so callers set the level with normalise() once all is mixed;
 * writeWav() clips what is still too loud.
 */
#include "Synth.h"

#include <algorithm>
#include <cstdio>

namespace soundgen {

namespace {

// Only ever grows the buffer, with silence, so sounds already there survive.
void ensure(Buffer& out, size_t size) {
    if (out.size() < size) out.resize(size, 0.f);
}

// One-pole filter coefficient for a cut-off frequency.
float onePole(double hz) {
    // At 700 Hz this is about 0.095: the filter moves that share of the way to its input per
    // sample. The 1 Hz floor keeps it above zero.
    return static_cast<float>(1.0 - std::exp(-2 * kPi * std::max(1.0, hz) / kRate));
}

}  // namespace

void addTone(Buffer& out, double start, const Tone& tone) {
    const size_t first = samples(start);
    // Whichever is longer, so a tone rings out at its final pitch after the glide has ended.
    const size_t count = samples(std::max(tone.length, tone.envelope.length()));
    ensure(out, first + count);
    double phase = 0;
    // `from` must not be zero. Halfway from 110 to 42 Hz the pitch is 68, the geometric mean,
    // which sounds like an even slide.
    const double ratio = tone.to / tone.from;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double progress = std::min(1.0, t / tone.length);
        double hz = tone.from * std::pow(ratio, progress);
        if (tone.vibratoHz > 0)
            hz *= std::pow(2.0, tone.vibratoDepth * std::sin(2 * kPi * tone.vibratoHz * t) / 12);
        // Summed in cycles per sample; computing hz * t instead would bend the pitch wrongly
        // during glides and vibrato.
        phase += hz / kRate;
        out[first + i] += tone.gain * tone.envelope.at(t) * wave(tone.kind, phase);
    }
}

void addNoise(Buffer& out, double start, const NoiseBurst& burst) {
    const size_t first = samples(start);
    const size_t count = samples(std::max(burst.length, burst.envelope.length()));
    ensure(out, first + count);
    Noise noise(burst.seed);
    float low = 0, lowForHigh = 0;
    // A negative target means no sweep.
    const double lowTo = burst.lowpassTo < 0 ? burst.lowpass : burst.lowpassTo;
    const double highTo = burst.highpassTo < 0 ? burst.highpass : burst.highpassTo;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double progress = std::min(1.0, t / burst.length);
        low += onePole(burst.lowpass + (lowTo - burst.lowpass) * progress) * (noise.next() - low);
        float value = low;
        const double high = burst.highpass + (highTo - burst.highpass) * progress;
        // Zero has to skip the filter, as onePole() would treat it as 1 Hz.
        if (high > 0) {
            lowForHigh += onePole(high) * (value - lowForHigh);
            // What remains after removing the low frequencies is the high-pass.
            value -= lowForHigh;
        }
        out[first + i] += burst.gain * burst.envelope.at(t) * value;
    }
}

void mix(Buffer& out, const Buffer& source, double start, float gain) {
    const size_t first = samples(start);
    ensure(out, first + source.size());
    for (size_t i = 0; i < source.size(); ++i) out[first + i] += gain * source[i];
}

// The result is exactly `length` long, padded if need be. It must come to at least one sample,
// being the divisor below.
void wrap(Buffer& buffer, double length) {
    const size_t loop = samples(length);
    ensure(buffer, loop);
    // The modulo also folds tails longer than the loop: with 100 samples, number 250 lands on 50.
    for (size_t i = loop; i < buffer.size(); ++i) buffer[i % loop] += buffer[i];
    buffer.resize(loop);
}

void echo(Buffer& buffer, double delay, float feedback, int repeats) {
    const size_t step = samples(delay);
    const size_t original = buffer.size();
    ensure(buffer, original + step * repeats);
    // Running forwards in place, it reads samples that already hold echoes, so 0.3 yields 0.3,
    // 0.09, 0.027. `repeats` only sets the room for the tail.
    for (size_t i = step; i < buffer.size(); ++i) buffer[i] += feedback * buffer[i - step];
}

void normalise(Buffer& buffer, float peak) {
    float largest = 0;
    for (float s : buffer) largest = std::max(largest, std::fabs(s));
    // Silence stays as it is, avoiding a division by zero.
    if (largest <= 0) return;
    for (float& s : buffer) s *= peak / largest;
}

void fadeOut(Buffer& buffer, double seconds) {
    const size_t count = std::min(buffer.size(), samples(seconds));
    // Counts back from the end: the last sample becomes 0, the one halfway into the fade is
    // halved.
    for (size_t i = 0; i < count; ++i) buffer[buffer.size() - 1 - i] *= static_cast<float>(i) / count;
}

bool writeWav(const std::string& path, const Buffer& buffer) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Written byte by byte, lowest first as WAV requires, whatever the machine's own order.
    auto u32 = [f](std::uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](std::uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const auto bytes = static_cast<std::uint32_t>(buffer.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The 36 header bytes that follow this field, plus the samples.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    // Clamped first, since a value outside the 16-bit range cannot be converted reliably. 0.8
    // becomes 26213.
    for (float s : buffer)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(s, -1.f, 1.f) * 32767)));
    // Closing flushes buffered data, so a full disk may show up only here.
    return std::fclose(f) == 0;
}

}  // namespace soundgen
