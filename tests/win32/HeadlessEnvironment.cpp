// This test program runs headless whatever display its environment has, so that the message
// boxes of MessageBoxTest go to standard error and never open a dialog.
#include "tests/support/DisplayEnvironment.h"

namespace {

const bool g_Headless = (OrvaneTest::UseNoDisplay(), true);

} // namespace
