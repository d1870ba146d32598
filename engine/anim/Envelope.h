#pragma once

#include "engine/core/Base.h"
#include "engine/anim/EnvelopeKey.h"

#include <vector>

namespace OrvaneEngine {

// A keyframed scalar curve evaluated as LightWave 3D evaluates its envelopes, so animation read
// from LightWave files replays unchanged. Keys form a doubly linked list in the order they were
// added (callers add them in ascending time); the envelope owns them.
//
// Evaluation finds the span of a time in an index of the keys: by bisection over the key times,
// and at once when the time lies in the span of the previous evaluation or the one after it (a
// forward sweep). The index also holds each span's two tangents. It is rebuilt on the first
// evaluation after a key changes or keys are added or removed; a list whose times do not ascend
// is searched key by key, in its stored order.
//
// Behaviour codes for times before the first key (pre) and after the last key (post):
// 0 reset (value 0), 1 constant, 2 repeat, 3 oscillate, 4 offset repeat, 5 linear.
class CEnvelope : public CBase {
public:
    CEnvelope();
    ~CEnvelope() override;  // releases every key

    // Takes over the caller's reference (no AddRef) and appends the key after the last one.
    // A null key is ignored.
    void AddKey(CEnvelopeKey* key);
    // Unlinks the key and releases it; a key that is not in this envelope is ignored.
    void DelKey(CEnvelopeKey* key);

    CEnvelopeKey* GetKey() const;  // the first key, null when empty
    int GetKeyCount() const;

    // Codes are stored as given, without a range test.
    int GetPreBehavior() const;
    void SetPreBehavior(int behavior);
    int GetPostBehavior() const;
    void SetPostBehavior(int behavior);

    // The value of the curve at the time; also kept as the last value. Allocates nothing.
    float Eval(float time);

protected:
    // Maps v into [lo, hi) the LightWave way (v itself, not v - lo, is reduced modulo hi - lo,
    // then lo is added). When periods is not null it receives the whole number of periods
    // between v and the result: positive after the range, negative before it.
    float Range(float v, float lo, float hi, int* periods) const;
    // Hermite basis functions at t.
    void Hermite(float t, float* h1, float* h2, float* h3, float* h4) const;
    // One-dimensional cubic Bezier with control values x0..x3 at parameter t.
    float Bezier(float x0, float x1, float x2, float x3, float t) const;
    // Bisection for the parameter in [*t0, *t1] where the Bezier x0..x3 reaches time.
    float Bez2Time(float x0, float x1, float x2, float x3, float time, float* t0, float* t1) const;
    // The 2-D Bezier span from key0 to key1 at time.
    float Bez2(CEnvelopeKey* key0, CEnvelopeKey* key1, float time) const;
    // Tangent leaving key0 towards key1 (by key0's code), arriving at key1 (by key1's code).
    float Outgoing(CEnvelopeKey* key0, CEnvelopeKey* key1) const;
    float Incoming(CEnvelopeKey* key0, CEnvelopeKey* key1) const;

    int m_KeyCount;
    CEnvelopeKey* m_FirstKey;
    int m_PreBehavior;
    int m_PostBehavior;
    float m_LastValue;     // result of the most recent Eval
    float m_RepeatOffset;  // offset applied by the most recent Eval (offset repeat only)

private:
    friend class CEnvelopeKey;

    // Refills the span index from the list within the room AddKey made, so it allocates
    // nothing; false when the list is longer than that room (links changed by hand).
    bool IndexSpans();
    // Index of key0 of the span Eval interpolates at the time (see Eval's span search).
    int FindSpan(float time);

    std::vector<CEnvelopeKey*> m_SpanKeys;  // the list in order, while m_SpanIndexValid
    std::vector<float> m_SpanTimes;         // their times
    std::vector<float> m_SpanTangents;      // per span: Outgoing, then Incoming
    bool m_SpanIndexValid;
    bool m_KeysAscending;                   // no key time above the next one's
    int m_LastSpan;                         // the span found by the most recent search
};

} // namespace OrvaneEngine
