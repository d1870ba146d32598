#pragma once

#include "engine/core/Effect.h"

namespace OrvaneStdFx {

// "std.fx.fadescreen" (named "std.fx.fadeScreen"): one untextured rectangle of a colour over
// the whole display, blended. A fade animates the colour's alpha while "blend" stays 4.
//   "color" 4 floats  "0,0,0,0"
//   "blend" 1 int     "4"        blend mode (SetBlendMode); other values keep the device's
class CFadeScreenEffect : public OrvaneEngine::CEffect {
public:
    explicit CFadeScreenEffect(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CEffect* Clone() override;
    void Initialize() override;
    void Render(float time, float delta) override;

protected:
    ~CFadeScreenEffect() override;
};

} // namespace OrvaneStdFx
