// Sound data made by code for the sound library's tests, and helpers to read what it renders.
#pragma once

#include "platform/fmod/fmod.h"
#include "tests/support/WavFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace OrvaneTest {

// Interleaved 16-bit samples.
using Samples = std::vector<short>;

// `frames` frames of a deterministic, non-repeating pattern in `channels` channels.
Samples MakePattern(int frames, int channels, unsigned seed = 1);

// An MP3 file image made by ffmpeg from a stereo tone at 44.1 kHz (with its Info header, so its
// length is exact), or empty when ffmpeg is not installed.
std::string MakeMp3(double seconds);
// `mp3` decoded by ffmpeg (interleaved stereo at 44.1 kHz), empty when that fails.
Samples DecodeWithFfmpeg(const std::string& mp3);

std::string ReadBytes(const std::filesystem::path& path);
// The corpus module, or empty when the corpus is absent.
std::string CorpusModule(const std::string& name);

// Renders `frames` frames offline.
Samples Render(int frames);

// Opens a stream from a copy of the bytes that outlives it.
FSOUND_STREAM* OpenFromMemory(const std::string& bytes, unsigned int mode);
FMUSIC_MODULE* LoadFromMemory(const std::string& bytes);

// Largest absolute difference between two sample runs over their common length.
int MaxDifference(const short* a, const short* b, std::size_t count);

} // namespace OrvaneTest
