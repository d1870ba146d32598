#pragma once

#include "demo/generator/AudioClip.h"

namespace OrvaneDemo {

// The sample demo's soundtrack: eight bars at 96 beats a minute in C major (C, A minor, F, G,
// twice), exactly 20 seconds, as long as the demo. A plucked lead with an echo, a bass, a soft
// chord pad, kick, snare and hi-hat, all made from sines and noise. It loops seamlessly: the
// tails of the last bar ring on into the first. The same clip every run.
CAudioClip MakeSoundtrack(int rate);

// The length of the soundtrack in seconds.
constexpr double kSoundtrackSeconds = 20.0;

} // namespace OrvaneDemo
