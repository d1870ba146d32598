#pragma once

#include "engine/core/Effect.h"

namespace OrvaneStdFx {

// "std.fx.volume": sets the master volume of the sound device on every frame of its window,
// when the demo has a sound device. An envelope on "volume" fades the music; the last value
// stays after the window ends. The master volume scales streams (MP3, WAV), not modules.
//   "volume" 1 float "1" the volume, 0 silent to 1 full
class CVolumeEffect : public OrvaneEngine::CEffect {
public:
    explicit CVolumeEffect(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CEffect* Clone() override;
    void Initialize() override;
    void Render(float time, float delta) override;

protected:
    ~CVolumeEffect() override;
};

} // namespace OrvaneStdFx
