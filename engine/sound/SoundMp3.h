#pragma once

#include "engine/sound/SoundStream.h"

namespace OrvaneEngine {

// An MP3 stream: read from memory with an exact scan of its length (so that length and seeking
// are exact), played once.
class CSoundMp3 : public CSoundStream {
public:
    CSoundMp3();

protected:
    ~CSoundMp3() override;
};

} // namespace OrvaneEngine
