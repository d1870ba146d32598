// WAV file images made by code, for the tests of the sound library, the sounds and the player.
#pragma once

#include <string>
#include <vector>

namespace OrvaneTest {

// A 16-bit PCM WAV file image of interleaved samples.
std::string MakeWav(const std::vector<short>& samples, int channels, int rate);

// A 16-bit stereo WAV file image of a sine tone (the same on both sides), `amplitude` in sample
// units.
std::string SineWav(double seconds, double hz = 441.0, double amplitude = 16384.0, int rate = 44100);

// A 115-byte WAV file found by fuzzing: a "LIST" chunk whose size runs far past the end of the
// file after a format-like chunk named "\mt ". libsndfile 1.2.0 given it as it is never returns.
std::string ListPastTheEndFile();

} // namespace OrvaneTest
