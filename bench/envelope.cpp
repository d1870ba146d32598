// CEnvelope::Eval per call, for envelopes of 2, 16 and 256 keys: all TCB keys, and a mix of every
// interpolation kind. The times sweep the key range and half a range beyond either end, so the
// repeat behaviours are part of the figure; "Scattered" takes the same times in a shuffled order,
// so that no evaluation can reuse the span of the one before.
//
// The peer is a plain keyframe curve of the same keys: times in a sorted array, the span found by
// binary search (std::upper_bound), repeat by floor, and a cubic Hermite span with tangents
// worked out when the curve is built. It is the floor an index-based span search can reach.
#include "engine/anim/Envelope.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using OrvaneEngine::CEnvelope;
using OrvaneEngine::CEnvelopeKey;

namespace {

constexpr int kTimeCount = 1024;

float KeyTime(int i) { return 0.5f * i; }
float KeyValue(int i) { return static_cast<float>((i * 7) % 11) - 5.0f; }

CEnvelope* MakeEnvelope(int keyCount, bool mixed)
{
    auto* envelope = new CEnvelope();
    for (int i = 0; i < keyCount; ++i) {
        auto* key = new CEnvelopeKey();
        key->SetTime(KeyTime(i));
        key->SetChannel(KeyValue(i));
        key->SetInterpolation(mixed ? i % 6 : 0);
        key->SetTension(0.1f * (i % 3));
        key->SetContinuity(-0.2f * (i % 2));
        key->SetBias(0.15f * (i % 4) - 0.3f);
        key->SetParam(0, -0.15f);
        key->SetParam(1, 0.5f);
        key->SetParam(2, 0.15f);
        key->SetParam(3, -0.25f);
        envelope->AddKey(key);
    }
    envelope->SetPreBehavior(mixed ? 3 : 1);   // oscillate / constant
    envelope->SetPostBehavior(mixed ? 4 : 2);  // offset repeat / repeat
    return envelope;
}

std::vector<float> SweepTimes(int keyCount, bool scattered)
{
    float range = 0.5f * (keyCount - 1);
    std::vector<float> times(kTimeCount);
    for (int i = 0; i < kTimeCount; ++i)
        times[i] = -0.5f * range + 2.0f * range * (i + 0.37f) / kTimeCount;
    if (scattered)
        std::shuffle(times.begin(), times.end(), std::mt19937(12345));
    return times;
}

// The peer: binary search over sorted key times and a cubic Hermite span.
class CReferenceCurve {
public:
    explicit CReferenceCurve(int keyCount)
    {
        for (int i = 0; i < keyCount; ++i) {
            m_Times.push_back(KeyTime(i));
            m_Values.push_back(KeyValue(i));
        }
        // Catmull-Rom tangents, scaled to each span.
        for (int i = 0; i + 1 < keyCount; ++i) {
            float before = i > 0 ? m_Values[i - 1] : m_Values[i];
            float after = i + 2 < keyCount ? m_Values[i + 2] : m_Values[i + 1];
            m_Out.push_back(0.5f * (m_Values[i + 1] - before));
            m_In.push_back(0.5f * (after - m_Values[i]));
        }
    }

    float Eval(float time) const
    {
        const float first = m_Times.front();
        const float last = m_Times.back();
        if (time < first || time > last) {
            float range = last - first;
            time -= range * std::floor((time - first) / range);
        }
        size_t span = std::upper_bound(m_Times.begin() + 1, m_Times.end() - 1, time) - m_Times.begin() - 1;
        float t = (time - m_Times[span]) / (m_Times[span + 1] - m_Times[span]);
        float t2 = t * t;
        float t3 = t2 * t;
        float h2 = 3.0f * t2 - 2.0f * t3;
        return (1.0f - h2) * m_Values[span] + h2 * m_Values[span + 1] + (t3 - 2.0f * t2 + t) * m_Out[span] +
               (t3 - t2) * m_In[span];
    }

private:
    std::vector<float> m_Times;
    std::vector<float> m_Values;
    std::vector<float> m_Out;
    std::vector<float> m_In;
};

void Evaluate(benchmark::State& state, bool mixed, bool scattered)
{
    int keyCount = static_cast<int>(state.range(0));
    CEnvelope* envelope = MakeEnvelope(keyCount, mixed);
    std::vector<float> times = SweepTimes(keyCount, scattered);
    int next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(envelope->Eval(times[next]));
        next = (next + 1) % kTimeCount;
    }
    envelope->Release();
}

void EvaluateReference(benchmark::State& state, bool scattered)
{
    int keyCount = static_cast<int>(state.range(0));
    CReferenceCurve curve(keyCount);
    std::vector<float> times = SweepTimes(keyCount, scattered);
    int next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Eval(times[next]));
        next = (next + 1) % kTimeCount;
    }
}

void BM_EnvelopeEvalTcb(benchmark::State& state) { Evaluate(state, false, false); }
void BM_EnvelopeEvalMixed(benchmark::State& state) { Evaluate(state, true, false); }
void BM_EnvelopeEvalTcbScattered(benchmark::State& state) { Evaluate(state, false, true); }
void BM_ReferenceCurveEval(benchmark::State& state) { EvaluateReference(state, false); }
void BM_ReferenceCurveEvalScattered(benchmark::State& state) { EvaluateReference(state, true); }

} // namespace

BENCHMARK(BM_EnvelopeEvalTcb)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_EnvelopeEvalMixed)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_EnvelopeEvalTcbScattered)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_ReferenceCurveEval)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_ReferenceCurveEvalScattered)->Arg(2)->Arg(16)->Arg(256);
