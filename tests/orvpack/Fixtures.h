// Member contents made by code for the packer tests.
#pragma once

#include <cstddef>
#include <string>

namespace OrvaneTest {

// Words from a small vocabulary with punctuation and line breaks: compresses like prose.
std::string MakeText(size_t size, unsigned seed);
// Mixed binary: random runs, repeated records, small counters (x86-like and table-like data).
std::string MakeBinary(size_t size, unsigned seed);
// A 16-bit PCM WAV file with the given channel count (smooth tones plus a little noise).
std::string MakeWave(size_t frames, int channels, unsigned seed);
// Bytes whose frequencies follow the Fibonacci numbers, in random order: their unlimited
// Huffman code would be far deeper than the 15 bits RAR 2.0 allows.
std::string MakeSkewed(int symbols, unsigned seed);
// More than the 1 MiB window: a random block repeated at distances near and beyond the window,
// with zero runs and text between, so that matches reach far and the window wraps.
std::string MakeLarge(size_t size, unsigned seed);

} // namespace OrvaneTest
