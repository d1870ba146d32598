// This test program has real SDL windows on SDL's offscreen video driver, whatever display its
// environment has. Without DISPLAY no X message box can appear either.
#include "tests/support/DisplayEnvironment.h"

namespace {

const bool g_Offscreen = (OrvaneTest::UseOffscreenDisplay(), true);

} // namespace
