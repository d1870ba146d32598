// This test program runs headless whatever display its environment has: the live session then
// renders with EGL surfaceless, as the capture tool does.
#include "tests/support/DisplayEnvironment.h"

namespace {

const bool g_Headless = (OrvaneTest::UseNoDisplay(), true);

} // namespace
