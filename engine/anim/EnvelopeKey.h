#pragma once

#include "engine/core/Base.h"

namespace OrvaneEngine {

class CEnvelope;

// One key of an envelope (CEnvelope): a time, a value and an interpolation kind with its shape
// parameters. Interpolation codes (LightWave's): 0 TCB, 1 Hermite, 2 1-D Bezier, 3 linear,
// 4 stepped, 5 2-D Bezier. A new key is all zero: a TCB key at time 0, value 0, no neighbours.
// Keys are chained through their own links, so a key belongs to one envelope at a time. A key
// tells its envelope when any of its fields changes, so that the envelope's span index stays true.
class CEnvelopeKey : public CBase {
public:
    CEnvelopeKey();
    ~CEnvelopeKey() override;

    // Defined here so that the envelope's list walks and evaluation inline them.
    CEnvelopeKey* Next() const { return m_Next; }
    void Next(CEnvelopeKey* key)
    {
        m_Next = key;
        TellEnvelope();
    }
    CEnvelopeKey* Prev() const { return m_Prev; }
    void Prev(CEnvelopeKey* key)
    {
        m_Prev = key;
        TellEnvelope();
    }

    // Setting a time never moves the key in its envelope's list.
    float GetTime() const { return m_Time; }
    void SetTime(float time)
    {
        m_Time = time;
        TellEnvelope();
    }
    float GetChannel() const { return m_Channel; }
    void SetChannel(float value)
    {
        m_Channel = value;
        TellEnvelope();
    }
    int GetInterpolation() const { return m_Interpolation; }
    void SetInterpolation(int code)
    {
        m_Interpolation = code;
        TellEnvelope();
    }
    float GetTension() const { return m_Tension; }
    void SetTension(float tension)
    {
        m_Tension = tension;
        TellEnvelope();
    }
    float GetContinuity() const { return m_Continuity; }
    void SetContinuity(float continuity)
    {
        m_Continuity = continuity;
        TellEnvelope();
    }
    float GetBias() const { return m_Bias; }
    void SetBias(float bias)
    {
        m_Bias = bias;
        TellEnvelope();
    }

    // Index 0..3; another index reads 0 and writes nothing.
    // Hermite / 1-D Bezier: [0] incoming tangent, [1] outgoing tangent.
    // 2-D Bezier: [0],[1] incoming handle time and value offsets, [2],[3] outgoing ones.
    float GetParam(int index) const { return IsParamIndex(index) ? m_Param[index] : 0.0f; }
    void SetParam(int index, float value)
    {
        if (IsParamIndex(index)) {
            m_Param[index] = value;
            TellEnvelope();
        }
    }

private:
    friend class CEnvelope;

    static bool IsParamIndex(int index) { return index >= 0 && index < 4; }
    void TellEnvelope()
    {
        if (m_Envelope)
            KeysChanged(m_Envelope);
    }
    static void KeysChanged(CEnvelope* envelope);

    CEnvelopeKey* m_Next;
    CEnvelopeKey* m_Prev;
    float m_Time;
    int m_Interpolation;
    float m_Tension;
    float m_Bias;
    float m_Continuity;
    float m_Param[4];
    float m_Channel;
    CEnvelope* m_Envelope;  // the envelope whose list holds the key, null when in none
};

} // namespace OrvaneEngine
