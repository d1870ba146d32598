/*
 * Passes the evaluated "volume" property to the player's sound device on each Render call.
 */
#include "stdfx/VolumeEffect.h"

#include "engine/core/EffectPlayer.h"
#include "engine/core/Property.h"
#include "engine/sound/SoundDevice.h"
#include "stdfx/EffectProperties.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffect;
using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CProperty;
using OrvaneEngine::CSoundDevice;

CVolumeEffect::CVolumeEffect(CEffectPlayer* player) : CEffect(player)
{
    AddProperty("volume", 1, "1", CProperty::TypeFloat);
}

CVolumeEffect::~CVolumeEffect() = default;

const char* CVolumeEffect::GetName()
{
    return "std.fx.volume";
}

CEffect* CVolumeEffect::Clone()
{
    return new CVolumeEffect(GetEffectPlayer());
}

// Nothing is set here, so the device keeps its volume until the first Render.
void CVolumeEffect::Initialize()
{
}

void CVolumeEffect::Render(float, float)
{
    CEffectPlayer* player = GetEffectPlayer();
    // A missing player counts as a missing device. The value is handed on as evaluated, with no
    // clamping here.
    CSoundDevice* device = player ? player->GetSoundDevice() : nullptr;
    if (device)
        device->SetVolume(ReadFloat(*this, "volume"));
}

} // namespace OrvaneStdFx
