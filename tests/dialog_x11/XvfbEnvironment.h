// A virtual X server for the tests of this program: Xvfb started before the first test (on a
// free display number, which it reports itself) and stopped after the last. DISPLAY names it
// and SDL is told to use X, so dialogs are real X windows that can be photographed.
#pragma once

#include <string>

namespace OrvaneTest {

// The display the server runs on (":12"); empty when Xvfb could not be started.
const std::string& XvfbDisplay();

} // namespace OrvaneTest
