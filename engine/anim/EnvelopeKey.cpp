#include "engine/anim/EnvelopeKey.h"

namespace OrvaneEngine {

CEnvelopeKey::CEnvelopeKey()
    : m_Next(nullptr),
      m_Prev(nullptr),
      m_Time(0.0f),
      m_Interpolation(0),
      m_Tension(0.0f),
      m_Bias(0.0f),
      m_Continuity(0.0f),
      m_Param{0.0f, 0.0f, 0.0f, 0.0f},
      m_Channel(0.0f)
{
}

CEnvelopeKey::~CEnvelopeKey() = default;

CEnvelopeKey* CEnvelopeKey::Next() const { return m_Next; }
void CEnvelopeKey::Next(CEnvelopeKey* key) { m_Next = key; }
CEnvelopeKey* CEnvelopeKey::Prev() const { return m_Prev; }
void CEnvelopeKey::Prev(CEnvelopeKey* key) { m_Prev = key; }

float CEnvelopeKey::GetTime() const { return m_Time; }
void CEnvelopeKey::SetTime(float time) { m_Time = time; }
float CEnvelopeKey::GetChannel() const { return m_Channel; }
void CEnvelopeKey::SetChannel(float value) { m_Channel = value; }
int CEnvelopeKey::GetInterpolation() const { return m_Interpolation; }
void CEnvelopeKey::SetInterpolation(int code) { m_Interpolation = code; }
float CEnvelopeKey::GetTension() const { return m_Tension; }
void CEnvelopeKey::SetTension(float tension) { m_Tension = tension; }
float CEnvelopeKey::GetContinuity() const { return m_Continuity; }
void CEnvelopeKey::SetContinuity(float continuity) { m_Continuity = continuity; }
float CEnvelopeKey::GetBias() const { return m_Bias; }
void CEnvelopeKey::SetBias(float bias) { m_Bias = bias; }

// An index outside 0..3 reads 0 and writes nothing, so a wrong index never touches the
// neighbouring fields.
static bool IsParamIndex(int index)
{
    return index >= 0 && index < 4;
}

float CEnvelopeKey::GetParam(int index) const
{
    return IsParamIndex(index) ? m_Param[index] : 0.0f;
}

void CEnvelopeKey::SetParam(int index, float value)
{
    if (IsParamIndex(index))
        m_Param[index] = value;
}

} // namespace OrvaneEngine
