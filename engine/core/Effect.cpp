/*
 * Keeps an effect's time window and its borrowed player; CLayer::Render skips an effect whose end
 * is not after its start, as in the initial 0 to 0 window.
 */
#include "engine/core/Effect.h"

namespace OrvaneEngine {

CEffect::CEffect(CEffectPlayer* player) : m_Player(player), m_StartTime(0.0f), m_EndTime(0.0f) {}

CEffect::~CEffect() = default;

CEffectPlayer* CEffect::GetEffectPlayer() const
{
    return m_Player;
}

float CEffect::GetStartTime() const
{
    return m_StartTime;
}

void CEffect::SetStartTime(float time)
{
    m_StartTime = time;
}

float CEffect::GetEndTime() const
{
    return m_EndTime;
}

void CEffect::SetEndTime(float time)
{
    m_EndTime = time;
}

} // namespace OrvaneEngine
