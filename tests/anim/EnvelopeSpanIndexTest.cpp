// The span index behind Eval: whatever order the times come in, and whatever was changed on the
// keys since the last evaluation, the value is the one a newly built envelope of the same keys
// gives, bit for bit.
#include "tests/anim/EnvelopeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace OrvaneTest;
using OrvaneEngine::CEnvelope;
using OrvaneEngine::CEnvelopeKey;

namespace {

// Every interpolation kind, uneven spans and a repeated time.
std::vector<KeyDesc> MixedKeys(int count)
{
    // The steps are multiples of an eighth, so float holds each key time exactly. The first twelve
    // keys lie at -1, -0.75, -0.375, 0.125, 0.375, 0.75, 0.75, 1, 1.375, 1.875, 2.125 and 2.5; the
    // edit cases below build on these positions.
    std::vector<KeyDesc> keys;
    float time = -1.0f;
    for (int i = 0; i < count; ++i) {
        KeyDesc key;
        key.time = time;
        // 7 and 11 share no factor, so neighbouring keys get different values: keys 0 to 3 have
        // -5, 2, -2 and 5.
        key.value = static_cast<float>((i * 7) % 11) - 5.0f;
        key.code = i % 6;
        key.tension = 0.1f * (i % 3);
        key.continuity = -0.2f * (i % 2);
        key.bias = 0.15f * (i % 4) - 0.3f;
        key.param[0] = -0.15f;
        key.param[1] = 0.5f;
        key.param[2] = 0.15f;
        key.param[3] = -0.25f;
        keys.push_back(key);
        // Key 5 adds no time, so keys 5 and 6 both sit at 0.75 with an empty span between them. A
        // count below 7 has no such pair.
        time += i == 5 ? 0.0f : 0.25f + 0.125f * (i % 3);
    }
    return keys;
}

// Samples from 0.75 ranges before the first key to 0.75 ranges after the last, so both outside
// behaviours are used as well as the spans. Keys from -1 to 2.5 have a range of 3.5 and are
// sampled from -3.625 to 5.125. The key list must not be empty.
std::vector<float> Times(const std::vector<KeyDesc>& keys)
{
    std::vector<float> times;
    const float first = keys.front().time;
    const float last = keys.back().time;
    const float range = last - first;
    for (int i = 0; i <= 400; ++i)
        times.push_back(first - 0.75f * range + 2.5f * range * static_cast<float>(i) / 400.0f);
    for (const KeyDesc& key : keys)
        times.push_back(key.time);  // exactly on every key
    std::sort(times.begin(), times.end());
    return times;
}

// The value a newly built envelope gives: its index is built for this one evaluation.
float FreshValue(const std::vector<KeyDesc>& keys, int pre, int post, float time)
{
    CEnvelope envelope;
    AddKeys(envelope, keys, pre, post);
    return envelope.Eval(time);
}

// Comparing bytes is stricter than ==, since 0 and -0 count as different. It also lets two NaNs of
// the same pattern match, where == would fail.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

struct SweepCase {
    const char* name;
    std::function<void(std::vector<float>&)> order;
};

std::ostream& operator<<(std::ostream& out, const SweepCase& sweep)
{
    return out << sweep.name;
}

class EnvelopeSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(EnvelopeSweep, EveryValueEqualsAFreshEnvelopes)
{
    const std::vector<KeyDesc> keys = MixedKeys(40);
    std::vector<float> times = Times(keys);
    GetParam().order(times);
    // 9 is none of the named behaviour codes. The casts give the braced list one element type,
    // which deduction needs once a plain int stands among enumerators.
    for (int behavior : {int(kRepeat), int(kOscillate), int(kOffsetRepeat), int(kExtrapolate), 9}) {
        // One envelope serves the whole sweep, so whatever an evaluation leaves behind is there
        // for the next. A full sweep has 401 + 40 = 441 times, each checked against an envelope
        // that has evaluated nothing before.
        CEnvelope envelope;
        AddKeys(envelope, keys, behavior, behavior);
        for (float time : times) {
            const float expected = FreshValue(keys, behavior, behavior, time);
            const float value = envelope.Eval(time);
            ASSERT_TRUE(SameBits(value, expected))
                << "behaviour " << behavior << " time " << time << ": " << value << " != " << expected;
        }
    }
}

// Times returns the list sorted, so Forward has nothing to do. The fixed seed keeps the shuffled
// order the same from run to run.
INSTANTIATE_TEST_SUITE_P(
    Orders, EnvelopeSweep,
    ::testing::Values(SweepCase{"Forward", [](std::vector<float>&) {}},
                      SweepCase{"Backward", [](std::vector<float>& t) { std::reverse(t.begin(), t.end()); }},
                      SweepCase{"Shuffled", [](std::vector<float>& t) { std::shuffle(t.begin(), t.end(), std::mt19937(7)); }},
                      SweepCase{"ForwardInSteps", [](std::vector<float>& t) {
                                    // Every fifth time: jumps over spans, never back.
                                    std::vector<float> picked;
                                    for (size_t i = 0; i < t.size(); i += 5)
                                        picked.push_back(t[i]);
                                    t = picked;
                                }}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

// ---- Edits between evaluations ---------------------------------------------------------------

struct EditCase {
    const char* name;
    // Has to make the same change twice, to the live envelope and to the key list, because the
    // expected values are built from the list alone.
    std::function<void(CEnvelope&, std::vector<KeyDesc>&)> edit;
};

std::ostream& operator<<(std::ostream& out, const EditCase& edit)
{
    return out << edit.name;
}

class EnvelopeEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(EnvelopeEdit, NextEvaluationSeesTheChange)
{
    std::vector<KeyDesc> keys = MixedKeys(12);
    CEnvelope envelope;
    AddKeys(envelope, keys, kOffsetRepeat, kOscillate);
    const std::vector<float> before = Times(keys);
    for (float time : before)
        envelope.Eval(time);  // the index and the last span are in use

    GetParam().edit(envelope, keys);

    // Taken anew from the edited keys to cover their new range: with the last key moved to 9, the
    // times run from -8.5 to 16.5, where the old ones ended at 5.125.
    for (float time : Times(keys)) {
        const float expected = FreshValue(keys, kOffsetRepeat, kOscillate, time);
        const float value = envelope.Eval(time);
        ASSERT_TRUE(SameBits(value, expected)) << "time " << time << ": " << value << " != " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EnvelopeEdit,
    ::testing::Values(
        EditCase{"MoveAKey",
                 [](CEnvelope& e, std::vector<KeyDesc>& k) {
                     // Key 4 leaves 0.375, passes the pair at 0.75 and stops short of key 7, so
                     // times no longer rise along the list: 0.125, 0.9, 0.75, 0.75, 1.
                     KeyAt(e, 4)->SetTime(0.9f);
                     k[4].time = 0.9f;
                 }},
        EditCase{"MoveTheLastKey",
                 [](CEnvelope& e, std::vector<KeyDesc>& k) {
                     KeyAt(e, 11)->SetTime(9.0f);
                     k[11].time = 9.0f;
                 }},
        EditCase{"PutKeysOutOfOrder",
                 [](CEnvelope& e, std::vector<KeyDesc>& k) {
                     // Key 3 jumps from 0.125 beyond the last key, which stays at 2.5 and still
                     // sets the sampled range.
                     KeyAt(e, 3)->SetTime(5.0f);
                     k[3].time = 5.0f;
                 }},
        EditCase{"ChangeValueAndShape",
                 [](CEnvelope& e, std::vector<KeyDesc>& k) {
                     // No key time changes here, so an update tied to times alone would miss this
                     // edit.
                     CEnvelopeKey* key = KeyAt(e, 6);
                     key->SetChannel(3.5f);
                     key->SetTension(-0.5f);
                     key->SetContinuity(0.25f);
                     key->SetBias(0.75f);
                     key->SetParam(1, 2.0f);
                     k[6].value = 3.5f;
                     k[6].tension = -0.5f;
                     k[6].continuity = 0.25f;
                     k[6].bias = 0.75f;
                     k[6].param[1] = 2.0f;
                 }},
        EditCase{"ChangeInterpolation",
                 [](CEnvelope& e, std::vector<KeyDesc>& k) {
                     for (int i : {2, 7}) {
                         KeyAt(e, i)->SetInterpolation(kTcb);
                         k[static_cast<size_t>(i)].code = kTcb;
                     }
                 }},
        EditCase{"DeleteKeys",
                 [](CEnvelope& e, std::vector<KeyDesc>& k) {
                     // The highest position goes first because KeyAt counts from the head: with
                     // key 0 removed first, nothing would be left at position 11. The vector is
                     // erased in the same order.
                     e.DelKey(KeyAt(e, 11));
                     e.DelKey(KeyAt(e, 5));
                     e.DelKey(KeyAt(e, 0));
                     k.erase(k.begin() + 11);
                     k.erase(k.begin() + 5);
                     k.erase(k.begin());
                 }},
        EditCase{"AddKeys",
                 [](CEnvelope& e, std::vector<KeyDesc>& k) {
                     // Copies of the twelve original keys follow at intervals of 0.5, taking the
                     // list to 42 keys and its end from 2.5 to 17.5.
                     for (int i = 0; i < 30; ++i) {
                         KeyDesc key = k[static_cast<size_t>(i % 12)];
                         key.time = k.back().time + 0.5f;
                         e.AddKey(MakeKey(key));
                         k.push_back(key);
                     }
                 }},
        EditCase{"AddAKeyThenSetItsTime",
                 [](CEnvelope& e, std::vector<KeyDesc>& k) {
                     // The order the timeline loader uses: the key is filled after it is added.
                     auto* key = new CEnvelopeKey();
                     e.AddKey(key);
                     key->SetTime(k.back().time + 1.0f);
                     key->SetChannel(4.0f);
                     key->SetInterpolation(kLinear);
                     KeyDesc desc;
                     desc.time = k.back().time + 1.0f;
                     desc.value = 4.0f;
                     desc.code = kLinear;
                     k.push_back(desc);
                 }},
        EditCase{"TakeAKeyIntoAnotherEnvelope",
                 [](CEnvelope& e, std::vector<KeyDesc>& k) {
                     // A misuse the lists survive: the key's new list starts at it, so its old
                     // list now ends there. Both hold a reference on it; the keys cut off belong
                     // to no list any more.
                     std::vector<CEnvelopeKey*> cut = {KeyAt(e, 9), KeyAt(e, 10), KeyAt(e, 11)};
                     CEnvelope other;
                     CEnvelopeKey* key = KeyAt(e, 8);
                     // AddKey takes over a reference and e still holds its own, so the key needs a
                     // second one; otherwise both envelopes would give up the same reference.
                     key->AddRef();
                     other.AddKey(key);
                     for (CEnvelopeKey* lost : cut)
                         lost->Release();
                     k.resize(9);
                 }}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// ---- Keys that share a time ------------------------------------------------------------------

TEST(EnvelopeSpanIndex, ATimeOnRepeatedKeysStopsAtTheFirstOfThem)
{
    CEnvelope envelope;
    AddKeys(envelope, {{0.0f, 0.0f, kLinear}, {1.0f, 5.0f, kLinear}, {1.0f, 7.0f, kLinear},
                       {1.0f, 9.0f, kLinear}, {2.0f, 1.0f, kLinear}});
    // Reaches 1 with no earlier evaluation, then from before it, from after it and from the end of
    // the list. An answer of 9 would mean the last repeated key was taken instead of the first.
    for (float time : {1.0f, 0.5f, 1.0f, 1.5f, 1.0f, 2.0f, 1.0f}) {
        const float value = envelope.Eval(time);
        if (time == 1.0f)
            EXPECT_EQ(value, 5.0f);
        else if (time == 1.5f)
            EXPECT_EQ(value, 5.0f);  // the span from the last repeated key: 9 + 0.5 * (1 - 9)
        else if (time == 0.5f)
            EXPECT_EQ(value, 2.5f);
        else
            EXPECT_EQ(value, 1.0f);
    }
}

TEST(EnvelopeSpanIndex, AKeyLeftBehindByItsEnvelopeCanStillBeEdited)
{
    auto* envelope = new CEnvelope();
    AddKeys(*envelope, MixedKeys(4));
    CEnvelopeKey* kept = KeyAt(*envelope, 2);
    kept->AddRef();
    envelope->Eval(0.0f);
    // The envelope gives up the reference it took over in AddKeys, which leaves the one from
    // AddRef. Any link from the key back to the envelope must end here too, or SetTime would reach
    // a deleted object.
    envelope->Release();
    kept->SetTime(3.0f);  // no envelope to tell any more
    EXPECT_EQ(kept->GetTime(), 3.0f);
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release();
}

} // namespace
