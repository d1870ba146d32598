// This test program runs headless whatever display its environment has, and so do the player
// programs it starts.
#include "tests/support/DisplayEnvironment.h"

namespace {

const bool g_Headless = (OrvaneTest::UseNoDisplay(), true);

} // namespace
