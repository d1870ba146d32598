/*
 * Draws the texture of an off-screen screen as a quad, with the lookup and the drawing left to the
 * quad base class.
 */
#include "stdfx/RenderScreenEffect.h"

#include "stdfx/ScreenResource.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffect;
using OrvaneEngine::CEffectPlayer;

CRenderScreenEffect::CRenderScreenEffect(CEffectPlayer* player)
    : CQuadEffect(player, "screenresource")
{
}

CRenderScreenEffect::~CRenderScreenEffect() = default;

const char* CRenderScreenEffect::GetName()
{
    return "std.fx.renderscreen";
}

CEffect* CRenderScreenEffect::Clone()
{
    return new CRenderScreenEffect(GetEffectPlayer());
}

void CRenderScreenEffect::Render(float, float)
{
    // The cast gives null for a null pointer as well as for a resource of another kind.
    auto* screen = dynamic_cast<CScreenResource*>(FindResource());
    if (screen && screen->GetScreenTexture())
        DrawTexture(screen->GetScreenTexture());
}

} // namespace OrvaneStdFx
