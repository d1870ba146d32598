// A ProTracker module (4 channels, "M.K.") made by code, for the tests of module playback.
#pragma once

#include <string>

namespace OrvaneTest {

// Each order of the song plays a pattern of its own for exactly ORDER_SECONDS (64 rows at
// speed 1 and 250 BPM): a looping square wave at a pitch of its own on the first channel.
// The song ends after its last order.
constexpr double ORDER_SECONDS = 0.64;
std::string MakeTrackerModule(int orders);

} // namespace OrvaneTest
