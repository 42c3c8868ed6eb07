// The server's open-addressing map, against std::map over a long run of
// random insertions, lookups and erasures: growth and the closing of gaps
// must never lose or mix up a key.
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "vonex/internal.h"

namespace
{

TEST(PointerMap, AgreesWithAnOrderedMapThroughGrowthAndErasures)
{
    // Keys from one array, so that neighbouring addresses crowd the table.
    std::vector<int> storage(3000);
    CVnxPointerMap<int, int> map;
    std::map<const int*, int> expected;
    std::mt19937 random(7);
    for (int step = 0; step < 200000; step++)
    {
        const int* pKey = &storage[random() % storage.size()];
        int* pValue = map.Find(pKey);
        auto iExpected = expected.find(pKey);
        ASSERT_EQ(pValue != nullptr, iExpected != expected.end()) << "step " << step;
        if (pValue)
        {
            ASSERT_EQ(*pValue, iExpected->second) << "step " << step;
        }
        if (random() % 3 == 0 && pValue)
        {
            map.Erase(pKey);
            expected.erase(iExpected);
        }
        else
        {
            std::pair<int*, bool> inserted = map.Insert(pKey);
            ASSERT_EQ(inserted.second, !pValue) << "step " << step;
            *inserted.first = step;
            expected[pKey] = step;
        }
    }
    for (const auto& entry : expected)
        ASSERT_EQ(*map.Find(entry.first), entry.second);
}

TEST(PointerMap, ReserveKeepsTheKeysItMoves)
{
    // Room made at once for many keys, on a table that holds some already
    // and again on a larger one: every key stays findable, and none is
    // found that was never inserted.
    std::vector<int> storage(4000);
    CVnxPointerMap<int, int> map;
    for (int i = 0; i < 100; i++)
        *map.Insert(&storage[i]).first = i;
    for (size_t room : {2000u, 100u, 3000u})
    {
        map.Reserve(room);
        for (int i = 0; i < (int)map.Size(); i++)
        {
            const int* pValue = map.Find(&storage[i]);
            ASSERT_TRUE(pValue) << "room " << room << ", key " << i;
            ASSERT_EQ(*pValue, i);
        }
        ASSERT_EQ(map.Find(&storage[3999]), nullptr);
        int held = (int)map.Size();
        for (int i = held; i < held + 900; i++)
            *map.Insert(&storage[i]).first = i;
    }
}

} // namespace
