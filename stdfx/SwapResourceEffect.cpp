/*
 * Gives a pair of resources new ids: Initialize looks both up and keeps the pointers, and Render
 * then writes the evaluated ids onto them.
 */
#include "stdfx/SwapResourceEffect.h"

#include "engine/core/EffectPlayer.h"
#include "engine/core/Property.h"
#include "engine/core/Resource.h"
#include "stdfx/EffectProperties.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffect;
using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CProperty;

CSwapResourceEffect::CSwapResourceEffect(CEffectPlayer* player) : CEffect(player)
{
    AddProperty("swap", 2, "0,0", CProperty::TypeInteger);
}

CSwapResourceEffect::~CSwapResourceEffect() = default;

const char* CSwapResourceEffect::GetName()
{
    return "std.fx.swapresource";
}

CEffect* CSwapResourceEffect::Clone()
{
    return new CSwapResourceEffect(GetEffectPlayer());
}

void CSwapResourceEffect::Initialize()
{
    CEffectPlayer* player = GetEffectPlayer();
    if (!player)
        return;
    // The pointers are kept because a lookup by id in Render would find the other resource once
    // the ids have changed places.
    m_First = player->GetResource(ReadInt(*this, "swap", 0));
    m_Second = player->GetResource(ReadInt(*this, "swap", 1));
}

void CSwapResourceEffect::Render(float, float)
{
    // One missing resource leaves both ids alone.
    if (!m_First || !m_Second)
        return;
    m_First->SetId(ReadInt(*this, "swap", 0));
    m_Second->SetId(ReadInt(*this, "swap", 1));
}

} // namespace OrvaneStdFx
