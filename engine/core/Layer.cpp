#include "engine/core/Layer.h"

#include "engine/core/Effect.h"

namespace OrvaneEngine {

CLayer::CLayer(float start, float end) : m_StartTime(start), m_EndTime(end) {}

CLayer::~CLayer()
{
    for (CEffect* effect : m_Effects)
        effect->Release();
}

void CLayer::AddEffect(CEffect* effect)
{
    if (!effect)
        return;
    effect->AddRef();
    m_Effects.Add(effect);
}

void CLayer::RemoveEffect(CEffect* effect)
{
    if (m_Effects.Remove(effect))
        effect->Release();
}

int CLayer::GetEffectCount() const
{
    return m_Effects.GetCount();
}

CEffect* CLayer::GetEffect(int index) const
{
    return m_Effects.Get(index);
}

float CLayer::GetStartTime() const
{
    return m_StartTime;
}

void CLayer::SetStartTime(float time)
{
    m_StartTime = time;
}

float CLayer::GetEndTime() const
{
    return m_EndTime;
}

void CLayer::SetEndTime(float time)
{
    m_EndTime = time;
}

void CLayer::Initialize()
{
    // By index, not by iterator: an effect that adds to this layer while it runs may move the
    // array, and walking by index never reads the freed one.
    for (int i = 0; i < m_Effects.GetCount(); ++i)
        m_Effects[i]->Initialize();
}

void CLayer::Render(float time, float delta)
{
    if (time < m_StartTime || time >= m_EndTime)
        return;
    const float local = time - m_StartTime;

    for (int i = 0; i < m_Effects.GetCount(); ++i) {  // by index, as in Initialize
        CEffect* effect = m_Effects[i];
        if (effect->GetStartTime() <= local && local < effect->GetEndTime()) {
            const float effectTime = local - effect->GetStartTime();
            effect->Eval(effectTime);
            effect->Render(effectTime, delta);
        }
    }
}

} // namespace OrvaneEngine
