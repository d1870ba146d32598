// The fake sound library without FMUSIC_SetMasterSpeed, which the engine binds only where the
// library has it.
#define FAKE_FMOD_WITHOUT_MASTER_SPEED
#include "tests/modules/fake_fmod.cpp"
