#pragma once

#include "engine/core/Base.h"

namespace OrvaneEngine {

// One key of an envelope (CEnvelope): a time, a value and an interpolation kind with its shape
// parameters. Interpolation codes (LightWave's): 0 TCB, 1 Hermite, 2 1-D Bezier, 3 linear,
// 4 stepped, 5 2-D Bezier. A new key is all zero: a TCB key at time 0, value 0, no neighbours.
// Keys are chained through their own links, so a key belongs to one envelope at a time.
class CEnvelopeKey : public CBase {
public:
    CEnvelopeKey();
    ~CEnvelopeKey() override;

    CEnvelopeKey* Next() const;
    void Next(CEnvelopeKey* key);
    CEnvelopeKey* Prev() const;
    void Prev(CEnvelopeKey* key);

    // Setting a time never moves the key in its envelope's list.
    float GetTime() const;
    void SetTime(float time);
    float GetChannel() const;
    void SetChannel(float value);
    int GetInterpolation() const;
    void SetInterpolation(int code);
    float GetTension() const;
    void SetTension(float tension);
    float GetContinuity() const;
    void SetContinuity(float continuity);
    float GetBias() const;
    void SetBias(float bias);

    // Index 0..3; another index reads 0 and writes nothing.
    // Hermite / 1-D Bezier: [0] incoming tangent, [1] outgoing tangent.
    // 2-D Bezier: [0],[1] incoming handle time and value offsets, [2],[3] outgoing ones.
    float GetParam(int index) const;
    void SetParam(int index, float value);

private:
    CEnvelopeKey* m_Next;
    CEnvelopeKey* m_Prev;
    float m_Time;
    int m_Interpolation;
    float m_Tension;
    float m_Bias;
    float m_Continuity;
    float m_Param[4];
    float m_Channel;
};

} // namespace OrvaneEngine
