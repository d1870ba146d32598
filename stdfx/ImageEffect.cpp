/*
 * Looks up the image resource on each Render and hands its texture to the quad code of the base
 * class, so a changed id shows at the next draw.
 */
#include "stdfx/ImageEffect.h"

#include "engine/core/Resource.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffect;
using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CResource;

CImageEffect::CImageEffect(CEffectPlayer* player) : CQuadEffect(player, "imageresource")
{
}

CImageEffect::~CImageEffect() = default;

const char* CImageEffect::GetName()
{
    return "std.fx.image";
}

CEffect* CImageEffect::Clone()
{
    return new CImageEffect(GetEffectPlayer());
}

void CImageEffect::Render(float, float)
{
    if (CResource* resource = FindResource())
        DrawTexture(resource->GetTexture());
}

} // namespace OrvaneStdFx
