/*
 * Exercises four small containers: an object store with stable addresses, a growing name index, a
 * fixed name table and a list with inline room. Each test pushes its container past the easy case,
 * then checks what callers rely on, such as pointers that stay valid or copies that share nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Containers.h"

using namespace platform;

namespace {
// Records its destruction, to show the order a store frees in.
struct Tracked {
    // Null except while the store test runs, so destructions elsewhere are not recorded.
    static inline std::vector<int>* destroyed = nullptr;
    int id = -1;
    ~Tracked() {
        if (destroyed) destroyed->push_back(id);
    }
};
}  // namespace

TEST(BlockStoreTest, ObjectsKeepTheirPlaceAcrossBlocksAndDieInReverseOrder) {
    std::vector<int> destroyed;
    // The store must die inside the inner scope, while this pointer is still set, or its
    // destructions would go unrecorded.
    Tracked::destroyed = &destroyed;
    {
        BlockStore<Tracked, 4> store;
        std::vector<Tracked*> made;
        for (int i = 0; i < 10; ++i) {
            made.push_back(store.Make());
            made.back()->id = i;
        }
        // The first objects did not move when later blocks were added.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(made[i]->id, i);
    }
    Tracked::destroyed = nullptr;
    EXPECT_EQ(destroyed, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(NameIndexTest, FindsEveryNameAfterGrowingAndRefusesATakenOne) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("asset_" + std::to_string(i));
    std::vector<int> values(names.size());
    NameIndex<int> index;
    // Names and values are complete before the first insert, so neither vector reallocates while
    // the index is in use.
    for (size_t i = 0; i < names.size(); ++i) ASSERT_TRUE(index.Insert(names[i], &values[i]));
    // The refusal must also leave the old entry alone: the loop below still expects the seventh
    // name to lead to its first value.
    EXPECT_FALSE(index.Insert(names[7], &values[0]));
    EXPECT_EQ(index.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(index.Find(names[i]), &values[i]) << names[i];
    // A common prefix and a longer name must both miss.
    EXPECT_EQ(index.Find("asset_"), nullptr);
    EXPECT_EQ(index.Find("asset_2000"), nullptr);
    EXPECT_EQ(NameIndex<int>().Find("anything"), nullptr);
}

TEST(FixedNameTableTest, PositionsOfExactNamesOnly) {
    static constexpr std::string_view kNames[] = {"Velmora", "Vanessa", "Dimitriy", "", "Author"};
    const FixedNameTable table(kNames);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(table.Find(kNames[i]), i) << kNames[i];
    // The misses differ by case, a trailing space, a missing ending and an extra letter.
    for (std::string_view miss : {"velmora", "Velmora ", "Vanes", "Authors"}) EXPECT_EQ(table.Find(miss), -1) << miss;
}

TEST(SmallListTest, GrowsPastItsInlineRoomAndCopiesAreIndependent) {
    SmallList<int, 2> list;
    for (int i = 0; i < 5; ++i) list.push_back(i * 10);
    ASSERT_EQ(list.size(), 5u);
    SmallList<int, 2> copy = list;
    // Reusing the original after the copy would overwrite the copy's elements if the two shared
    // storage.
    list.clear();
    list.push_back(7);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], 7);
    ASSERT_EQ(copy.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(copy[i], i * 10);
    // Assigns a shorter list over a longer one, so the old five elements must not linger.
    copy = list;
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0], 7);
}
