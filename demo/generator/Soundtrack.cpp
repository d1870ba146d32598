#include "demo/generator/Soundtrack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace OrvaneDemo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeatsPerMinute = 96.0;
constexpr double kEighthSeconds = 60.0 / kBeatsPerMinute / 2.0;
constexpr int kEighthsPerBar = 8;
constexpr int kBars = 16;
// The second half (bars 9 to 16) plays under the demo's 3D part: a new tune over another
// progression, an arpeggio, busier drums and a cymbal where the part starts and where its slow
// half begins.
constexpr int kSecondHalf = 8;
constexpr int kCrashBars[] = {8, 13};

// A note of a part: start and length in eighths from the start of the clip, MIDI note number.
struct SNote {
    int start;
    int length;
    int key;
};

const SNote kMelody[] = {
    // C
    {0, 2, 76}, {2, 1, 79}, {3, 1, 76}, {4, 2, 72}, {6, 2, 74},
    // A minor
    {8, 2, 76}, {10, 2, 72}, {12, 3, 69}, {15, 1, 72},
    // F
    {16, 2, 77}, {18, 1, 76}, {19, 1, 74}, {20, 2, 72}, {22, 2, 69},
    // G
    {24, 3, 74}, {27, 1, 71}, {28, 4, 67},
    // C
    {32, 1, 72}, {33, 1, 74}, {34, 2, 76}, {36, 2, 79}, {38, 2, 84},
    // A minor
    {40, 2, 81}, {42, 2, 79}, {44, 2, 76}, {46, 2, 72},
    // F
    {48, 2, 77}, {50, 2, 81}, {52, 2, 79}, {54, 2, 77},
    // G
    {56, 2, 79}, {58, 2, 77}, {60, 2, 74}, {62, 2, 71},
    // A minor
    {64, 2, 69}, {66, 1, 72}, {67, 1, 76}, {68, 2, 74}, {70, 2, 72},
    // F
    {72, 2, 69}, {74, 2, 65}, {76, 1, 69}, {77, 1, 72}, {78, 2, 77},
    // C
    {80, 3, 76}, {83, 1, 74}, {84, 2, 72}, {86, 2, 67},
    // G
    {88, 2, 71}, {90, 2, 74}, {92, 3, 79}, {95, 1, 77},
    // A minor
    {96, 2, 76}, {98, 2, 81}, {100, 1, 79}, {101, 1, 76}, {102, 2, 72},
    // F
    {104, 2, 77}, {106, 1, 76}, {107, 1, 74}, {108, 2, 72}, {110, 2, 69},
    // C
    {112, 2, 72}, {114, 2, 76}, {116, 2, 79}, {118, 2, 84},
    // G, leading back to the C of the first bar
    {120, 3, 83}, {123, 1, 79}, {124, 2, 74}, {126, 2, 71},
};

struct SChord {
    int bass;      // the root, low
    int notes[3];  // the triad of the pad
};

const SChord kChords[] = {
    {36, {60, 64, 67}},  // C
    {33, {57, 60, 64}},  // A minor
    {41, {53, 57, 60}},  // F
    {43, {55, 59, 62}},  // G
};

// The second half's progression: A minor, F, C, G.
const SChord kSecondChords[] = {
    {33, {57, 60, 64}},
    {41, {53, 57, 60}},
    {36, {60, 64, 67}},
    {43, {55, 59, 62}},
};

const SChord& ChordOfBar(int bar)
{
    return bar < kSecondHalf ? kChords[bar % std::size(kChords)]
                             : kSecondChords[bar % std::size(kSecondChords)];
}

double KeyFrequency(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

long long EighthFrame(double eighths, int rate)
{
    return std::llround(eighths * kEighthSeconds * rate);
}

// Amplitude of a note that sounds for length seconds: a short attack, then the shape, then a
// release to silence.
double NoteEnvelope(double t, double length, double attack, double release)
{
    if (t < attack)
        return t / attack;
    if (t > length)
        return std::max(0.0, 1.0 - (t - length) / release);
    return 1.0;
}

// A reproducible noise source in -1 .. 1.
class CNoise {
public:
    float Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return float(m_State >> 8) / float(1u << 23) - 1.0f;
    }

private:
    std::uint32_t m_State = 0x2545F491u;
};

// A plucked tone with a little vibrato; pan 0 left .. 1 right.
void AddLead(CAudioClip& clip, long long start, double length, double frequency, float gain,
             float pan)
{
    const int rate = clip.GetRate();
    const double release = 0.08;
    const long long frames = std::llround((length + release) * rate);
    double phase = 0.0;
    for (long long i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double vibrato = t > 0.15 ? 1.0 + 0.003 * std::sin(2.0 * kPi * 5.0 * t) : 1.0;
        phase += 2.0 * kPi * frequency * vibrato / rate;
        const double tone =
            std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase);
        const double amplitude = NoteEnvelope(t, length, 0.008, release) * std::exp(-t / 0.45);
        const float value = float(tone * amplitude) * gain;
        clip.Add(start + i, value * (1.0f - pan), value * pan);
    }
}

void AddBass(CAudioClip& clip, long long start, double length, double frequency)
{
    const int rate = clip.GetRate();
    const double release = 0.05;
    const long long frames = std::llround((length + release) * rate);
    for (long long i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double phase = 2.0 * kPi * frequency * t;
        const double tone = std::sin(phase) + 0.3 * std::sin(2.0 * phase);
        const double amplitude =
            NoteEnvelope(t, length, 0.005, release) * (0.55 + 0.45 * std::exp(-t / 0.25));
        const float value = float(tone * amplitude) * 0.42f;
        clip.Add(start + i, value, value);
    }
}

// A soft chord tone, slightly detuned between the sides for width.
void AddPad(CAudioClip& clip, long long start, double length, double frequency)
{
    const int rate = clip.GetRate();
    const double release = 0.5;
    const long long frames = std::llround((length + release) * rate);
    for (long long i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double amplitude = NoteEnvelope(t, length, 0.4, release) * 0.05;
        const double left = std::sin(2.0 * kPi * frequency * 0.998 * t);
        const double right = std::sin(2.0 * kPi * frequency * 1.002 * t);
        clip.Add(start + i, float(left * amplitude), float(right * amplitude));
    }
}

// A sine whose pitch falls fast from 120 Hz to 45 Hz.
void AddKick(CAudioClip& clip, long long start)
{
    const int rate = clip.GetRate();
    const long long frames = std::llround(0.35 * rate);
    double phase = 0.0;
    for (long long i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        phase += 2.0 * kPi * (45.0 + 75.0 * std::exp(-t / 0.03)) / rate;
        const float value = float(std::sin(phase) * std::exp(-t / 0.16)) * 0.75f;
        clip.Add(start + i, value, value);
    }
}

void AddSnare(CAudioClip& clip, long long start, CNoise& noise)
{
    const int rate = clip.GetRate();
    const long long frames = std::llround(0.25 * rate);
    for (long long i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double body = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t / 0.05) * 0.22;
        const double rattle = noise.Next() * std::exp(-t / 0.08) * 0.28;
        const float value = float(body + rattle);
        clip.Add(start + i, value, value);
    }
}

// High-passed noise: the difference of neighbouring noise values.
void AddHat(CAudioClip& clip, long long start, float gain, CNoise& noise)
{
    const int rate = clip.GetRate();
    const long long frames = std::llround(0.08 * rate);
    float previous = noise.Next();
    for (long long i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const float current = noise.Next();
        const float value = (current - previous) * float(std::exp(-t / 0.022)) * gain;
        previous = current;
        clip.Add(start + i, value * 0.8f, value);
    }
}

void AddMelody(CAudioClip& clip)
{
    const int rate = clip.GetRate();
    // The echo comes three eighths later, quieter and on the other side.
    const double echoEighths = 3.0;
    for (const SNote& note : kMelody) {
        const double length = note.length * kEighthSeconds * 0.9;
        const double frequency = KeyFrequency(note.key);
        AddLead(clip, EighthFrame(note.start, rate), length, frequency, 0.26f, 0.58f);
        AddLead(clip, EighthFrame(note.start + echoEighths, rate), length, frequency, 0.08f, 0.2f);
    }
}

void AddHarmony(CAudioClip& clip)
{
    const int rate = clip.GetRate();
    const double barSeconds = kEighthsPerBar * kEighthSeconds;
    for (int bar = 0; bar < kBars; ++bar) {
        const SChord& chord = ChordOfBar(bar);
        const int first = bar * kEighthsPerBar;
        // Root, root on the off-beat, fifth, octave.
        const SNote bass[] = {{0, 2, chord.bass},
                              {3, 1, chord.bass},
                              {4, 2, chord.bass + 7},
                              {6, 2, chord.bass + 12}};
        for (const SNote& note : bass)
            AddBass(clip, EighthFrame(first + note.start, rate),
                    note.length * kEighthSeconds * 0.85, KeyFrequency(note.key));
        for (int key : chord.notes)
            AddPad(clip, EighthFrame(first, rate), barSeconds - 0.3, KeyFrequency(key));
        // The arpeggio: the chord an octave up, one note an eighth, soft and to the left.
        if (bar >= kSecondHalf) {
            for (int eighth = 0; eighth < kEighthsPerBar; ++eighth) {
                const int key = chord.notes[(eighth % 4 == 3) ? 1 : eighth % 4] + 12;
                AddLead(clip, EighthFrame(first + eighth, rate), kEighthSeconds * 0.6,
                        KeyFrequency(key), 0.06f, 0.25f);
            }
        }
    }
}

// A long burst of bright noise.
void AddCrash(CAudioClip& clip, long long start, CNoise& noise)
{
    const int rate = clip.GetRate();
    const long long frames = std::llround(1.6 * rate);
    float previous = noise.Next();
    for (long long i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const float current = noise.Next();
        const float value = (current - previous) * float(std::exp(-t / 0.45)) * 0.12f;
        previous = current;
        clip.Add(start + i, value, value * 0.85f);
    }
}

void AddDrums(CAudioClip& clip)
{
    const int rate = clip.GetRate();
    CNoise noise;
    for (int eighth = 0; eighth < kBars * kEighthsPerBar; ++eighth) {
        const int bar = eighth / kEighthsPerBar;
        const int inBar = eighth % kEighthsPerBar;
        const bool second = bar >= kSecondHalf;
        const long long start = EighthFrame(eighth, rate);
        // A third kick before the last beat of every second bar; in the second half also
        // one on the off-beat before the second beat.
        if (inBar == 0 || inBar == 4 || (inBar == 7 && bar % 2 == 1) || (second && inBar == 3))
            AddKick(clip, start);
        if (inBar == 2 || inBar == 6)
            AddSnare(clip, start, noise);
        AddHat(clip, start, inBar % 2 == 0 ? 0.16f : 0.09f, noise);
        // Sixteenths in the second half: a quieter hat between the eighths.
        if (second)
            AddHat(clip, EighthFrame(eighth + 0.5, rate), 0.06f, noise);
    }
    for (int bar : kCrashBars)
        AddCrash(clip, EighthFrame(bar * kEighthsPerBar, rate), noise);
}

} // namespace

CAudioClip MakeSoundtrack(int rate)
{
    CAudioClip clip(rate, int(std::llround(kSoundtrackSeconds * rate)));
    AddHarmony(clip);
    AddMelody(clip);
    AddDrums(clip);
    return clip;
}

} // namespace OrvaneDemo
