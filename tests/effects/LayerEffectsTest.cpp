/*
 * Checks how a layer holds its effects: reference counts, order, removal, growth and teardown. The
 * fixture supplies a layer with the window 0..100 and probes that write to one shared log; tests
 * add the probes to the layer themselves. While the creator's reference is kept, a count of 2
 * means one entry in the layer. Where a test gives up its own reference instead, log.destroyed
 * shows when the layer lets go.
 */
#include "tests/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

namespace EffectsTest {
namespace {

// A layer and probes made by the test; each probe keeps its creator's reference until TearDown,
// so reference counts can be read while the layer holds them too.
class LayerEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { layer = new CLayer(0, 100); }
    void TearDown() override
    {
        // Null when a test has already released the layer itself.
        if (layer)
            layer->Release();
        for (CProbeEffect* probe : probes)
            probe->Release();
    }

    // The creator's reference is recorded in probes and dropped by TearDown, so callers must not
    // release the result. The probe is not yet in the layer.
    CProbeEffect* MakeProbe(const std::string& tag, float start = 0, float end = 100)
    {
        CProbeEffect* probe = new CProbeEffect(nullptr, &log, tag);
        probe->SetStartTime(start);
        probe->SetEndTime(end);
        probes.push_back(probe);
        return probe;
    }

    std::vector<std::string> Tags() const
    {
        std::vector<std::string> tags;
        // The cast holds only while every effect in the layer is a CProbeEffect or derives from
        // it.
        for (int i = 0; i < layer->GetEffectCount(); ++i)
            tags.push_back(static_cast<CProbeEffect*>(layer->GetEffect(i))->Tag());
        return tags;
    }

    ProbeLog log;
    CLayer* layer = nullptr;
    std::vector<CProbeEffect*> probes;
};

TEST_F(LayerEffectsTest, ANewLayerKeepsItsWindowAndHoldsNothing)
{
    // The end lies before the start on purpose: both values must come back as given, neither
    // swapped nor clamped.
    CLayer* other = new CLayer(1.5f, -2.25f);
    EXPECT_EQ(other->GetStartTime(), 1.5f);
    EXPECT_EQ(other->GetEndTime(), -2.25f);
    EXPECT_EQ(other->GetEffectCount(), 0);
    EXPECT_EQ(other->GetEffect(0), nullptr);
    EXPECT_EQ(other->GetRefCount(), 1);
    other->Release();
}

TEST_F(LayerEffectsTest, AddEffectTakesOneReferencePerEntryAndIgnoresNull)
{
    CProbeEffect* a = MakeProbe("a");
    layer->AddEffect(a);
    EXPECT_EQ(a->GetRefCount(), 2);
    layer->AddEffect(nullptr);
    EXPECT_EQ(layer->GetEffectCount(), 1);
    layer->AddEffect(a);
    // Two entries for the same effect hold two references: 1 for the creator + 2 for the layer =
    // 3.
    EXPECT_EQ(a->GetRefCount(), 3);
    EXPECT_EQ(layer->GetEffectCount(), 2);
    EXPECT_EQ(layer->GetEffect(1), a);
}

TEST_F(LayerEffectsTest, RemoveEffectTakesOutTheFirstOccurrenceAndReleasesIt)
{
    CProbeEffect* a = MakeProbe("a");
    CProbeEffect* b = MakeProbe("b");
    layer->AddEffect(a);
    layer->AddEffect(b);
    layer->AddEffect(a);

    // The list is a, b, a and a's count is 3. Taking out the first a leaves b, a and a count of 2;
    // removing the last one instead would leave a, b.
    layer->RemoveEffect(a);

    EXPECT_EQ(Tags(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(b->GetRefCount(), 2);
}

TEST_F(LayerEffectsTest, RemovingAnEffectThatIsNotInTheLayerChangesNothing)
{
    CProbeEffect* inside = MakeProbe("inside");
    CProbeEffect* outside = MakeProbe("outside");
    layer->AddEffect(inside);

    layer->RemoveEffect(outside);
    layer->RemoveEffect(nullptr);

    EXPECT_EQ(outside->GetRefCount(), 1);
    EXPECT_EQ(inside->GetRefCount(), 2);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"inside"}));

    layer->RemoveEffect(inside);
    layer->RemoveEffect(inside);  // already gone: must not release a second time
    EXPECT_EQ(inside->GetRefCount(), 1);
    EXPECT_EQ(layer->GetEffectCount(), 0);
}

TEST_F(LayerEffectsTest, AnEffectRemovedByItsLastOwnerIsDestroyed)
{
    CProbeEffect* effect = new CProbeEffect(nullptr, &log, "handed over");
    layer->AddEffect(effect);
    effect->Release();  // the layer now owns it
    EXPECT_EQ(log.destroyed, 0);

    layer->RemoveEffect(effect);

    // The layer held the only reference, so removal takes the count from 1 to 0 and the pointer
    // must not be used from here on.
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(layer->GetEffectCount(), 0);
}

TEST_F(LayerEffectsTest, GrowingPastTenAndTwentyEffectsKeepsTheOrder)
{
    std::vector<std::string> expected;
    for (int i = 0; i < 25; ++i) {
        expected.push_back("e" + std::to_string(i));
        layer->AddEffect(MakeProbe(expected.back()));
    }

    EXPECT_EQ(layer->GetEffectCount(), 25);
    EXPECT_EQ(Tags(), expected);
    // The valid indexes are 0 to 24; one past the end and a negative index both give null.
    EXPECT_EQ(layer->GetEffect(25), nullptr);
    EXPECT_EQ(layer->GetEffect(-1), nullptr);
    for (CProbeEffect* probe : probes)
        EXPECT_EQ(probe->GetRefCount(), 2) << probe->Tag();

    // Time 50 lies inside the layer's window and every probe's 0..100 window, so all 25 must be
    // logged.
    layer->Render(50, 0);
    EXPECT_EQ(log.Effects(), expected);

    // Nothing has been removed so far, so index 10 means "e10" in probes, in the layer and in
    // expected alike.
    layer->RemoveEffect(probes[10]);
    expected.erase(expected.begin() + 10);
    EXPECT_EQ(Tags(), expected);
}

TEST_F(LayerEffectsTest, InitializeCallsEveryEffectOnceInListOrderWhateverItsWindow)
{
    layer->AddEffect(MakeProbe("b", 200, 300));  // outside the layer's window
    layer->AddEffect(MakeProbe("a", 0, 0));      // an empty window
    layer->AddEffect(MakeProbe("c"));

    layer->Initialize();

    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.Effects(), (std::vector<std::string>{"b", "a", "c"}));
    for (const Call& call : log.calls)
        EXPECT_EQ(call.what, "initialize");
}

TEST_F(LayerEffectsTest, DestroyingTheLayerReleasesEveryEntry)
{
    CProbeEffect* kept = MakeProbe("kept");
    layer->AddEffect(kept);
    layer->AddEffect(kept);
    for (int i = 0; i < 12; ++i) {
        // These twelve are left with the layer's reference alone and die with it, while kept goes
        // from 3 references back to its creator's 1.
        CProbeEffect* handedOver = new CProbeEffect(nullptr, &log, "handed over");
        layer->AddEffect(handedOver);
        handedOver->Release();
    }

    layer->Release();
    // Keeps TearDown from releasing the layer a second time.
    layer = nullptr;

    EXPECT_EQ(log.destroyed, 12);
    EXPECT_EQ(kept->GetRefCount(), 1);
}

// An effect that adds ten effects to its own layer each time it is rendered, so the layer's
// array grows under the loop that walks it.
class CSpawningEffect : public CProbeEffect {
public:
    CSpawningEffect(ProbeLog* log, CLayer* layer)
        : CProbeEffect(nullptr, log, "spawner"), m_Layer(layer)
    {
        // A new effect's window is 0..0, which is never rendered, so the spawner needs an end time
        // to run at all.
        SetEndTime(100);
    }

    void Render(float time, float delta) override
    {
        CProbeEffect::Render(time, delta);
        for (int i = 0; i < 10; ++i) {
            CProbeEffect* child = new CProbeEffect(nullptr, Log(), "child");
            m_Layer->AddEffect(child);  // window 0..0: never rendered
            child->Release();
        }
    }

private:
    // Held without a reference: the layer already holds this effect, and a counted pointer back
    // would keep both alive.
    CLayer* m_Layer;
};

TEST_F(LayerEffectsTest, AnEffectThatAddsToItsLayerWhileRenderedDoesNotBreakTheFrame)
{
    layer->AddEffect(MakeProbe("first"));
    CSpawningEffect* spawner = new CSpawningEffect(&log, layer);
    layer->AddEffect(spawner);
    spawner->Release();
    layer->AddEffect(MakeProbe("last"));

    layer->Render(1, 0);  // the array grows from 10 to 20 slots during this call

    // Three effects added by the test plus ten children make 13. The log still has three entries,
    // because the children's windows are empty.
    EXPECT_EQ(layer->GetEffectCount(), 13);
    EXPECT_EQ(log.Effects(), (std::vector<std::string>{"first", "spawner", "last"}));
}

} // namespace
} // namespace EffectsTest
