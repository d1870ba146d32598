/*
 * Supplies the looping WAV open flags; CSoundStream does the rest.
 */
#include "engine/sound/SoundWav.h"

namespace OrvaneEngine {

CSoundWav::CSoundWav() : CSoundStream(FSOUND_LOADMEMORY | FSOUND_LOOP_NORMAL, false) {}

CSoundWav::~CSoundWav() = default;

} // namespace OrvaneEngine
