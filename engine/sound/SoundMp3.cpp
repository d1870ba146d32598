/*
 * Supplies the MP3 open flags and channel reset; CSoundStream does the rest.
 */
#include "engine/sound/SoundMp3.h"

namespace OrvaneEngine {

CSoundMp3::CSoundMp3() : CSoundStream(FSOUND_LOADMEMORY | FSOUND_MPEGACCURATE, true) {}

CSoundMp3::~CSoundMp3() = default;

} // namespace OrvaneEngine
