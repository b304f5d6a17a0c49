/*
 * Turns songs written as chord names, melody text and drum patterns into finished mono tracks.
 * Each song goes through render(), which turns its tempo into seconds per beat and lets the pad,
 * bass, arpeggio, lead and drum passes add their notes to one shared buffer. The passes only add,
 * so their order does not shape the sound, but the ending must come after them: loops fold their
 * tails onto the start, the others get a fade, and only then is the level set. A bar is four beats
 * throughout.
 */
#include "Music.h"

#include <cctype>
#include <sstream>

namespace soundgen {

namespace {

// A note of a melody: start and length in beats, MIDI number (negative: a rest).
struct Note {
    // Counted from the start of the tune in melody(), but from the start of the bar in
    // renderBass().
    double beat;
    double length;
    double midi;
};

// "E5:1 G5:0.5 r:0.5 A#4:2 ...": a note name with an optional sharp or flat and an octave, or
// "r" for a rest, then its length in beats. "|" between bars is only for the reader.
std::vector<Note> melody(const std::string& text) {
    // Semitones above C, indexed by letter from 'a', which is why the table starts with 9 for A
    // and not with 0 for C.
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string word;
    double beat = 0;
    while (in >> word) {
        if (word == "|") continue;
        // Each word except "|" needs a colon and a number after it; std::stod throws if it finds
        // no number.
        const size_t colon = word.find(':');
        const double length = std::stod(word.substr(colon + 1));
        if (word[0] != 'r') {
            size_t i = 1;
            // Octaves change at C and C4 is 60, hence the octave plus one below. "A#5" gives 9 + 1
            // + 12 * 6 = 82, and "E5" gives 4 + 72 = 76.
            int midi = steps[std::tolower(word[0]) - 'a'];
            if (word[i] == '#') midi += 1, ++i;
            if (word[i] == 'b') midi -= 1, ++i;
            midi += 12 * (std::stoi(word.substr(i, colon - i)) + 1);
            notes.push_back({beat, length, static_cast<double>(midi)});
        }
        // Rests advance the beat too, though they add no note. Bar lines do not, so a bar whose
        // lengths don't sum to 4 shifts all that follows.
        beat += length;
    }
    return notes;
}

// Chord tones by root and kind: "" major, "m" minor, "7" dominant seventh, "m7", "maj7", "sus".
std::vector<double> chord(double root, const std::string& kind) {
    // The root stays first in each of these lists and a tone 7 semitones above it is present in
    // each; renderBass() relies on both.
    if (kind == "m") return {root, root + 3, root + 7};
    if (kind == "7") return {root, root + 4, root + 7, root + 10};
    if (kind == "m7") return {root, root + 3, root + 7, root + 10};
    if (kind == "maj7") return {root, root + 4, root + 7, root + 11};
    if (kind == "sus") return {root, root + 5, root + 7};
    // Also reached by a kind that matches none of the above, so a misspelt one sounds as a major
    // chord.
    return {root, root + 4, root + 7};
}

// One piece as data. The entries in makeMusic() fill it by position, so the order of the fields
// matters. The bars alone set the duration; lead notes beyond them are folded to the start in a
// loop, or cut once past the ring-out in an ending.
struct Song {
    std::string name;
    double bpm;
    std::vector<std::vector<double>> bars;  // one chord per bar, its tones around octave 4
    std::string lead;
    Wave leadWave;
    // A pattern may be shorter than 16 characters: the missing steps are silent. Any character but
    // "x" is a rest.
    std::string kick, snare, hat;  // one bar: "x" hits, "." rests, one character per 16th
    double arpeggioSteps;          // arpeggio notes per beat (0: none)
    bool loop;
};

// Sustained chords. Each envelope lasts 0.8 + 2.6 + 1.6 = 5 beats, one more than the bar, so a
// chord is still dying away while the next one swells and the harmony has no gap.
void renderPad(Buffer& out, const Song& song, double beat) {
    for (size_t bar = 0; bar < song.bars.size(); ++bar) {
        for (double midi : song.bars[bar]) {
            // Two copies 0.12 semitones apart drift in and out of phase and give a slow shimmer,
            // about 3 times a second at A4.
            for (double detune : {-0.06, 0.06}) {
                Tone t;
                t.kind = Wave::Triangle;
                t.from = t.to = noteHz(midi + detune);
                t.length = 4 * beat;
                t.envelope.attack = beat * 0.8;
                t.envelope.hold = 2.6 * beat;
                t.envelope.decay = 1.6 * beat;
                t.gain = 0.07f;
                addTone(out, bar * 4 * beat, t);
            }
        }
    }
}

void renderBass(Buffer& out, const Song& song, double beat) {
    for (size_t bar = 0; bar < song.bars.size(); ++bar) {
        // Two octaves below the chord. The fifth is root + 7 - 24, hence 17: for C at 60 the notes
        // are 36 and 43.
        const double root = song.bars[bar][0] - 24;
        const double fifth = song.bars[bar][0] - 17;
        // Beats within the bar; the lengths fill all four, and the last note jumps up an octave to
        // lead into the next bar.
        const Note pattern[] = {{0, 1.5, root}, {1.5, 0.5, root}, {2, 1.5, fifth}, {3.5, 0.5, root + 12}};
        for (const Note& n : pattern) {
            Tone t;
            t.kind = Wave::Sine;
            t.from = t.to = noteHz(n.midi);
            t.length = n.length * beat;
            t.envelope.attack = 0.008;
            t.envelope.hold = n.length * beat * 0.5;
            // Hold and decay together make 1.3 times the note's length, so neighbouring notes
            // overlap slightly.
            t.envelope.decay = n.length * beat * 0.8;
            t.gain = 0.32f;
            addTone(out, (bar * 4 + n.beat) * beat, t);
            // A quiet copy an octave higher, with the same timing and envelope, adds overtones to
            // the plain sine.
            Tone edge = t;
            edge.kind = Wave::Triangle;
            edge.from = edge.to = t.from * 2;
            edge.gain = 0.06f;
            addTone(out, (bar * 4 + n.beat) * beat, edge);
        }
    }
}

// Plays broken chords an octave above the pad. The notes go into a buffer of their own so that the
// echo repeats them alone and not what is already in the output.
void renderArpeggio(Buffer& out, const Song& song, double beat) {
    if (song.arpeggioSteps <= 0) return;
    Buffer arp;
    const double step = beat / song.arpeggioSteps;
    for (size_t bar = 0; bar < song.bars.size(); ++bar) {
        const auto& tones = song.bars[bar];
        const int count = static_cast<int>(4 * song.arpeggioSteps);
        for (int i = 0; i < count; ++i) {
            // Up through the chord and an octave above, then down again.
            const int span = static_cast<int>(tones.size()) * 2;
            // The cycle has 2 * span - 2 steps because the top and bottom notes are not repeated
            // at the turns. A triad has span 6 and cycle 10: k runs 0 to 5, then 4, 3, 2, 1. The
            // pattern restarts with each bar, so 8 notes end on the way down at k = 3.
            int k = i % (2 * span - 2);
            if (k >= span) k = 2 * span - 2 - k;
            // The integer division picks the octave: with a C triad, k = 4 is 64 + 12 + 12 = 88.
            const double midi = tones[k % tones.size()] + 12 * (k / tones.size()) + 12;
            Tone t;
            t.kind = Wave::Triangle;
            t.from = t.to = noteHz(midi);
            t.length = step;
            t.envelope.attack = 0.003;
            t.envelope.decay = step * 2.2;
            t.gain = 0.06f;
            addTone(arp, (bar * 4) * beat + i * step, t);
        }
    }
    // Must follow the last note, since the echo works on what the buffer holds at that moment.
    // Three quarters of a beat puts the repeats off the beat.
    echo(arp, beat * 0.75, 0.3f, 3);
    mix(out, arp, 0);
}

// Plays the tune from a separate buffer, as the arpeggio does, so that only the tune gets this
// echo.
void renderLead(Buffer& out, const Song& song, double beat) {
    Buffer lead;
    for (const Note& n : melody(song.lead)) {
        Tone t;
        t.kind = song.leadWave;
        t.from = t.to = noteHz(n.midi);
        t.length = n.length * beat;
        t.envelope.attack = 0.02;
        t.envelope.hold = n.length * beat * 0.6;
        // The fixed 0.15 seconds keep short notes from being clipped off at fast tempos.
        t.envelope.decay = n.length * beat * 0.9 + 0.15;
        t.gain = 0.16f;
        t.vibratoHz = 5;
        // Notes under one beat stay straight: at 5 Hz they are too brief for a vibrato to be heard
        // as one.
        t.vibratoDepth = n.length >= 1 ? 0.12 : 0;
        addTone(lead, n.beat * beat, t);
    }
    echo(lead, beat * 1.5, 0.22f, 2);
    mix(out, lead, 0);
}

void renderDrums(Buffer& out, const Song& song, double beat) {
    const double sixteenth = beat / 4;
    // Raised for each noise hit, so no two hits in a song share the same noise, yet each run
    // produces the same samples.
    std::uint32_t seed = 1000;
    for (size_t bar = 0; bar < song.bars.size(); ++bar) {
        for (size_t i = 0; i < 16; ++i) {
            const double at = (bar * 16 + i) * sixteenth;
            // The pitch drops from 110 to 42 Hz in 0.12 seconds and stays there while the envelope
            // rings on to about 0.3.
            if (i < song.kick.size() && song.kick[i] == 'x')
                addTone(out, at, tone(Wave::Sine, 110, 42, 0.12, env(0.002, 0.3), 0.55f));
            // A snare is a noise burst for the rattle plus a short falling sine for the body.
            if (i < song.snare.size() && song.snare[i] == 'x') {
                addNoise(out, at, noise(0.15, env(0.001, 0.18), 6000, 700, 0.3f, ++seed));
                addTone(out, at, tone(Wave::Sine, 200, 160, 0.06, env(0.001, 0.1), 0.15f));
            }
            // Hits that fall on a beat (i of 0, 4, 8 or 12) are louder, which accents the pulse.
            if (i < song.hat.size() && song.hat[i] == 'x')
                addNoise(out, at,
                         noise(0.03, env(0.0005, 0.04), 12000, 7000, i % 4 == 0 ? 0.12f : 0.08f, ++seed));
        }
    }
}

// At 120 bpm a beat is 0.5 seconds, so three bars last 6 seconds.
Track render(const Song& song) {
    const double beat = 60.0 / song.bpm;
    const double length = song.bars.size() * 4 * beat;
    Buffer out;
    renderPad(out, song, beat);
    renderBass(out, song, beat);
    renderArpeggio(out, song, beat);
    renderLead(out, song, beat);
    renderDrums(out, song, beat);
    if (song.loop) {
        // Cuts the track to exactly its bars, which lets it repeat in time; the tails of the last
        // bar sound under the first.
        wrap(out, length);
    } else {
        // Leaves 1.5 seconds for the last notes to ring, padding or trimming to that size, and
        // fades over the final second of it.
        out.resize(samples(length + 1.5), 0.f);
        fadeOut(out, 1.0);
    }
    // Last, because folding and fading both change the peak.
    normalise(out, 0.8f);
    return {song.name, out, song.loop};
}

// Bars of chords, each around octave 4 (C4 is 60).
std::vector<std::vector<double>> progression(std::initializer_list<std::pair<double, const char*>> chords) {
    std::vector<std::vector<double>> bars;
    for (const auto& [root, kind] : chords) bars.push_back(chord(root, kind));
    return bars;
}

}  // namespace

std::vector<Track> makeMusic() {
    // Each song has as many bars of melody as chords. Keep the two in step when editing, as
    // nothing checks it.
    const Song songs[] = {
        // Bright and open: C major, a hopeful tune over a walking arpeggio.
        {"mainmenu", 92,
         progression({{60, ""},
                      {57, "m"},
                      {53, "maj7"},
                      {55, ""},
                      {60, ""},
                      {57, "m"},
                      {53, ""},
                      {55, "sus"},
                      {60, ""},
                      {57, "m"},
                      {53, "maj7"},
                      {55, "7"}}),
         "E5:1 G5:1 C6:1.5 B5:0.5 | A5:2 E5:2 | F5:1 A5:1 C6:1 A5:1 | G5:3 r:1 | "
         "E5:1 G5:1 C6:1.5 D6:0.5 | E6:2 C6:2 | A5:1 G5:1 F5:1 E5:1 | D5:3 r:1 | "
         "C5:1 E5:1 G5:1 C6:1 | B5:1 A5:1 E5:2 | F5:1 G5:1 A5:1 C6:1 | B5:2 G5:2",
         Wave::Triangle, "x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", 2, true},
        // Travelling: F major with a lilt, a lighter beat.
        {"map", 100,
         progression({{53, ""},
                      {60, ""},
                      {62, "m"},
                      {58, ""},
                      {53, ""},
                      {60, ""},
                      {58, ""},
                      {60, "sus"},
                      {62, "m"},
                      {58, ""},
                      {53, ""},
                      {60, "7"}}),
         "A5:1.5 C6:0.5 A5:1 F5:1 | G5:1.5 E5:0.5 C5:2 | D5:1 F5:1 A5:1 D6:1 | D6:2 C6:1 A#5:1 | "
         "A5:1.5 C6:0.5 F6:1 E6:1 | E6:1.5 D6:0.5 C6:2 | A#5:1 A5:1 G5:1 F5:1 | G5:4 | "
         "F5:1 A5:1 D6:2 | D6:1 C6:1 A#5:2 | A5:1 G5:1 F5:1 A5:1 | G5:2 E5:2",
         Wave::Square, "x.....x.x.......", "....x.......x...", "..x...x...x...x.", 2, true},
        // Calm before the waves: D dorian, slow, sparse.
        {"gamepeace", 80,
         progression({{62, "m7"},
                      {67, ""},
                      {62, "m7"},
                      {67, ""},
                      {64, "m7"},
                      {69, "m"},
                      {65, "maj7"},
                      {67, "sus"},
                      {62, "m7"},
                      {67, ""}}),
         "A5:2 F5:1 E5:1 | D5:3 r:1 | A5:1 B5:1 C6:1 D6:1 | B5:3 r:1 | G5:2 E5:2 | A5:2 C6:2 | "
         "A5:1 G5:1 F5:1 E5:1 | D5:2 E5:2 | F5:2 A5:2 | G5:4",
         Wave::Sine, "x...............", "........", "....x.......x...", 1, true},
        // Battle: A minor, driving drums and a sixteenth-note arpeggio.
        {"gamebattle", 132,
         progression({{57, "m"},
                      {57, "m"},
                      {53, ""},
                      {55, ""},
                      {57, "m"},
                      {57, "m"},
                      {62, "m"},
                      {64, "7"},
                      {53, ""},
                      {55, ""},
                      {57, "m"},
                      {60, ""},
                      {62, "m"},
                      {53, ""},
                      {64, "sus"},
                      {64, "7"}}),
         "A5:1.5 E5:0.5 A5:1 C6:1 | B5:1.5 A5:0.5 G5:2 | F5:1 A5:1 C6:1 F6:1 | E6:2 D6:1 B5:1 | "
         "A5:1.5 E5:0.5 A5:1 C6:1 | E6:1.5 D6:0.5 C6:2 | D6:1 C6:1 A5:1 F5:1 | G#5:2 B5:2 | "
         "A5:1 C6:1 F6:2 | D6:1 B5:1 G5:2 | A5:1 C6:1 E6:1 A6:1 | G6:2 E6:2 | "
         "F6:1 E6:1 D6:1 A5:1 | C6:1 A5:1 F5:2 | E5:1 A5:1 B5:1 D6:1 | E6:2 G#5:2",
         Wave::Square, "x.....x...x.x...", "....x.......x..x", "xxx.xxx.xxx.xxx.", 4, true},
        // Victory: a rising fanfare that rests on the tonic.
        {"victory", 120, progression({{60, ""}, {67, "7"}, {60, ""}}),
         "C5:0.5 E5:0.5 G5:0.5 C6:0.5 E6:1 C6:1 | G5:0.5 B5:0.5 D6:0.5 F6:0.5 G6:2 | C6:4", Wave::Square,
         "x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", 2, false},
        // Defeat: a slow fall in minor.
        {"defeat", 84, progression({{57, "m"}, {52, "7"}, {57, "m"}}),
         "E5:2 C5:1 A4:1 | G#4:1 B4:1 D5:1 E5:1 | A4:4", Wave::Sine, "x...............", "........",
         "........", 1, false},
    };
    std::vector<Track> tracks;
    for (const Song& song : songs) tracks.push_back(render(song));
    return tracks;
}

}  // namespace soundgen
