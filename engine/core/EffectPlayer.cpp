/*
 * Construction and destruction add no work to CRenderDevice's own.
 */
#include "engine/core/EffectPlayer.h"

namespace OrvaneEngine {

CEffectPlayer::CEffectPlayer() = default;

CEffectPlayer::~CEffectPlayer() = default;

} // namespace OrvaneEngine
