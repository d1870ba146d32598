#pragma once

#include "engine/core/Effect.h"

namespace OrvaneStdFx {

// "std.fx.setscreen": makes the screen "screenresource" (1 int, "0") the render target, with
// its depth surface and viewport. The switch outlasts the effect: it holds until the next
// set-screen effect. A resource that is not a screen with both surfaces changes nothing.
class CSetScreenEffect : public OrvaneEngine::CEffect {
public:
    explicit CSetScreenEffect(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CEffect* Clone() override;
    void Initialize() override;
    void Render(float time, float delta) override;

protected:
    ~CSetScreenEffect() override;
};

} // namespace OrvaneStdFx
