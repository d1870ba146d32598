/*
 * Builds a key that belongs to no list and, on any field change, marks its envelope's span index
 * stale through KeysChanged, which lives here because the header only forward-declares CEnvelope.
 */
#include "engine/anim/EnvelopeKey.h"

#include "engine/anim/Envelope.h"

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
      m_Channel(0.0f),
      m_Envelope(nullptr)
{
}

CEnvelopeKey::~CEnvelopeKey() = default;

void CEnvelopeKey::KeysChanged(CEnvelope* envelope)
{
    envelope->m_SpanIndexValid = false;
}

} // namespace OrvaneEngine
