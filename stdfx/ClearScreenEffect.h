#pragma once

#include "engine/core/Effect.h"

namespace OrvaneStdFx {

// "std.fx.clearscreen": clears the current render target, depth buffer and stencil buffer.
//   "color"   4 floats  "0,0,0,0"  the colour the target is cleared to
//   "clearop" 1 int     "0"        what to clear: 1 target, 2 depth, 4 stencil, in any sum
//   "stencil" 1 float   "0"        the stencil value, truncated to an integer
//   "zbuffer" 1 float   "1"        the depth value
class CClearScreenEffect : public OrvaneEngine::CEffect {
public:
    explicit CClearScreenEffect(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CEffect* Clone() override;
    void Initialize() override;
    void Render(float time, float delta) override;

protected:
    ~CClearScreenEffect() override;
};

} // namespace OrvaneStdFx
