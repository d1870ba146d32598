#include "engine/anim/Envelope.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace OrvaneEngine {

namespace {

enum Interpolation { kTcb = 0, kHermite = 1, kBezier = 2, kLinear = 3, kStepped = 4, kBezier2D = 5 };
enum Behavior { kReset = 0, kConstant = 1, kRepeat = 2, kOscillate = 3, kOffsetRepeat = 4, kExtrapolate = 5 };

// The single-precision value nearest one third, as LightWave's handle placement uses it.
constexpr float kOneThird = 0.33333334f;
// Below this magnitude a 2-D Bezier handle's time offset counts as zero.
constexpr float kMinHandleTime = 0.00001f;
// Bisection accuracy of the 2-D Bezier time search.
constexpr float kBezierTimeTolerance = 0.0001f;
// More halvings than any float interval takes before its midpoint stops moving; only reached
// when the bounds themselves are not numbers.
constexpr int kMaxBisectionSteps = 300;

// trunc() to int that saturates instead of overflowing; not-a-number gives 0.
int TruncToInt(float x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483648.0f)
        return INT_MAX;
    if (x <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(x);
}

// The neighbour ratios of the TCB, Hermite and linear tangents. Their denominator is only zero
// when three neighbouring keys share one time; the span then has no length and 0 keeps the
// tangent finite.
float SpanRatio(float span, float wideSpan)
{
    return wideSpan != 0.0f ? span / wideSpan : 0.0f;
}

CEnvelopeKey* LastKeyFrom(CEnvelopeKey* key)
{
    while (key->Next())
        key = key->Next();
    return key;
}

// The envelope's arithmetic as free functions, so that Eval's calls to them can be inlined; the
// protected members of the same names (Range, Hermite, ...) forward to them.

float MapIntoRange(float v, float lo, float hi, int* periods)
{
    float r = hi - lo;
    if (r == 0.0f) {
        if (periods)
            *periods = 0;
        return lo;
    }
    // v itself, not v - lo, is reduced: the result is shifted by lo against v modulo r.
    float whole = static_cast<float>(std::floor(static_cast<double>(v) / static_cast<double>(r)));
    float w = (lo + v) - r * whole;
    if (periods) {
        float between = (w - v) / r + (w > v ? 0.5f : -0.5f);
        *periods = TruncToInt(-between);
    }
    return w;
}

void HermiteBasis(float t, float* h1, float* h2, float* h3, float* h4)
{
    float t2 = t * t;
    float t3 = t * t2;
    *h2 = 3.0f * t2 - 2.0f * t3;
    *h1 = 1.0f - *h2;
    *h4 = t3 - t2;
    *h3 = t3 - 2.0f * t2 + t;
}

float BezierValue(float x0, float x1, float x2, float x3, float t)
{
    float c = 3.0f * (x1 - x0);
    float b = 3.0f * (x2 - x1) - c;
    float a = x3 - x0 - c - b;
    return a * t * t * t + b * t * t + c * t + x0;
}

float BezierParameterAt(float x0, float x1, float x2, float x3, float time, float* t0, float* t1)
{
    // Besides the tolerance, the search stops once the midpoint no longer moves (a target
    // outside the curve's time range, or one that single precision cannot reach within the
    // tolerance), and after a bounded number of steps.
    float t = *t0 + (*t1 - *t0) * 0.5f;
    for (int step = 0; step < kMaxBisectionSteps; ++step) {
        t = *t0 + (*t1 - *t0) * 0.5f;
        float v = BezierValue(x0, x1, x2, x3, t);
        if (std::fabs(static_cast<double>(time - v)) <= static_cast<double>(kBezierTimeTolerance))
            return t;
        if (t == *t0 || t == *t1)
            return t;
        if (v > time)
            *t1 = t;
        else
            *t0 = t;
    }
    return t;
}

float Bezier2DSpan(const CEnvelopeKey* key0, const CEnvelopeKey* key1, float time)
{
    bool outHandle = key0->GetInterpolation() == kBezier2D;
    float x1 = outHandle ? key0->GetTime() + key0->GetParam(2)
                         : key0->GetTime() + (key1->GetTime() - key0->GetTime()) * kOneThird;
    float x2 = key1->GetTime() + key1->GetParam(0);

    float t0 = 0.0f;
    float t1 = 1.0f;
    float u = BezierParameterAt(key0->GetTime(), x1, x2, key1->GetTime(), time, &t0, &t1);

    float y1 = outHandle ? key0->GetChannel() + key0->GetParam(3)
                         : key0->GetChannel() + key0->GetParam(1) * kOneThird;
    float y2 = key1->GetChannel() + key1->GetParam(1);
    return BezierValue(key0->GetChannel(), y1, y2, key1->GetChannel(), u);
}

float OutgoingTangent(const CEnvelopeKey* key0, const CEnvelopeKey* key1)
{
    CEnvelopeKey* prev = key0->Prev();
    float d = key1->GetChannel() - key0->GetChannel();
    float f = prev ? SpanRatio(key1->GetTime() - key0->GetTime(), key1->GetTime() - prev->GetTime()) : 0.0f;

    switch (key0->GetInterpolation()) {
    case kTcb: {
        float tension = 1.0f - key0->GetTension();
        float c = key0->GetContinuity();
        float bias = key0->GetBias();
        float a = tension * (1.0f + c) * (1.0f + bias);
        float b = tension * (1.0f - c) * (1.0f - bias);
        if (prev)
            return f * (a * (key0->GetChannel() - prev->GetChannel()) + b * d);
        return b * d;
    }
    case kHermite:
    case kBezier:
        return prev ? key0->GetParam(1) * f : key0->GetParam(1);
    case kLinear:
        if (prev)
            return f * (key0->GetChannel() - prev->GetChannel() + d);
        return d;
    case kBezier2D: {
        float tangent = (key1->GetTime() - key0->GetTime()) * key0->GetParam(3);
        if (std::fabs(static_cast<double>(key0->GetParam(2))) > static_cast<double>(kMinHandleTime))
            return tangent / key0->GetParam(2);
        return tangent * 100000.0f;
    }
    default:
        return 0.0f;
    }
}

float IncomingTangent(const CEnvelopeKey* key0, const CEnvelopeKey* key1)
{
    CEnvelopeKey* next = key1->Next();
    float d = key1->GetChannel() - key0->GetChannel();
    float g = next ? SpanRatio(key1->GetTime() - key0->GetTime(), next->GetTime() - key0->GetTime()) : 0.0f;

    switch (key1->GetInterpolation()) {
    case kTcb: {
        float tension = 1.0f - key1->GetTension();
        float c = key1->GetContinuity();
        float bias = key1->GetBias();
        float a = tension * (1.0f - c) * (1.0f + bias);
        float b = tension * (1.0f + c) * (1.0f - bias);
        if (next)
            return g * (b * (next->GetChannel() - key1->GetChannel()) + a * d);
        return a * d;
    }
    case kHermite:
    case kBezier:
        return next ? key1->GetParam(0) * g : key1->GetParam(0);
    case kLinear:
        if (next)
            return g * (next->GetChannel() - key1->GetChannel() + d);
        return d;
    case kBezier2D: {
        float tangent = (key1->GetTime() - key0->GetTime()) * key1->GetParam(1);
        if (std::fabs(static_cast<double>(key1->GetParam(0))) > static_cast<double>(kMinHandleTime))
            return tangent / key1->GetParam(0);
        return tangent * 100000.0f;
    }
    default:
        return 0.0f;
    }
}

} // namespace

CEnvelope::CEnvelope()
    : m_KeyCount(0),
      m_FirstKey(nullptr),
      m_PreBehavior(kReset),
      m_PostBehavior(kReset),
      m_LastValue(0.0f),
      m_RepeatOffset(0.0f),
      m_SpanIndexValid(false),
      m_KeysAscending(false),
      m_LastSpan(0)
{
}

CEnvelope::~CEnvelope()
{
    CEnvelopeKey* key = m_FirstKey;
    while (key) {
        CEnvelopeKey* next = key->Next();
        key->m_Envelope = nullptr;  // a key someone else still holds no longer reports here
        key->Release();
        key = next;
    }
}

void CEnvelope::AddKey(CEnvelopeKey* key)
{
    if (!key)
        return;
    if (!m_FirstKey) {
        m_FirstKey = key;
        key->Prev(nullptr);
    } else {
        CEnvelopeKey* last = m_FirstKey;
        for (;;) {
            // A key added twice would close the list into a ring.
            if (last == key)
                return;
            if (!last->Next())
                break;
            last = last->Next();
        }
        last->Next(key);
        key->Prev(last);
    }
    key->Next(nullptr);
    ++m_KeyCount;

    // A key taken from another envelope's list leaves that list changed too.
    if (key->m_Envelope && key->m_Envelope != this)
        key->m_Envelope->m_SpanIndexValid = false;
    key->m_Envelope = this;
    m_SpanIndexValid = false;
    // Room for the index grows here, so that evaluation never allocates.
    const size_t room = static_cast<size_t>(m_KeyCount);
    if (m_SpanKeys.capacity() < room) {
        const size_t grown = std::max<size_t>(room, 2 * m_SpanKeys.capacity());
        m_SpanKeys.reserve(grown);
        m_SpanTimes.reserve(grown);
        m_SpanTangents.reserve(2 * grown);
    }
}

void CEnvelope::DelKey(CEnvelopeKey* key)
{
    CEnvelopeKey* found = m_FirstKey;
    while (found && found != key)
        found = found->Next();
    if (!found)
        return;

    CEnvelopeKey* prev = found->Prev();
    CEnvelopeKey* next = found->Next();
    if (prev)
        prev->Next(next);
    if (next)
        next->Prev(prev);
    if (m_FirstKey == found)
        m_FirstKey = next;
    --m_KeyCount;

    // Someone else may still hold the key: it must not point into this list any more.
    found->Next(nullptr);
    found->Prev(nullptr);
    found->m_Envelope = nullptr;
    m_SpanIndexValid = false;
    found->Release();
}

bool CEnvelope::IndexSpans()
{
    m_SpanKeys.clear();
    m_SpanTimes.clear();
    m_KeysAscending = true;
    m_LastSpan = 0;
    for (CEnvelopeKey* key = m_FirstKey; key; key = key->Next()) {
        if (m_SpanKeys.size() == m_SpanKeys.capacity() || m_SpanTimes.size() == m_SpanTimes.capacity()) {
            m_SpanKeys.clear();
            m_SpanTimes.clear();
            return false;
        }
        // Written as "not above" so that a time that is not a number counts as out of order.
        if (!m_SpanTimes.empty() && !(m_SpanTimes.back() <= key->GetTime()))
            m_KeysAscending = false;
        m_SpanKeys.push_back(key);
        m_SpanTimes.push_back(key->GetTime());
    }
    m_SpanTangents.clear();
    for (size_t span = 0; span + 1 < m_SpanKeys.size(); ++span) {
        m_SpanTangents.push_back(OutgoingTangent(m_SpanKeys[span], m_SpanKeys[span + 1]));
        m_SpanTangents.push_back(IncomingTangent(m_SpanKeys[span], m_SpanKeys[span + 1]));
    }
    m_SpanIndexValid = true;
    return true;
}

inline int CEnvelope::FindSpan(float time)
{
    // The span is the first one whose end key is not before the time, and never past the last
    // span. With ascending times, "time > t[i]" holds for a prefix of the keys, so span i is
    // that one exactly when time > t[i] (or i is the first span) and not time > t[i + 1] (or i
    // is the last span).
    const float* times = m_SpanTimes.data();
    const int lastSpan = static_cast<int>(m_SpanTimes.size()) - 2;
    if (!m_KeysAscending) {
        int span = 0;
        while (span < lastSpan && time > times[span + 1])
            ++span;
        return span;
    }
    auto holds = [&](int span) {
        return (span == 0 || time > times[span]) && (span == lastSpan || !(time > times[span + 1]));
    };
    if (holds(m_LastSpan))
        return m_LastSpan;
    if (m_LastSpan < lastSpan && holds(m_LastSpan + 1))
        return ++m_LastSpan;
    const float* end = std::partition_point(times + 1, times + 1 + lastSpan, [time](float t) { return time > t; });
    m_LastSpan = static_cast<int>(end - (times + 1));
    return m_LastSpan;
}

CEnvelopeKey* CEnvelope::GetKey() const { return m_FirstKey; }
int CEnvelope::GetKeyCount() const { return m_KeyCount; }
int CEnvelope::GetPreBehavior() const { return m_PreBehavior; }
void CEnvelope::SetPreBehavior(int behavior) { m_PreBehavior = behavior; }
int CEnvelope::GetPostBehavior() const { return m_PostBehavior; }
void CEnvelope::SetPostBehavior(int behavior) { m_PostBehavior = behavior; }

float CEnvelope::Eval(float time)
{
    m_RepeatOffset = 0.0f;

    if (m_KeyCount == 0 || !m_FirstKey) {
        m_LastValue = 0.0f;
        return m_LastValue;
    }
    CEnvelopeKey* first = m_FirstKey;
    if (m_KeyCount == 1 || !first->Next()) {
        m_LastValue = first->GetChannel();
        return m_LastValue;
    }
    const bool indexed = m_SpanIndexValid || IndexSpans();
    CEnvelopeKey* last = indexed ? m_SpanKeys.back() : LastKeyFrom(first);

    float offset = 0.0f;
    int periods = 0;
    // Pre- and post-behaviours. Reset, constant and linear give the result at once; the repeats
    // map the time into the key range; other codes leave the time as it is, so the end span's
    // curve is extrapolated.
    if (time < first->GetTime() || time > last->GetTime()) {
        bool before = time < first->GetTime();
        CEnvelopeKey* end = before ? first : last;
        switch (before ? m_PreBehavior : m_PostBehavior) {
        case kReset:
            m_LastValue = 0.0f;
            return m_LastValue;
        case kConstant:
            m_LastValue = end->GetChannel();
            return m_LastValue;
        case kExtrapolate: {
            // An end span without length has no slope: the curve is continued flat.
            CEnvelopeKey* key0 = before ? first : last->Prev();
            CEnvelopeKey* key1 = before ? first->Next() : last;
            float tangent = before ? OutgoingTangent(key0, key1) : IncomingTangent(key0, key1);
            float slope = SpanRatio(tangent, key1->GetTime() - key0->GetTime());
            m_LastValue = end->GetChannel() + slope * (time - end->GetTime());
            return m_LastValue;
        }
        case kRepeat:
            time = MapIntoRange(time, first->GetTime(), last->GetTime(), nullptr);
            break;
        case kOscillate:
            time = MapIntoRange(time, first->GetTime(), last->GetTime(), &periods);
            // The mirror is taken against the difference of the end times, as LightWave does;
            // with a first key away from 0 this lands outside the key range.
            if (periods % 2 != 0)
                time = last->GetTime() - first->GetTime() - time;
            break;
        case kOffsetRepeat:
            time = MapIntoRange(time, first->GetTime(), last->GetTime(), &periods);
            offset = (last->GetChannel() - first->GetChannel()) * static_cast<float>(periods);
            break;
        default:
            break;
        }
    }
    m_RepeatOffset = offset;

    // Span search. It never passes the last span: a time beyond the last key (an unlisted post
    // code, an oscillation mirrored past the end, a key list out of order) extrapolates the last
    // span's curve, just as a time before the first key extrapolates the first span.
    CEnvelopeKey* key0 = first;
    int index = -1;
    if (indexed) {
        index = FindSpan(time);
        key0 = m_SpanKeys[static_cast<size_t>(index)];
    } else {
        while (key0->Next()->Next() && time > key0->Next()->GetTime())
            key0 = key0->Next();
    }
    CEnvelopeKey* key1 = key0->Next();

    if (time == key0->GetTime()) {
        m_LastValue = key0->GetChannel() + offset;
        return m_LastValue;
    }
    if (time == key1->GetTime()) {
        m_LastValue = key1->GetChannel() + offset;
        return m_LastValue;
    }

    // A span without length is only reached from outside it; it is then taken at its near end.
    float span = key1->GetTime() - key0->GetTime();
    float t = span != 0.0f ? (time - key0->GetTime()) / span : (time < key0->GetTime() ? 0.0f : 1.0f);

    float value;
    switch (key1->GetInterpolation()) {
    case kTcb:
    case kHermite:
    case kBezier: {
        float out = index >= 0 ? m_SpanTangents[2 * static_cast<size_t>(index)] : OutgoingTangent(key0, key1);
        float in = index >= 0 ? m_SpanTangents[2 * static_cast<size_t>(index) + 1] : IncomingTangent(key0, key1);
        float h1, h2, h3, h4;
        HermiteBasis(t, &h1, &h2, &h3, &h4);
        value = h1 * key0->GetChannel() + h2 * key1->GetChannel() + h3 * out + h4 * in + offset;
        break;
    }
    case kLinear:
        value = key0->GetChannel() + t * (key1->GetChannel() - key0->GetChannel()) + offset;
        break;
    case kStepped:
        value = key0->GetChannel() + offset;
        break;
    case kBezier2D:
        value = Bezier2DSpan(key0, key1, time) + offset;
        break;
    default:
        value = offset;
        break;
    }
    m_LastValue = value;
    return m_LastValue;
}

// The protected operations, for subclasses; Eval calls the functions behind them directly.

float CEnvelope::Range(float v, float lo, float hi, int* periods) const
{
    return MapIntoRange(v, lo, hi, periods);
}

void CEnvelope::Hermite(float t, float* h1, float* h2, float* h3, float* h4) const
{
    HermiteBasis(t, h1, h2, h3, h4);
}

float CEnvelope::Bezier(float x0, float x1, float x2, float x3, float t) const
{
    return BezierValue(x0, x1, x2, x3, t);
}

float CEnvelope::Bez2Time(float x0, float x1, float x2, float x3, float time, float* t0, float* t1) const
{
    return BezierParameterAt(x0, x1, x2, x3, time, t0, t1);
}

float CEnvelope::Bez2(CEnvelopeKey* key0, CEnvelopeKey* key1, float time) const
{
    return Bezier2DSpan(key0, key1, time);
}

float CEnvelope::Outgoing(CEnvelopeKey* key0, CEnvelopeKey* key1) const
{
    return OutgoingTangent(key0, key1);
}

float CEnvelope::Incoming(CEnvelopeKey* key0, CEnvelopeKey* key1) const
{
    return IncomingTangent(key0, key1);
}

} // namespace OrvaneEngine
