// The envelope adapters: float, vector, colour and quaternion values bound to envelopes, and the
// references they hold.
#include "engine/anim/ColorEnvelope.h"
#include "engine/anim/QuaternionEnvelope.h"
#include "engine/anim/SingleEnvelope.h"
#include "engine/anim/VectorEnvelope.h"
#include "tests/anim/EnvelopeTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace OrvaneTest;
using namespace OrvaneEngine;

namespace {

// An envelope that records its destruction; keys (0, base) and (1, base + 1), linear.
class TrackedEnvelope : public CEnvelope {
public:
    // Between the keys the value is base + time, so base 10 gives 10.5 at 0.5; outside them the
    // end value holds.
    TrackedEnvelope(float base, int* destroyed) : m_Destroyed(destroyed)
    {
        AddKeys(*this, {{0, base}, {1, base + 1, kLinear}}, kConstant, kConstant);
    }
    // Counts into a variable of the fixture, since the envelope itself is gone when the count is
    // read.
    ~TrackedEnvelope() override { ++*m_Destroyed; }

private:
    // Borrowed; the counter has to outlive the envelope.
    int* m_Destroyed;
};

// ---- CSingleEnvelope -----------------------------------------------------------------------

class SingleAdapter : public ::testing::Test {
protected:
    // Each envelope starts with one reference, the fixture's. The counts expected in the tests are
    // therefore 1 plus the adapters' holds.
    void SetUp() override
    {
        first = new TrackedEnvelope(10.0f, &destroyed);
        second = new TrackedEnvelope(20.0f, &destroyed);
    }
    // The test body's adapters are gone by now, so these are the last references. One that an
    // adapter failed to return would leave the count below 2.
    void TearDown() override
    {
        first->Release();
        second->Release();
        EXPECT_EQ(destroyed, 2);
    }

    int destroyed = 0;
    CEnvelope* first = nullptr;
    CEnvelope* second = nullptr;
};

TEST_F(SingleAdapter, StartsAtZeroWithoutEnvelope)
{
    CSingleEnvelope value;
    EXPECT_EQ(value.GetEnvelope(), nullptr);
    EXPECT_EQ(static_cast<float>(value), 0.0f);
    EXPECT_EQ(value.Eval(0.5f), 0.0f);
}

TEST_F(SingleAdapter, EvalTakesTheEnvelopesValue)
{
    CSingleEnvelope value;
    value.SetEnvelope(first);
    EXPECT_EQ(value.GetEnvelope(), first);
    EXPECT_EQ(value.Eval(0.5f), 10.5f);
    // Eval also stores its result, so the conversion reads it without evaluating again.
    EXPECT_EQ(static_cast<float>(value), 10.5f);
}

TEST_F(SingleAdapter, WithoutEnvelopeTheSetValueStays)
{
    CSingleEnvelope value;
    value = 3.25f;
    EXPECT_EQ(value.Eval(100.0f), 3.25f);
    value.SetEnvelope(first);
    // Overwrites the 3.25 with 10 + 0.25 = 10.25.
    value.Eval(0.25f);
    value.SetEnvelope(nullptr);  // clearing keeps the last evaluated value
    // An envelope still bound would give 10.75 here.
    EXPECT_EQ(value.Eval(0.75f), 10.25f);
    EXPECT_EQ(first->GetRefCount(), 1);
}

TEST_F(SingleAdapter, ReferencesOnSetReplaceAndSameEnvelope)
{
    CSingleEnvelope value;
    value.SetEnvelope(first);
    EXPECT_EQ(first->GetRefCount(), 2);
    value.SetEnvelope(first);
    // Still the fixture and the adapter: setting the same envelope again neither adds nor loses a
    // reference.
    EXPECT_EQ(first->GetRefCount(), 2);
    value.SetEnvelope(second);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 2);
}

TEST_F(SingleAdapter, SettingTheOnlyReferenceAgainKeepsItAlive)
{
    CSingleEnvelope value;
    value.SetEnvelope(first);
    first->Release();  // the adapter now holds the only reference
    // The count is 1 here, so a setter that released the old envelope before referencing the new
    // one would destroy the very envelope it is given.
    value.SetEnvelope(first);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(value.Eval(1.0f), 11.0f);
    // Back to 2: the adapter drops one at the end of the body and TearDown the other.
    first->AddRef();  // give TearDown its reference back
}

TEST_F(SingleAdapter, DestructionReleasesOnceAndSharedEnvelopesSurvive)
{
    auto* a = new CSingleEnvelope();
    auto* b = new CSingleEnvelope();
    a->SetEnvelope(first);
    b->SetEnvelope(first);
    // The fixture, a and b.
    EXPECT_EQ(first->GetRefCount(), 3);
    delete a;
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(b->Eval(0.5f), 10.5f);
    delete b;
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

TEST_F(SingleAdapter, CopiesTakeTheirOwnReferences)
{
    auto* original = new CSingleEnvelope();
    original->SetEnvelope(first);
    original->Eval(0.5f);
    CSingleEnvelope copy(*original);
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(copy.GetEnvelope(), first);
    // The copy carries the last evaluated value as well as the binding, before any Eval of its
    // own.
    EXPECT_EQ(static_cast<float>(copy), 10.5f);
    delete original;
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(copy.Eval(1.0f), 11.0f);

    CSingleEnvelope assigned;
    assigned.SetEnvelope(second);
    // Assignment has to release the target's old envelope, taking second back to 1, and add a
    // third holder to first: the fixture, copy and assigned.
    assigned = copy;
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(first->GetRefCount(), 3);
    // From copy's Eval at 1.0 above, not the 10.5 it was copied with.
    EXPECT_EQ(static_cast<float>(assigned), 11.0f);

    CSingleEnvelope& alias = assigned;
    // Assigning an object to itself must leave both the binding and the count as they were.
    assigned = alias;
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(assigned.GetEnvelope(), first);
}

// ---- Vector, colour and quaternion adapters --------------------------------------------------

template <typename A, typename V, int N, int DefaultW>
struct AdapterKind {
    using Adapter = A;
    using Value = V;
    static constexpr int kChannels = N;
    // Channel 3 is alpha or w and starts at 1, which makes the colour opaque black and the
    // quaternion the identity. The vector stops at channel 2, so its DefaultW is not reached.
    static float Default(int channel) { return channel == 3 ? static_cast<float>(DefaultW) : 0.0f; }
};

using VectorKind = AdapterKind<CVectorEnvelope, D3DXVECTOR3, 3, 0>;
using ColorKind = AdapterKind<CColorEnvelope, D3DXCOLOR, 4, 1>;
using QuaternionKind = AdapterKind<CQuaternionEnvelope, D3DXQUATERNION, 4, 1>;

// Components by channel, by name: x, y, z for the vector; r, g, b, a for the colour;
// x, y, z, w for the quaternion.
float& Component(D3DXVECTOR3& v, int channel)
{
    // The last component also answers for higher channels, here and in the overloads below, so
    // callers keep the channel under kChannels.
    return channel == 0 ? v.x : channel == 1 ? v.y : v.z;
}
float& Component(D3DXCOLOR& c, int channel)
{
    return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a;
}
float& Component(D3DXQUATERNION& q, int channel)
{
    return channel == 0 ? q.x : channel == 1 ? q.y : channel == 2 ? q.z : q.w;
}

// The tests of this fixture run once for each adapter kind. Kind supplies the adapter, its value
// type and the channel count, so one test body covers three or four channels.
template <typename Kind>
class MultiAdapter : public ::testing::Test {
protected:
    using Adapter = typename Kind::Adapter;
    using Value = typename Kind::Value;
    static constexpr int N = Kind::kChannels;

    void SetUp() override
    {
        // Envelope i starts at 10 * (i + 1), that is 10, 20, 30 and, with four channels, 40. A
        // channel bound to the wrong component therefore shows in the value.
        for (int i = 0; i < N; ++i)
            envelopes[i] = new TrackedEnvelope(10.0f * (i + 1), &destroyed);
    }
    void TearDown() override
    {
        for (int i = 0; i < N; ++i)
            envelopes[i]->Release();
        EXPECT_EQ(destroyed, N);
    }

    static float Get(Adapter& adapter, int channel) { return Component(*static_cast<Value*>(adapter), channel); }
    // Writes straight into the value the adapter's conversion points at, as a caller would set a
    // component that has no envelope.
    static void Put(Adapter& adapter, int channel, float value) { Component(*static_cast<Value*>(adapter), channel) = value; }

    int destroyed = 0;
    // Sized for the largest kind; with the vector the fourth entry stays null and is not released.
    CEnvelope* envelopes[4] = {};
};

using AdapterKinds = ::testing::Types<VectorKind, ColorKind, QuaternionKind>;
TYPED_TEST_SUITE(MultiAdapter, AdapterKinds);

TYPED_TEST(MultiAdapter, StartsAtTheDefaultWithoutEnvelopes)
{
    typename TestFixture::Adapter adapter;
    for (int i = 0; i < TestFixture::N; ++i) {
        EXPECT_EQ(adapter.GetEnvelope(i), nullptr);
        EXPECT_EQ(TestFixture::Get(adapter, i), TypeParam::Default(i)) << "channel " << i;
    }
    // Evaluating with nothing bound must leave the defaults alone, including the 1 in channel 3.
    adapter.Eval(3.0f);
    for (int i = 0; i < TestFixture::N; ++i)
        EXPECT_EQ(TestFixture::Get(adapter, i), TypeParam::Default(i)) << "channel " << i;
}

TYPED_TEST(MultiAdapter, EachChannelDrivesItsOwnComponent)
{
    typename TestFixture::Adapter adapter;
    // The fixture is a dependent base class in a typed test, so its members need "this->" to be
    // found.
    for (int i = 0; i < TestFixture::N; ++i)
        adapter.SetEnvelope(i, this->envelopes[i]);
    auto& value = adapter.Eval(0.5f);
    // Eval returns a reference to the adapter's own value, not to a copy.
    EXPECT_EQ(&value, static_cast<typename TestFixture::Value*>(adapter));
    for (int i = 0; i < TestFixture::N; ++i)
        EXPECT_EQ(TestFixture::Get(adapter, i), 10.0f * (i + 1) + 0.5f) << "channel " << i;
}

TYPED_TEST(MultiAdapter, ChannelsWithoutEnvelopeKeepTheirValues)
{
    typename TestFixture::Adapter adapter;
    for (int i = 0; i < TestFixture::N; ++i)
        TestFixture::Put(adapter, i, -1.0f - i);
    // Envelope 0 goes on channel 1, so 10.25 is expected there, not the 20.25 of envelope 1.
    adapter.SetEnvelope(1, this->envelopes[0]);
    adapter.Eval(0.25f);
    for (int i = 0; i < TestFixture::N; ++i)
        EXPECT_EQ(TestFixture::Get(adapter, i), i == 1 ? 10.25f : -1.0f - i) << "channel " << i;

    adapter.SetEnvelope(1, nullptr);  // cleared: the last evaluated component stays
    adapter.Eval(0.75f);
    // An envelope still bound would give 10.75.
    EXPECT_EQ(TestFixture::Get(adapter, 1), 10.25f);
}

TYPED_TEST(MultiAdapter, ComponentsAreNeitherClampedNorNormalised)
{
    typename TestFixture::Adapter adapter;
    // A single key gives its value at any time. 2.5 and -3 lie outside 0 to 1 and do not make a
    // unit quaternion, so clamping or normalising would change them.
    CEnvelope* big = new CEnvelope();
    AddKeys(*big, {{0, 2.5f}});
    CEnvelope* negative = new CEnvelope();
    AddKeys(*negative, {{0, -3.0f}});
    adapter.SetEnvelope(0, big);
    adapter.SetEnvelope(TestFixture::N - 1, negative);
    adapter.Eval(0.0f);
    EXPECT_EQ(TestFixture::Get(adapter, 0), 2.5f);
    EXPECT_EQ(TestFixture::Get(adapter, TestFixture::N - 1), -3.0f);
    // Drops the test's own references while the adapter still holds both envelopes; they go when
    // the adapter does.
    big->Release();
    negative->Release();
}

TYPED_TEST(MultiAdapter, ReferencesPerChannel)
{
    CEnvelope* shared = this->envelopes[0];
    {
        typename TestFixture::Adapter adapter;
        adapter.SetEnvelope(0, shared);
        adapter.SetEnvelope(1, shared);
        // Each channel holds a reference of its own, so one envelope on two channels counts twice
        // beside the fixture's.
        EXPECT_EQ(shared->GetRefCount(), 3);
        adapter.SetEnvelope(1, shared);  // the same envelope again
        EXPECT_EQ(shared->GetRefCount(), 3);
        adapter.SetEnvelope(1, this->envelopes[1]);
        EXPECT_EQ(shared->GetRefCount(), 2);
        EXPECT_EQ(this->envelopes[1]->GetRefCount(), 2);
        adapter.SetEnvelope(0, nullptr);
        EXPECT_EQ(shared->GetRefCount(), 1);
        EXPECT_EQ(adapter.GetEnvelope(0), nullptr);
        EXPECT_EQ(adapter.GetEnvelope(1), this->envelopes[1]);
    }
    // The adapter ended with the block and gave back the one reference it still held, on channel
    // 1.
    EXPECT_EQ(this->envelopes[1]->GetRefCount(), 1);
    EXPECT_EQ(this->destroyed, 0);
}

TYPED_TEST(MultiAdapter, ChannelOutsideTheRangeIsIgnored)
{
    typename TestFixture::Adapter adapter;
    adapter.SetEnvelope(-1, this->envelopes[0]);
    // N is the first channel past the end: 3 for the vector, 4 for the others. A refused envelope
    // must not be referenced either.
    adapter.SetEnvelope(TestFixture::N, this->envelopes[0]);
    EXPECT_EQ(this->envelopes[0]->GetRefCount(), 1);
    EXPECT_EQ(adapter.GetEnvelope(-1), nullptr);
    EXPECT_EQ(adapter.GetEnvelope(TestFixture::N), nullptr);
    adapter.Eval(0.5f);
    for (int i = 0; i < TestFixture::N; ++i)
        EXPECT_EQ(TestFixture::Get(adapter, i), TypeParam::Default(i));
}

TYPED_TEST(MultiAdapter, DestructionReleasesEachChannelAndSharedEnvelopesSurvive)
{
    using Adapter = typename TestFixture::Adapter;
    // Made with new so that each can be destroyed at a chosen point: every envelope goes from 3
    // references to 2 after a and to 1 after b.
    auto* a = new Adapter();
    auto* b = new Adapter();
    for (int i = 0; i < TestFixture::N; ++i) {
        a->SetEnvelope(i, this->envelopes[i]);
        b->SetEnvelope(i, this->envelopes[i]);
    }
    delete a;
    for (int i = 0; i < TestFixture::N; ++i)
        EXPECT_EQ(this->envelopes[i]->GetRefCount(), 2);
    b->Eval(1.0f);
    EXPECT_EQ(TestFixture::Get(*b, 0), 11.0f);
    delete b;
    for (int i = 0; i < TestFixture::N; ++i)
        EXPECT_EQ(this->envelopes[i]->GetRefCount(), 1);
}

TYPED_TEST(MultiAdapter, CopiesTakeTheirOwnReferences)
{
    using Adapter = typename TestFixture::Adapter;
    auto* original = new Adapter();
    original->SetEnvelope(0, this->envelopes[0]);
    // Channel 1 has no envelope, so the 7 shows that plain components are copied along with the
    // bindings.
    TestFixture::Put(*original, 1, 7.0f);
    Adapter copy(*original);
    EXPECT_EQ(this->envelopes[0]->GetRefCount(), 3);
    EXPECT_EQ(copy.GetEnvelope(0), this->envelopes[0]);
    EXPECT_EQ(TestFixture::Get(copy, 1), 7.0f);
    delete original;
    EXPECT_EQ(this->envelopes[0]->GetRefCount(), 2);
    copy.Eval(0.5f);
    EXPECT_EQ(TestFixture::Get(copy, 0), 10.5f);

    Adapter assigned;
    assigned.SetEnvelope(1, this->envelopes[1]);
    // The source has no envelope on channel 1, so the target must release the one it holds there
    // and end with null, not keep a mixture of both.
    assigned = copy;
    EXPECT_EQ(this->envelopes[1]->GetRefCount(), 1);
    EXPECT_EQ(this->envelopes[0]->GetRefCount(), 3);
    EXPECT_EQ(assigned.GetEnvelope(1), nullptr);
    EXPECT_EQ(TestFixture::Get(assigned, 0), 10.5f);

    Adapter& alias = assigned;
    assigned = alias;
    EXPECT_EQ(this->envelopes[0]->GetRefCount(), 3);
    EXPECT_EQ(assigned.GetEnvelope(0), this->envelopes[0]);

    Adapter moved(std::move(assigned));  // falls back to the copy: both hold a reference
    // The fixture, copy, assigned and moved.
    EXPECT_EQ(this->envelopes[0]->GetRefCount(), 4);
}

} // namespace
