#pragma once

#include "stdfx/QuadEffect.h"

namespace OrvaneStdFx {

// "std.fx.image": draws the texture of the resource "imageresource" as a quad (CQuadEffect
// lists the properties). No such resource: nothing is drawn. A resource without a texture
// (one that is not an image) gives a quad of the colour alone.
class CImageEffect : public CQuadEffect {
public:
    explicit CImageEffect(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CEffect* Clone() override;
    void Render(float time, float delta) override;

protected:
    ~CImageEffect() override;
};

} // namespace OrvaneStdFx
