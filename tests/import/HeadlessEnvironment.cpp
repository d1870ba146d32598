// This test program runs headless whatever display its environment has.
#include "tests/support/DisplayEnvironment.h"

namespace {

const bool g_Headless = (OrvaneTest::UseNoDisplay(), true);

} // namespace
