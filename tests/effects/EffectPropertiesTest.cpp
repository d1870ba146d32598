#include "tests/effects/EffectsTestSupport.h"

#include "engine/anim/Envelope.h"
#include "engine/anim/EnvelopeKey.h"

#include <gtest/gtest.h>

namespace EffectsTest {
namespace {

constexpr int kLinear = 3;

// An envelope whose value equals the time it is evaluated at, between 0 and 16 seconds.
CEnvelope* MakeIdentityEnvelope()
{
    CEnvelope* envelope = new CEnvelope();
    for (float t : {0.0f, 16.0f}) {
        CEnvelopeKey* key = new CEnvelopeKey();
        key->SetTime(t);
        key->SetChannel(t);
        key->SetInterpolation(kLinear);
        envelope->AddKey(key);
    }
    return envelope;
}

// A layer from 10 to 20; probes added with their "level" animated by one shared identity
// envelope, so each probe's level shows the time its properties were last evaluated at.
class EffectPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layer = new CLayer(10, 20);
        envelope = MakeIdentityEnvelope();
    }
    void TearDown() override
    {
        layer->Release();
        envelope->Release();
    }

    CProbeEffect* AddAnimated(const char* tag, float start, float end, const char* level = "0")
    {
        return AddEffect(new CProbeEffect(nullptr, &log, tag), start, end, level);
    }

    template <typename Effect>
    Effect* AddEffect(Effect* effect, float start, float end, const char* level)
    {
        effect->SetStartTime(start);
        effect->SetEndTime(end);
        effect->SetProperty("level", level);
        effect->GetProperty("level")->SetChannelEnvelope(0, envelope);
        layer->AddEffect(effect);
        effect->Release();
        return effect;
    }

    ProbeLog log;
    CLayer* layer = nullptr;
    CEnvelope* envelope = nullptr;
};

TEST_F(EffectPropertiesTest, PropertiesAreEvaluatedAtTheEffectTimeBeforeRender)
{
    AddAnimated("probe", 2, 8);

    layer->Render(13.5f, 0);  // layer-local 3.5, effect-local 1.5

    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].time, 1.5f);
    EXPECT_FLOAT_EQ(log.calls[0].level, 1.5f);
}

TEST_F(EffectPropertiesTest, EffectsOutsideTheirWindowKeepTheirLastValues)
{
    CProbeEffect* shown = AddAnimated("shown", 2, 8);
    CProbeEffect* waiting = AddAnimated("waiting", 6, 9, "7");

    layer->Render(13.5f, 0);
    EXPECT_FLOAT_EQ(shown->Level(), 1.5f);
    EXPECT_EQ(waiting->Level(), 7.0f);  // never in its window: still the value string's value

    for (float time : {18.5f, 25.0f, 5.0f}) {  // after the effect's window, after the layer, before
        layer->Render(time, 0);
        EXPECT_FLOAT_EQ(shown->Level(), 1.5f) << "demo time " << time;
    }
    EXPECT_FLOAT_EQ(waiting->Level(), 2.5f);  // evaluated at 18.5: layer-local 8.5
}

TEST_F(EffectPropertiesTest, EachEffectIsEvaluatedAtItsOwnTime)
{
    AddAnimated("from 0", 0, 10);
    AddAnimated("from 1", 1, 10);

    layer->Render(13, 0);

    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_FLOAT_EQ(log.calls[0].level, 3.0f);
    EXPECT_FLOAT_EQ(log.calls[1].level, 2.0f);
}

// Records, while rendered, the level of another effect of the layer.
class CPeekEffect : public CProbeEffect {
public:
    CPeekEffect(ProbeLog* log, std::vector<float>* seen)
        : CProbeEffect(nullptr, log, "peek"), m_Seen(seen)
    {
    }

    void Render(float time, float delta) override
    {
        CProbeEffect::Render(time, delta);
        m_Seen->push_back(watched->Level());
    }

    CProbeEffect* watched = nullptr;

private:
    std::vector<float>* m_Seen;
};

TEST_F(EffectPropertiesTest, AnEffectIsEvaluatedOnlyWhenItsTurnToRenderComes)
{
    std::vector<float> seen;
    CPeekEffect* peek = AddEffect(new CPeekEffect(&log, &seen), 0, 10, "0");
    peek->watched = AddAnimated("later", 0, 10);

    layer->Render(11, 0);
    layer->Render(12, 0);

    // Each frame the earlier effect sees the later one's level from the frame before.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(EffectPropertiesTest, ReleasingAnEffectReleasesItsPropertiesEnvelopes)
{
    CProbeEffect* effect = new CProbeEffect(nullptr, &log, "alone");
    effect->GetProperty("level")->SetChannelEnvelope(0, envelope);
    EXPECT_EQ(envelope->GetRefCount(), 2);

    // Through CBase: the property container part must be destroyed too.
    static_cast<CBase*>(effect)->Release();

    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(envelope->GetRefCount(), 1);
}

} // namespace
} // namespace EffectsTest
