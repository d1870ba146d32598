// The sample demo is rendered headless (EGL surfaceless) whatever display the environment has.
#include "tests/support/DisplayEnvironment.h"

namespace {

const bool g_Headless = (OrvaneTest::UseNoDisplay(), true);

} // namespace
