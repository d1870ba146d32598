/*
 * Holds the properties and the drawing shared by effects that show a texture as a quad. A derived
 * Render calls FindResource, takes a texture from the result and passes it to DrawTexture, which
 * reads the quad's properties at that moment and leaves the device work to DrawQuad.
 */
#include "stdfx/QuadEffect.h"

#include "engine/core/EffectPlayer.h"
#include "engine/core/Property.h"
#include "stdfx/DrawQuad.h"
#include "stdfx/EffectProperties.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffect;
using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CProperty;
using OrvaneEngine::CResource;

CQuadEffect::CQuadEffect(CEffectPlayer* player, const char* resourceProperty)
    : CEffect(player), m_ResourceProperty(resourceProperty)
{
    // The derived class chooses this name, and FindResource reads the id back under the same one.
    AddProperty(resourceProperty, 1, "-1", CProperty::TypeInteger);
    AddProperty("rect", 4, "0,0,640,480", CProperty::TypeFloat);
    AddProperty("blend", 1, "0", CProperty::TypeInteger);
    // A part of the texture can fill the rectangle: "0,0,0.5,0.5" stretches its top-left quarter
    // over the whole of "rect".
    AddProperty("uvrect", 4, "0,0,1,1", CProperty::TypeFloat);
    AddProperty("color", 4, "1,1,1,1", CProperty::TypeFloat);
    AddProperty("rotation", 3, "0,0,0", CProperty::TypeFloat);
    AddProperty("scale", 3, "1,1,1", CProperty::TypeFloat);
    AddProperty("zposition", 1, "0", CProperty::TypeFloat);
}

CQuadEffect::~CQuadEffect() = default;

void CQuadEffect::Initialize()
{
}

CResource* CQuadEffect::FindResource() const
{
    CEffectPlayer* player = GetEffectPlayer();
    if (!player)
        return nullptr;
    return player->GetResource(ReadInt(*this, m_ResourceProperty));
}

// A "zposition" of 100 reaches DrawQuad as z = -100.
void CQuadEffect::DrawTexture(IDirect3DTexture8* texture)
{
    float rect[4], uvrect[4], rotation[3], scale[3];
    ReadFloats(*this, "rect", rect, 4);
    ReadFloats(*this, "uvrect", uvrect, 4);
    ReadFloats(*this, "rotation", rotation, 3);
    ReadFloats(*this, "scale", scale, 3);
    // The quad's z runs towards the viewer; "zposition" away from it.
    DrawQuad(texture, rect, uvrect, rotation, scale, ReadColor(*this, "color"),
             ReadInt(*this, "blend"), -ReadFloat(*this, "zposition"));
}

} // namespace OrvaneStdFx
