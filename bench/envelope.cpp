// CEnvelope::Eval per call, for envelopes of 2, 16 and 256 keys: all TCB keys, and a mix of every
// interpolation kind. The times sweep the key range and half a range beyond either end, so the
// repeat behaviours are part of the figure.
#include "engine/anim/Envelope.h"

#include <benchmark/benchmark.h>

#include <vector>

using OrvaneEngine::CEnvelope;
using OrvaneEngine::CEnvelopeKey;

namespace {

constexpr int kTimeCount = 1024;

CEnvelope* MakeEnvelope(int keyCount, bool mixed)
{
    auto* envelope = new CEnvelope();
    for (int i = 0; i < keyCount; ++i) {
        auto* key = new CEnvelopeKey();
        key->SetTime(0.5f * i);
        key->SetChannel(static_cast<float>((i * 7) % 11) - 5.0f);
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

std::vector<float> SweepTimes(int keyCount)
{
    float range = 0.5f * (keyCount - 1);
    std::vector<float> times(kTimeCount);
    for (int i = 0; i < kTimeCount; ++i)
        times[i] = -0.5f * range + 2.0f * range * (i + 0.37f) / kTimeCount;
    return times;
}

void Evaluate(benchmark::State& state, bool mixed)
{
    int keyCount = static_cast<int>(state.range(0));
    CEnvelope* envelope = MakeEnvelope(keyCount, mixed);
    std::vector<float> times = SweepTimes(keyCount);
    int next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(envelope->Eval(times[next]));
        next = (next + 1) % kTimeCount;
    }
    envelope->Release();
}

void BM_EnvelopeEvalTcb(benchmark::State& state)
{
    Evaluate(state, false);
}

void BM_EnvelopeEvalMixed(benchmark::State& state)
{
    Evaluate(state, true);
}

} // namespace

BENCHMARK(BM_EnvelopeEvalTcb)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_EnvelopeEvalMixed)->Arg(2)->Arg(16)->Arg(256);
