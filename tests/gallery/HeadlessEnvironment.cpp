// The gallery renders headless (EGL surfaceless) whatever display its environment has, so the
// picture does not depend on where it runs.
#include "tests/support/DisplayEnvironment.h"

namespace {

const bool g_Headless = (OrvaneTest::UseNoDisplay(), true);

} // namespace
