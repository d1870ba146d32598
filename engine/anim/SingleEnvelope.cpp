/*
 * Animates one float through an optional envelope shared by reference count. Slot changes go
 * through SetEnvelope, so copies, assignment and destruction keep the count balanced. Eval stores
 * its result, and the float conversion returns that stored value without evaluating.
 */
#include "engine/anim/SingleEnvelope.h"

#include "engine/anim/EnvelopeSlot.h"

namespace OrvaneEngine {

CSingleEnvelope::CSingleEnvelope() : m_Envelope(nullptr), m_Value(0.0f) {}

CSingleEnvelope::CSingleEnvelope(const CSingleEnvelope& other) : m_Envelope(nullptr), m_Value(other.m_Value)
{
    SetEnvelope(other.m_Envelope);
}

CSingleEnvelope& CSingleEnvelope::operator=(const CSingleEnvelope& other)
{
    // Assigning an object to itself is harmless: the slot takes the new reference before dropping
    // the old one.
    SetEnvelope(other.m_Envelope);
    m_Value = other.m_Value;
    return *this;
}

CSingleEnvelope::~CSingleEnvelope()
{
    SetEnvelope(nullptr);
}

CSingleEnvelope& CSingleEnvelope::operator=(float value)
{
    m_Value = value;
    return *this;
}

float CSingleEnvelope::Eval(float time)
{
    if (m_Envelope)
        m_Value = m_Envelope->Eval(time);
    return m_Value;
}

CSingleEnvelope::operator float() const
{
    return m_Value;
}

CEnvelope* CSingleEnvelope::GetEnvelope() const
{
    return m_Envelope;
}

void CSingleEnvelope::SetEnvelope(CEnvelope* envelope)
{
    SetEnvelopeSlot(m_Envelope, envelope);
}

} // namespace OrvaneEngine
