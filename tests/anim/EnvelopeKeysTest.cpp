// Keys and the envelope's key list: fields, AddKey, DelKey and who releases what.
#include "tests/anim/EnvelopeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace OrvaneTest;
using OrvaneEngine::CEnvelope;
using OrvaneEngine::CEnvelopeKey;

namespace {

// A key that records its destruction.
class TrackedKey : public CEnvelopeKey {
public:
    // Linear interpolation makes the expected results of Eval simple proportions between
    // neighbouring keys. The value goes in through SetChannel, which is where Values() reads it
    // back.
    TrackedKey(float time, float value, int* destroyed) : m_Destroyed(destroyed)
    {
        SetTime(time);
        SetChannel(value);
        SetInterpolation(kLinear);
    }
    // Runs when the last reference goes, so the counter tells a destroyed key from one that was
    // merely unlinked.
    ~TrackedKey() override { ++*m_Destroyed; }

private:
    // Borrowed, and written by the destructor, so the int has to outlive the key.
    int* m_Destroyed;
};

TEST(EnvelopeKey, NewKeyIsAllZero)
{
    CEnvelopeKey key;
    EXPECT_EQ(key.Next(), nullptr);
    EXPECT_EQ(key.Prev(), nullptr);
    EXPECT_EQ(key.GetTime(), 0.0f);
    EXPECT_EQ(key.GetChannel(), 0.0f);
    EXPECT_EQ(key.GetInterpolation(), 0);
    EXPECT_EQ(key.GetTension(), 0.0f);
    EXPECT_EQ(key.GetContinuity(), 0.0f);
    EXPECT_EQ(key.GetBias(), 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(key.GetParam(i), 0.0f);
    // The one reference belongs to whoever created the key; AddKey later takes it over.
    EXPECT_EQ(key.GetRefCount(), 1);
}

TEST(EnvelopeKey, AccessorsKeepEachFieldApart)
{
    CEnvelopeKey key;
    CEnvelopeKey other;
    key.SetTime(1.5f);
    key.SetChannel(-2.5f);
    key.SetInterpolation(5);
    key.SetTension(0.1f);
    key.SetContinuity(0.2f);
    key.SetBias(0.3f);
    // The slots get 10, 11, 12 and 13, so a mixed-up index would show.
    for (int i = 0; i < 4; ++i)
        key.SetParam(i, 10.0f + i);
    // Next and Prev set the link when given an argument and read it when given none.
    key.Next(&other);
    key.Prev(&other);

    EXPECT_EQ(key.GetTime(), 1.5f);
    EXPECT_EQ(key.GetChannel(), -2.5f);
    EXPECT_EQ(key.GetInterpolation(), 5);
    EXPECT_EQ(key.GetTension(), 0.1f);
    EXPECT_EQ(key.GetContinuity(), 0.2f);
    EXPECT_EQ(key.GetBias(), 0.3f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(key.GetParam(i), 10.0f + i);
    EXPECT_EQ(key.Next(), &other);
    EXPECT_EQ(key.Prev(), &other);
    // Locals are destroyed in reverse order, so other goes before key; the links are cleared first
    // so that key never points at a dead object.
    key.Next(nullptr);
    key.Prev(nullptr);
}

TEST(EnvelopeKey, ParamIndexOutsideTheArrayTouchesNothing)
{
    CEnvelopeKey key;
    // The 7 is a witness: a stray write of 99 that landed in the channel would change it.
    key.SetChannel(7.0f);
    key.SetParam(4, 99.0f);
    key.SetParam(-1, 99.0f);
    EXPECT_EQ(key.GetChannel(), 7.0f);
    EXPECT_EQ(key.GetParam(4), 0.0f);
    EXPECT_EQ(key.GetParam(-1), 0.0f);
    EXPECT_EQ(key.GetParam(1000000), 0.0f);
}

class EnvelopeKeyList : public ::testing::Test {
protected:
    // Keys (0, 0), (1, 10), (2, 20), (3, 30), all linear; each records its destruction.
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            keys.push_back(new TrackedKey(static_cast<float>(i), 10.0f * i, &destroyed));
            envelope.AddKey(keys.back());
        }
    }

    // The key values in list order, checking the back links on the way.
    std::vector<float> Values()
    {
        std::vector<float> values;
        // Starting from null also checks that the head has no predecessor.
        CEnvelopeKey* prev = nullptr;
        for (CEnvelopeKey* key = envelope.GetKey(); key; key = key->Next()) {
            EXPECT_EQ(key->Prev(), prev);
            values.push_back(key->GetChannel());
            prev = key;
        }
        return values;
    }

    // Must stay declared before envelope: members are destroyed in reverse order, so the keys the
    // envelope releases at teardown can still count here.
    int destroyed = 0;
    // Borrowed pointers. An entry dangles once DelKey has dropped the key's last reference.
    std::vector<CEnvelopeKey*> keys;
    CEnvelope envelope;
};

TEST_F(EnvelopeKeyList, AddKeyAppendsInCallOrderAndTakesOverTheReference)
{
    EXPECT_EQ(envelope.GetKeyCount(), 4);
    EXPECT_EQ(envelope.GetKey(), keys[0]);
    EXPECT_EQ(Values(), (std::vector<float>{0, 10, 20, 30}));
    // The count is still 1 because AddKey adds no reference of its own, so a test must not release
    // a key after handing it over.
    for (CEnvelopeKey* key : keys)
        EXPECT_EQ(key->GetRefCount(), 1);
    EXPECT_EQ(keys[3]->Next(), nullptr);
}

TEST_F(EnvelopeKeyList, AddKeyDoesNotSortAndSetTimeDoesNotMove)
{
    auto* early = new TrackedKey(-5.0f, -50.0f, &destroyed);
    envelope.AddKey(early);
    EXPECT_EQ(Values(), (std::vector<float>{0, 10, 20, 30, -50}));
    // Time 2.5 puts this key later than keys[2] at time 2, yet its place in the list stays the
    // same.
    keys[1]->SetTime(2.5f);
    EXPECT_EQ(Values(), (std::vector<float>{0, 10, 20, 30, -50}));
}

TEST_F(EnvelopeKeyList, AddKeyIgnoresNullAndAKeyAlreadyInTheList)
{
    envelope.AddKey(nullptr);
    // The tail has a null Next and the head a null Prev, so neither link alone reveals that a key
    // is already in the list.
    envelope.AddKey(keys[3]);
    envelope.AddKey(keys[0]);
    EXPECT_EQ(envelope.GetKeyCount(), 4);
    EXPECT_EQ(Values(), (std::vector<float>{0, 10, 20, 30}));
    // Halfway between (2, 20) and (3, 30), hence 25.
    EXPECT_EQ(envelope.Eval(2.5f), 25.0f);  // the walk still ends
}

TEST_F(EnvelopeKeyList, DelKeyOfEachPosition)
{
    struct Case {
        int index;
        std::vector<float> left;
    };
    // Head, inner key and tail, since each needs different links repaired.
    const Case cases[] = {{0, {10, 20, 30}}, {1, {0, 20, 30}}, {3, {0, 10, 20}}};
    for (const Case& c : cases) {
        CEnvelope list;
        std::vector<CEnvelopeKey*> made;
        int gone = 0;
        for (int i = 0; i < 4; ++i) {
            made.push_back(new TrackedKey(static_cast<float>(i), 10.0f * i, &gone));
            list.AddKey(made.back());
        }
        list.DelKey(made[c.index]);
        EXPECT_EQ(gone, 1) << "index " << c.index;
        EXPECT_EQ(list.GetKeyCount(), 3);
        std::vector<float> values;
        CEnvelopeKey* prev = nullptr;
        for (CEnvelopeKey* key = list.GetKey(); key; key = key->Next()) {
            EXPECT_EQ(key->Prev(), prev);
            values.push_back(key->GetChannel());
            prev = key;
        }
        EXPECT_EQ(values, c.left) << "index " << c.index;
    }
}

TEST_F(EnvelopeKeyList, DelKeyOfTheFirstMovesTheHead)
{
    envelope.DelKey(keys[0]);
    EXPECT_EQ(envelope.GetKey(), keys[1]);
    EXPECT_EQ(keys[1]->Prev(), nullptr);
    EXPECT_EQ(envelope.GetKeyCount(), 3);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(EnvelopeKeyList, EvaluationFollowsTheRemainingKeys)
{
    envelope.DelKey(keys[1]);  // (0, 0), (2, 20), (3, 30)
    // With (1, 10) gone the span runs from (0, 0) to (2, 20), whose midpoint is still 10.
    EXPECT_EQ(envelope.Eval(1.0f), 10.0f);
    envelope.DelKey(keys[3]);  // (0, 0), (2, 20): the last key is gone
    // Time 2.5 now lies past the last key at time 2, so the post behaviour decides; constant holds
    // that key's 20.
    envelope.SetPostBehavior(kConstant);
    EXPECT_EQ(envelope.Eval(2.5f), 20.0f);
    envelope.DelKey(keys[0]);
    EXPECT_EQ(envelope.Eval(-4.0f), 20.0f);  // one key
    envelope.DelKey(keys[2]);
    EXPECT_EQ(envelope.GetKey(), nullptr);
    EXPECT_EQ(envelope.GetKeyCount(), 0);
    // An empty envelope evaluates to 0.
    EXPECT_EQ(envelope.Eval(1.0f), 0.0f);
    EXPECT_EQ(destroyed, 4);
}

TEST_F(EnvelopeKeyList, DelKeyReleasesOnlyTheEnvelopesReference)
{
    // Raises the count to 2, so DelKey leaves 1 and the key survives for the checks below.
    keys[2]->AddRef();
    envelope.DelKey(keys[2]);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(keys[2]->GetRefCount(), 1);
    // The key kept alive elsewhere no longer points into the list.
    EXPECT_EQ(keys[2]->Next(), nullptr);
    EXPECT_EQ(keys[2]->Prev(), nullptr);
    keys[2]->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(EnvelopeKeyList, DelKeyIgnoresForeignKeysAndNull)
{
    // Shares time 1 with keys[1], so a search by time instead of by pointer would remove the wrong
    // key.
    CEnvelopeKey* stranger = new TrackedKey(1.0f, 1.0f, &destroyed);
    envelope.DelKey(stranger);
    envelope.DelKey(nullptr);
    EXPECT_EQ(envelope.GetKeyCount(), 4);
    EXPECT_EQ(stranger->GetRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
    // The envelope never took this reference, so the test still has to drop it.
    stranger->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(EnvelopeOwnership, DestructorReleasesEveryKeyOnce)
{
    int destroyed = 0;
    auto* envelope = new CEnvelope();
    CEnvelopeKey* kept = nullptr;
    for (int i = 0; i < 5; ++i) {
        auto* key = new TrackedKey(static_cast<float>(i), 0.0f, &destroyed);
        envelope->AddKey(key);
        if (i == 2) {
            // The third key gets a second owner, so the envelope's release destroys four of the
            // five and leaves this one with a count of 1.
            key->AddRef();
            kept = key;
        }
    }
    EXPECT_EQ(envelope->GetRefCount(), 1);
    // Drops the envelope's only reference, which destroys it; that is why it lives on the heap
    // here.
    envelope->Release();
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release();
    EXPECT_EQ(destroyed, 5);
}

TEST(EnvelopeOwnership, BehaviourCodesAreStoredAsGiven)
{
    CEnvelope envelope;
    EXPECT_EQ(envelope.GetPreBehavior(), 0);
    EXPECT_EQ(envelope.GetPostBehavior(), 0);
    // Neither 17 nor -4 is clamped or replaced, and using two different codes would expose swapped
    // fields.
    envelope.SetPreBehavior(17);
    envelope.SetPostBehavior(-4);
    EXPECT_EQ(envelope.GetPreBehavior(), 17);
    EXPECT_EQ(envelope.GetPostBehavior(), -4);
}

} // namespace
