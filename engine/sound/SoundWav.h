#pragma once

#include "engine/sound/SoundStream.h"

namespace OrvaneEngine {

// A WAV stream: read from memory and played in a loop. Unlike the MP3 kind, a new Load keeps the
// channel the previous stream played on.
class CSoundWav : public CSoundStream {
public:
    CSoundWav();

protected:
    ~CSoundWav() override;
};

} // namespace OrvaneEngine
