#pragma once

#include <cstdint>
#include <string>

namespace OrvaneCapture {

// Frames per second as an exact fraction, such as 60/1 or 60000/1001 (NTSC's 59.94).
struct SFrameRate {
    std::int64_t numerator = 60;
    std::int64_t denominator = 1;

    double ToDouble() const { return double(numerator) / double(denominator); }
    // "60" or "60000/1001": the form ffmpeg reads.
    std::string ToString() const;
    // Seconds from the start to frame index, as a fraction computed in double.
    double FrameTime(std::int64_t index) const;
};

// Reads "60", "29.97" (decimals become an exact fraction: 2997/100) or "60000/1001". False for
// anything else, for zero, for rates above 1000 frames per second and for fractions whose
// reduced parts exceed 10^9.
bool ParseFrameRate(const std::string& text, SFrameRate& rate);

} // namespace OrvaneCapture
