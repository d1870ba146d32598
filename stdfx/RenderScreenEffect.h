#pragma once

#include "stdfx/QuadEffect.h"

namespace OrvaneStdFx {

// "std.fx.renderscreen": draws what was rendered into the off-screen screen named by
// "screenresource" as a quad (CQuadEffect lists the properties). A resource that is not a
// screen with a texture (the default screen, an image) draws nothing.
class CRenderScreenEffect : public CQuadEffect {
public:
    explicit CRenderScreenEffect(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CEffect* Clone() override;
    void Render(float time, float delta) override;

protected:
    ~CRenderScreenEffect() override;
};

} // namespace OrvaneStdFx
