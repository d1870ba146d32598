#include "engine/core/Base.h"

#include <gtest/gtest.h>

using OrvaneEngine::CBase;

namespace {

// Records the run of its destructor, so a test sees when Release destroyed it.
class CDestructionProbe : public CBase {
public:
    explicit CDestructionProbe(int* destructions) : m_Destructions(destructions) {}
    ~CDestructionProbe() override { ++*m_Destructions; }

private:
    int* m_Destructions;
};

TEST(BaseTest, NewObjectHoldsOneReference)
{
    int destructions = 0;
    CBase* object = new CDestructionProbe(&destructions);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_EQ(destructions, 1);
}

TEST(BaseTest, AddRefReturnsTheCountBeforeTheIncrease)
{
    int destructions = 0;
    CBase* object = new CDestructionProbe(&destructions);
    for (int before = 1; before <= 4; ++before) {
        EXPECT_EQ(object->AddRef(), before);
        EXPECT_EQ(object->GetRefCount(), before + 1);
    }
    for (int i = 0; i < 5; ++i)
        object->Release();
    EXPECT_EQ(destructions, 1);
}

TEST(BaseTest, ReleaseDestroysOnlyWhenTheLastReferenceGoes)
{
    int destructions = 0;
    CBase* object = new CDestructionProbe(&destructions);
    object->AddRef();

    object->Release();
    EXPECT_EQ(destructions, 0);
    EXPECT_EQ(object->GetRefCount(), 1);

    object->Release();
    EXPECT_EQ(destructions, 1);
}

// Create (1), a container takes its reference (2), the creator lets go (1): the container's
// release is then the one that destroys.
TEST(BaseTest, HandOverToAContainer)
{
    int destructions = 0;
    CBase* created = new CDestructionProbe(&destructions);
    CBase* held = created;
    held->AddRef();
    created->Release();
    EXPECT_EQ(destructions, 0);
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();
    EXPECT_EQ(destructions, 1);
}

} // namespace
