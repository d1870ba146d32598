#pragma once

#include "demo/generator/AudioClip.h"

namespace OrvaneDemo {

// The sample demo's soundtrack: sixteen bars at 96 beats a minute in C major, exactly 40
// seconds, as long as the demo. The first eight (C, A minor, F, G, twice) go with the pictures,
// the second eight (A minor, F, C, G, twice, with an arpeggio, busier drums and a cymbal at bars
// 9 and 14) with the 3D part. A plucked lead with an echo, a bass, a soft chord pad, kick, snare
// and hi-hat, all made from sines and noise. It loops seamlessly: the tails of the last bar ring
// on into the first. The same clip every run.
CAudioClip MakeSoundtrack(int rate);

// The length of the soundtrack in seconds.
constexpr double kSoundtrackSeconds = 40.0;

} // namespace OrvaneDemo
