// This test program shows its dialogs in real SDL windows of SDL's offscreen video driver,
// with GL, whatever display its environment has; input comes as SDL events the tests push.
#include "tests/support/DisplayEnvironment.h"

namespace {

const bool g_Offscreen = (OrvaneTest::UseOffscreenDisplay(), true);

} // namespace
