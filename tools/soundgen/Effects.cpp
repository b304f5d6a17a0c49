/*
 * Synthesises a set of short game sounds from tones and filtered noise and returns them as named
 * buffers, without reading any recordings. Each builder starts with an empty buffer and mixes
 * layers into it at chosen start times; bell, pluck and thump supply the layers that many of them
 * share. makeEffects runs the builders and pairs each result with its name, sometimes using one
 * builder for several sounds with other notes, lengths or seeds. The builders share no state and
 * the noise seeds are fixed numbers, so they can run in any order.
 */
#include "Effects.h"

namespace soundgen {

namespace {

// A bell-like note: a sine with a quieter octave and fifth above it.
void bell(Buffer& b, double at, double midi, double decay, float gain = 1) {
    // A note at 440 Hz gets partials at 880 and 1320, the last being an octave and a fifth up. The
    // upper ones are quieter and fade sooner, at 0.6 and 0.35 of the decay, so the note starts
    // bright and ends as a nearly pure sine.
    const double hz = noteHz(midi);
    addTone(b, at, tone(Wave::Sine, hz, hz, decay, env(0.003, decay), gain));
    addTone(b, at, tone(Wave::Sine, hz * 2, hz * 2, decay, env(0.002, decay * 0.6), gain * 0.35f));
    addTone(b, at, tone(Wave::Sine, hz * 3, hz * 3, decay, env(0.002, decay * 0.35), gain * 0.15f));
}

// A plucked note of a soft wave.
void pluck(Buffer& b, double at, double midi, double decay, Wave kind = Wave::Triangle, float gain = 1) {
    const double hz = noteHz(midi);
    addTone(b, at, tone(kind, hz, hz, decay, env(0.004, decay), gain));
}

// A low thump: a sine falling in pitch.
void thump(Buffer& b, double at, double from, double to, double decay, float gain = 1) {
    addTone(b, at, tone(Wave::Sine, from, to, decay * 0.6, env(0.002, decay), gain));
}

Buffer click() {
    Buffer b;
    addTone(b, 0, tone(Wave::Sine, 1900, 1500, 0.03, env(0.001, 0.03)));
    addNoise(b, 0, noise(0.01, env(0.0005, 0.008), 9000, 2000, 0.4f, 11));
    return b;
}

// The second blip is an octave above the first and a little quieter, starting 0.035 later.
Buffer click2() {
    Buffer b;
    addTone(b, 0, tone(Wave::Sine, 1200, 1200, 0.03, env(0.001, 0.035)));
    addTone(b, 0.035, tone(Wave::Sine, 2400, 2400, 0.03, env(0.001, 0.04), 0.7f));
    return b;
}

Buffer building() {
    Buffer b;
    for (int i = 0; i < 3; ++i) {
        // Blows fall at 0, 0.13 and 0.26, each with its own noise seed so that they do not sound
        // like copies. The two bells, a fifth apart, wait until 0.42, after the last blow.
        const double at = i * 0.13;
        thump(b, at, 190, 110, 0.12, 0.9f);
        addNoise(b, at, noise(0.05, env(0.001, 0.05), 3500, 300, 0.6f, 20 + i));
    }
    bell(b, 0.42, 84, 0.5, 0.6f);
    bell(b, 0.5, 91, 0.45, 0.4f);
    return b;
}

Buffer clearing() {
    Buffer b;
    NoiseBurst sweep = noise(0.45, env(0.05, 0.4, 0.1), 1200, 200, 0.8f, 31);
    // Moves the filter from 1200 up to 5000 during the burst, so the sweep opens up. It has to be
    // set before the burst is mixed in below.
    sweep.lowpassTo = 5000;
    addNoise(b, 0, sweep);
    // Four bells climb by three semitones, 88, 91, 94 and 97, and begin while the sweep is still
    // sounding.
    for (int i = 0; i < 4; ++i) bell(b, 0.3 + i * 0.06, 88 + i * 3, 0.25, 0.35f);
    return b;
}

// Plays the notes in the order given, one every step. With a decay longer than the step, such as
// 0.25 against 0.06, they overlap into a chord. An empty list gives an empty buffer.
Buffer arpeggio(std::initializer_list<double> notes, double step, Wave kind, double decay) {
    Buffer b;
    double at = 0;
    for (double n : notes) {
        pluck(b, at, n, decay, kind);
        at += step;
    }
    return b;
}

Buffer buying() {
    Buffer b;
    addTone(b, 0, tone(Wave::Square, noteHz(83), noteHz(83), 0.07, env(0.002, 0.08), 0.5f));
    // Starts at 0.07, just as the first note's length runs out, and is five semitones higher.
    addTone(b, 0.07, tone(Wave::Square, noteHz(88), noteHz(88), 0.3, env(0.002, 0.35), 0.5f));
    return b;
}

Buffer upgrade() {
    Buffer b;
    // Rises two octaves, from 300 to 1200, in 0.3; the chord enters at that same moment, so the
    // sweep seems to land on it. The chord's gain is low because four bells add up.
    addTone(b, 0, tone(Wave::Triangle, 300, 1200, 0.3, env(0.01, 0.3, 0.2), 0.5f));
    for (double n : {72.0, 76.0, 79.0, 84.0}) bell(b, 0.3, n, 0.6, 0.4f);
    return b;
}

Buffer rouletteTick() {
    Buffer b;
    addNoise(b, 0, noise(0.01, env(0.0003, 0.012), 6000, 1500, 0.8f, 41));
    addTone(b, 0, tone(Wave::Sine, 2800, 2200, 0.02, env(0.0005, 0.02), 0.4f));
    return b;
}

Buffer tada() {
    Buffer b;
    const double notes[] = {60, 64, 67, 72};
    // Runs up the chord at 0, 0.08, 0.16 and 0.24. The same four notes then return together at
    // 0.34, each at a lower gain because they sound at once.
    for (int i = 0; i < 4; ++i) pluck(b, i * 0.08, notes[i], 0.3, Wave::Saw, 0.5f);
    for (double n : notes) {
        addTone(b, 0.34,
                vibrato(tone(Wave::Saw, noteHz(n), noteHz(n), 1.0, env(0.02, 0.9, 0.3), 0.3f), 5.5, 0.12));
    }
    return b;
}

Buffer twoNotes(double first, double second, Wave kind, double step) {
    Buffer b;
    pluck(b, 0, first, 0.18, kind);
    pluck(b, step, second, 0.25, kind);
    return b;
}

// Glides from the first pitch to the second; it falls only when the second is lower, as in all the
// calls below.
Buffer blipDown(double from, double to, double length, Wave kind) {
    Buffer b;
    addTone(b, 0, tone(kind, from, to, length, env(0.003, length)));
    return b;
}

Buffer coinFall() {
    Buffer b;
    const double notes[] = {96, 93, 91, 88, 84};
    for (int i = 0; i < 5; ++i) bell(b, i * 0.07, notes[i], 0.2, 0.6f);
    return b;
}

Buffer moneyAdd() {
    Buffer b;
    bell(b, 0, 91, 0.18, 0.8f);
    bell(b, 0.05, 96, 0.22, 0.6f);
    return b;
}

Buffer crystal() {
    Buffer b;
    const double notes[] = {96, 100, 103, 108};
    for (int i = 0; i < 4; ++i) {
        addTone(b, i * 0.05,
                vibrato(tone(Wave::Sine, noteHz(notes[i]), noteHz(notes[i]), 0.5, env(0.005, 0.5), 0.4f), 9,
                        0.08));
    }
    return b;
}

Buffer ending(bool won) {
    Buffer b;
    // Both lists need five notes, since the loops below read indexes 0 to 4 of whichever is
    // chosen. The winning one climbs a major chord and the losing one descends a minor chord.
    const double major[] = {60, 64, 67, 72, 76};
    const double minor[] = {69, 65, 62, 57, 53};
    const double* notes = won ? major : minor;
    for (int i = 0; i < 5; ++i) pluck(b, i * 0.13, notes[i], 0.4, won ? Wave::Square : Wave::Triangle, 0.5f);
    // The last three notes sound together at 0.65, the beat after the fifth pluck. On a loss they
    // drop an octave: 62, 57 and 53 become 50, 45 and 41.
    for (int i = 2; i < 5; ++i) {
        addTone(b, 0.65,
                vibrato(tone(Wave::Saw, noteHz(notes[i] - (won ? 0 : 12)), noteHz(notes[i] - (won ? 0 : 12)),
                             1.0, env(0.05, 1.0, 0.3), 0.25f),
                        5, 0.1));
    }
    return b;
}

Buffer whoosh(std::uint32_t seed) {
    Buffer b;
    // The slow attack of 0.2, with the filter rising from 600 to 6000, makes the noise swell
    // instead of strike.
    NoiseBurst n = noise(0.35, env(0.2, 0.2), 600, 150, 0.9f, seed);
    n.lowpassTo = 6000;
    addNoise(b, 0, n);
    return b;
}

Buffer pop() {
    Buffer b;
    addTone(b, 0, tone(Wave::Sine, 420, 140, 0.12, env(0.002, 0.15)));
    addNoise(b, 0, noise(0.01, env(0.0005, 0.01), 8000, 1000, 0.3f, 51));
    return b;
}

Buffer hornCall() {
    Buffer b;
    for (double n : {67.0, 72.0, 76.0}) {
        addTone(b, 0,
                vibrato(tone(Wave::Saw, noteHz(n), noteHz(n), 0.9, env(0.12, 0.6, 0.3), 0.3f), 4.5, 0.1));
    }
    thump(b, 0, 120, 45, 0.4);
    addNoise(b, 0, noise(0.2, env(0.002, 0.25), 2500, 100, 0.4f, 61));
    return b;
}

Buffer gunBurst() {
    Buffer b;
    for (int i = 0; i < 3; ++i) {
        const double at = i * 0.07;
        // A new seed for each shot keeps the three from sounding identical.
        addNoise(b, at, noise(0.05, env(0.001, 0.06), 5000, 400, 0.9f, 70 + i));
        thump(b, at, 160, 80, 0.06, 0.6f);
    }
    return b;
}

Buffer smallHit() {
    Buffer b;
    addNoise(b, 0, noise(0.04, env(0.0005, 0.05), 7000, 1200, 0.8f, 81));
    thump(b, 0, 140, 70, 0.1, 0.7f);
    return b;
}

Buffer flareShoot() {
    Buffer b;
    thump(b, 0, 260, 90, 0.1);
    NoiseBurst hiss = noise(0.45, env(0.01, 0.45), 9000, 2500, 0.5f, 91);
    // Raising the lower limit from 2500 to 5000 thins the hiss as it fades. It starts at 0.03 so
    // that the thump is heard first.
    hiss.highpassTo = 5000;
    addNoise(b, 0.03, hiss);
    return b;
}

// The filter falls from 2200 to 300, so the blast starts sharp and ends as a rumble. The thump
// scales with decay, which lets one builder serve both the rocket hit and the longer howitzer
// shot.
Buffer explosion(double decay, std::uint32_t seed) {
    Buffer b;
    NoiseBurst n = noise(decay, env(0.003, decay), 2200, 30, 1.0f, seed);
    n.lowpassTo = 300;
    addNoise(b, 0, n);
    thump(b, 0, 90, 35, decay * 0.8);
    return b;
}

// Each clack is 200 Hz lower than the one before: 900 to 700, then 700 to 500. Keep count at 4 or
// less, because at i = 4 the end pitch would drop below zero.
Buffer clack(int count, float gain, std::uint32_t seed) {
    Buffer b;
    for (int i = 0; i < count; ++i) {
        addNoise(b, i * 0.11, noise(0.02, env(0.0005, 0.03), 4500, 900, gain, seed + i));
        addTone(b, i * 0.11,
                tone(Wave::Square, 900 - i * 200, 700 - i * 200, 0.02, env(0.0005, 0.03), gain * 0.4f));
    }
    return b;
}

Buffer flame() {
    Buffer b;
    NoiseBurst roar = noise(0.55, env(0.04, 0.4, 0.2), 900, 60, 1.0f, 101);
    roar.lowpassTo = 2500;
    addNoise(b, 0, roar);
    addNoise(b, 0, noise(0.5, env(0.02, 0.4, 0.1), 8000, 3000, 0.25f, 102));
    return b;
}

Buffer zap() {
    Buffer b;
    // A fixed seed makes the jumps in pitch look random but repeat on every run.
    Noise jitter(111);
    for (int i = 0; i < 6; ++i) {
        // A draw of 0 gives 1100 Hz, and the spark then falls an octave to 550. The six sparks
        // start 0.045 apart.
        const double hz = 500 + 600 * (jitter.next() + 1);
        addTone(b, i * 0.045, tone(Wave::Saw, hz, hz * 0.5, 0.05, env(0.001, 0.07), 0.45f));
    }
    addNoise(b, 0, noise(0.3, env(0.001, 0.3), 9000, 3000, 0.35f, 112));
    return b;
}

Buffer hum(double from, double to, double length) {
    Buffer b;
    addTone(b, 0, vibrato(tone(Wave::Saw, from, to, length, env(0.01, length, length * 0.3), 0.6f), 30, 0.3));
    return b;
}

Buffer laserShoot() {
    Buffer b;
    addTone(b, 0, tone(Wave::Square, 1800, 280, 0.18, env(0.001, 0.2), 0.6f));
    return b;
}

Buffer laserCharge() {
    Buffer b;
    addTone(b, 0, vibrato(tone(Wave::Sine, 200, 1300, 0.65, env(0.3, 0.2, 0.35), 0.7f), 14, 0.4));
    // Runs an octave below the sine all the way, with the same length and envelope, so the two
    // rise as one sound.
    addTone(b, 0, tone(Wave::Triangle, 100, 650, 0.65, env(0.3, 0.2, 0.35), 0.3f));
    return b;
}

Buffer laserCocking() {
    Buffer b;
    addNoise(b, 0, noise(0.015, env(0.0005, 0.02), 8000, 2000, 0.6f, 121));
    addTone(b, 0.04, tone(Wave::Sine, 1500, 2200, 0.06, env(0.002, 0.08), 0.6f));
    return b;
}

Buffer nitrogen() {
    Buffer b;
    NoiseBurst hiss = noise(0.5, env(0.01, 0.45, 0.1), 10000, 4000, 0.8f, 131);
    hiss.lowpassTo = 6000;
    addNoise(b, 0, hiss);
    addTone(b, 0, vibrato(tone(Wave::Sine, 2600, 2300, 0.4, env(0.02, 0.4), 0.15f), 11, 0.2));
    return b;
}

}  // namespace

// The list fixes the order of the result. Opening and closing, or pausing and resuming, use the
// same notes in reverse, so change such pairs together.
std::vector<std::pair<std::string, Buffer>> makeEffects() {
    return {
        {"Click", click()},
        {"Click_2", click2()},
        {"Building", building()},
        {"Clearing", clearing()},
        {"Shop_Open", arpeggio({72, 76, 79, 84}, 0.06, Wave::Triangle, 0.25)},
        {"Shop_Close", arpeggio({84, 79, 76, 72}, 0.06, Wave::Triangle, 0.25)},
        {"Buying", buying()},
        {"Upgrade_01", upgrade()},
        {"rouletteTick", rouletteTick()},
        {"Tada", tada()},
        {"game_pause_on", twoNotes(81, 76, Wave::Sine, 0.09)},
        {"game_pause_off", twoNotes(76, 81, Wave::Sine, 0.09)},
        {"game_select_tower", blipDown(620, 310, 0.14, Wave::Triangle)},
        {"game_tower_selling", coinFall()},
        {"game_tower_upgrade_cancel", twoNotes(62, 55, Wave::Triangle, 0.08)},
        {"game_money_add", moneyAdd()},
        {"game_crystal_add", crystal()},
        {"game_win", ending(true)},
        {"game_fail", ending(false)},
        {"statistic_appearance", whoosh(141)},
        {"appearance_text", blipDown(1400, 1200, 0.05, Wave::Sine)},
        {"appearance_image", pop()},
        {"game_start", hornCall()},
        {"ackack_shoot", gunBurst()},
        {"ackack_bullet_hit", smallHit()},
        {"flaregun_shoot", flareShoot()},
        {"flaregun_racket_hit", explosion(0.6, 151)},
        {"flaregun_cocking", clack(2, 0.8f, 161)},
        {"flaregun_relax", clack(1, 0.5f, 171)},
        {"firegun_shoot", flame()},
        {"tesla_shoot", zap()},
        {"tesla_relax", hum(130, 60, 0.4)},
        {"laser_shoot", laserShoot()},
        {"laser_charge", laserCharge()},
        {"laser_cocking", laserCocking()},
        {"laser_relax", blipDown(900, 200, 0.3, Wave::Sine)},
        {"nitrogen_shoot", nitrogen()},
        {"howitzer_shoot", explosion(0.9, 181)},
    };
}

}  // namespace soundgen
