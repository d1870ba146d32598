// The fake sound library without its last entry point (FMUSIC_IsPlaying): a library that lacks one
// of the names the engine binds.
#define FAKE_FMOD_WITHOUT_LAST_ENTRY_POINT
#include "tests/modules/fake_fmod.cpp"
