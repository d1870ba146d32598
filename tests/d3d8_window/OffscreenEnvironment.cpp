// This test program puts its devices on real SDL windows of SDL's offscreen video driver,
// whatever display its environment has.
//
// ORV_TEST_KEEP_DISPLAY=1 keeps the environment's display instead (DISPLAY=:99 under Xvfb,
// for instance), to run the same tests on X by hand.
#include "tests/support/DisplayEnvironment.h"

#include <cstdlib>
#include <cstring>

namespace {

bool KeepDisplay()
{
    const char* keep = std::getenv("ORV_TEST_KEEP_DISPLAY");
    return keep && std::strcmp(keep, "1") == 0;
}

const bool g_Offscreen = KeepDisplay() ? false : (OrvaneTest::UseOffscreenDisplay(), true);

} // namespace
