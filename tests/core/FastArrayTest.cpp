/*
 * Checks TFastArray, an ordered array of raw pointers whose template number N is both its first
 * capacity and the step it grows by. The tests fill arrays with pointers to the fixture's items
 * and compare the order, count and capacity after adding, removing and clearing. Searches compare
 * addresses, and an index outside the count gives null or false. The last test shows that
 * reference counts are left alone.
 */
#include "engine/core/FastArray.h"

#include "engine/core/Base.h"

#include <gtest/gtest.h>

#include <vector>

using OrvaneEngine::CBase;
using OrvaneEngine::TFastArray;

namespace {

struct Item {
    int id;
};

// A small pool of distinct items and a helper that lists an array's content by id.
class FastArrayTest : public ::testing::Test {
protected:
    // Each item's id equals its index, so the lists given to AddAll and those returned by Ids use
    // the same numbers.
    Item items[8] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}};

    template <int N>
    static std::vector<int> Ids(const TFastArray<Item, N>& array)
    {
        std::vector<int> ids;
        // Every element is dereferenced, so Ids must not be used on an array that holds a null
        // pointer.
        for (Item* item : array)
            ids.push_back(item->id);
        return ids;
    }

    template <int N>
    void AddAll(TFastArray<Item, N>& array, std::initializer_list<int> ids)
    {
        for (int id : ids)
            array.Add(&items[id]);
    }
};

TEST_F(FastArrayTest, StartsEmptyWithNSlots)
{
    TFastArray<Item, 5> array;
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetCapacity(), 5);
    EXPECT_EQ(array.begin(), array.end());
    EXPECT_EQ(array.Get(0), nullptr);
}

TEST_F(FastArrayTest, GrowsByNWhenFullAndKeepsOrder)
{
    TFastArray<Item, 3> array;
    // Capacity after each add: the third add fills the 3 slots, the fourth grows the array to 6
    // and the seventh to 9.
    const int expectedCapacity[] = {3, 3, 3, 6, 6, 6, 9, 9};
    for (int i = 0; i < 8; ++i) {
        array.Add(&items[i]);
        EXPECT_EQ(array.GetCount(), i + 1);
        EXPECT_EQ(array.GetCapacity(), expectedCapacity[i]) << "after adding " << i + 1;
    }
    EXPECT_EQ(Ids(array), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(array.Get(i), &items[i]);
        EXPECT_EQ(array[i], &items[i]);
    }
}

TEST_F(FastArrayTest, GrowsOneSlotAtATimeWithNOfOne)
{
    TFastArray<Item, 1> array;
    AddAll(array, {4, 2, 6});
    // Three adds with a step of one leave no spare slot.
    EXPECT_EQ(array.GetCapacity(), 3);
    EXPECT_EQ(Ids(array), (std::vector<int>{4, 2, 6}));
}

TEST_F(FastArrayTest, RemoveTakesTheFirstMatchAndShiftsTheRestDown)
{
    TFastArray<Item, 4> array;
    AddAll(array, {1, 2, 1, 3, 1});

    EXPECT_TRUE(array.Remove(&items[1]));
    EXPECT_EQ(Ids(array), (std::vector<int>{2, 1, 3, 1}));
    EXPECT_TRUE(array.Remove(&items[1]));
    EXPECT_EQ(Ids(array), (std::vector<int>{2, 3, 1}));
    // Five adds with N = 4 took the capacity to 8, and removing two elements does not shrink it.
    EXPECT_EQ(array.GetCapacity(), 8);
}

TEST_F(FastArrayTest, RemoveOfAMissingElementChangesNothing)
{
    TFastArray<Item, 4> array;
    AddAll(array, {1, 2, 3});
    EXPECT_FALSE(array.Remove(&items[5]));
    // One of the four slots is still unused; the search must stop at the count and not match
    // whatever lies there.
    EXPECT_FALSE(array.Remove(nullptr));
    EXPECT_EQ(Ids(array), (std::vector<int>{1, 2, 3}));
}

TEST_F(FastArrayTest, RemoveAtShiftsAndRejectsIndexesOutOfRange)
{
    TFastArray<Item, 4> array;
    AddAll(array, {0, 1, 2, 3, 4});

    // The indexes refer to the array as already shifted: 0,1,2,3,4 becomes 1,2,3,4, then 1,2,3,
    // then 1,3.
    EXPECT_TRUE(array.RemoveAt(0));
    EXPECT_TRUE(array.RemoveAt(3));  // the last one
    EXPECT_TRUE(array.RemoveAt(1));
    EXPECT_EQ(Ids(array), (std::vector<int>{1, 3}));

    EXPECT_FALSE(array.RemoveAt(-1));
    // Index 2 equals the count: a slot exists there, but it is out of range.
    EXPECT_FALSE(array.RemoveAt(2));
    EXPECT_EQ(Ids(array), (std::vector<int>{1, 3}));
}

TEST_F(FastArrayTest, IndexOfFindsTheFirstMatch)
{
    TFastArray<Item, 2> array;
    AddAll(array, {5, 6, 7, 6});
    EXPECT_EQ(array.IndexOf(&items[5]), 0);
    EXPECT_EQ(array.IndexOf(&items[6]), 1);
    EXPECT_EQ(array.IndexOf(&items[7]), 2);
    EXPECT_EQ(array.IndexOf(&items[0]), -1);
    EXPECT_TRUE(array.Contains(&items[7]));
    EXPECT_FALSE(array.Contains(&items[0]));
}

TEST_F(FastArrayTest, GetOutOfRangeIsNull)
{
    TFastArray<Item, 2> array;
    AddAll(array, {1, 2, 3});  // capacity 4: slot 3 exists but holds nothing
    EXPECT_EQ(array.Get(-1), nullptr);
    EXPECT_EQ(array.Get(3), nullptr);
    EXPECT_EQ(array[3], nullptr);
}

TEST_F(FastArrayTest, ClearForgetsTheElementsAndKeepsTheCapacity)
{
    TFastArray<Item, 2> array;
    AddAll(array, {1, 2, 3});
    array.Clear();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetCapacity(), 4);
    // The old pointer must not be found again, even though its slot is kept.
    EXPECT_EQ(array.IndexOf(&items[1]), -1);

    AddAll(array, {7});
    EXPECT_EQ(Ids(array), (std::vector<int>{7}));
}

TEST_F(FastArrayTest, HoldsNullPointersLikeAnyOther)
{
    TFastArray<Item, 2> array;
    array.Add(nullptr);
    array.Add(&items[1]);
    EXPECT_EQ(array.GetCount(), 2);
    // Null is a real element here, so a null from Get does not by itself mean that the index was
    // out of range.
    EXPECT_EQ(array.IndexOf(nullptr), 0);
    EXPECT_TRUE(array.Remove(nullptr));
    EXPECT_EQ(array.Get(0), &items[1]);
}

// Reports its destruction through a flag owned by the test, which must outlive the object.
class CCounted : public CBase {
public:
    explicit CCounted(bool* destroyed) : m_Destroyed(destroyed) {}
    ~CCounted() override { *m_Destroyed = true; }

private:
    bool* m_Destroyed;
};

// Counting is left to the class that holds the array.
TEST(FastArrayReferences, TheArrayNeitherAddsNorReleasesReferences)
{
    bool destroyed = false;
    CCounted* object = new CCounted(&destroyed);
    {
        TFastArray<CCounted, 2> array;
        array.Add(object);
        array.Add(object);
        // The object was created with one reference; an array that counted would show 3 after two
        // adds.
        EXPECT_EQ(object->GetRefCount(), 1);
        // Only one of the two entries goes, so the array still holds the object when it is
        // destroyed at the end of the block.
        EXPECT_TRUE(array.Remove(object));
        EXPECT_EQ(object->GetRefCount(), 1);
    }
    EXPECT_FALSE(destroyed);
    // This gives up the creator's reference, the only one there ever was.
    object->Release();
    EXPECT_TRUE(destroyed);
}

} // namespace
