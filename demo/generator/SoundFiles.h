#pragma once

#include "demo/generator/AudioClip.h"

#include <string>

namespace OrvaneDemo {

// A RIFF WAVE file of 16-bit stereo PCM at the clip's rate, its peak at peak x full scale
// (0 < peak <= 1). False when the file cannot be written.
bool WriteWav(const std::string& path, const CAudioClip& clip, float peak);

} // namespace OrvaneDemo
