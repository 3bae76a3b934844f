// The caches' map: every stored key is found with its last value, across growth and
// up to its bound, after which it keeps what it holds and refuses new keys.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/search/hashmap.h"
#include "engine/search/search.h"

namespace {

using engine::HashMap;

// More than any of these tests stores: the bound plays no part.
constexpr size_t roomy = size_t{64} << 20;

TEST(HashMap, AgreesWithAReferenceMapThroughGrowthAndOverwrites) {
    HashMap<engine::tCacheVal> map(roomy);
    std::unordered_map<uint64_t, engine::tCacheVal> reference;
    std::mt19937_64 rng(7);
    // Random hashes, keys that differ only in low or high bits, and the zero key
    // that marks free slots inside the table.
    std::vector<uint64_t> keys = {0, 1, 2, 3, 1ULL << 63, (1ULL << 63) | 1, ~0ULL};
    for (int i = 0; i < 5000; ++i) keys.push_back(rng());
    for (uint64_t i = 0; i < 3000; ++i) keys.push_back(i << 40);
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < keys.size(); ++i) {
            const engine::tCacheVal v{float(i) + 0.5f * float(round), int32_t(i % 11)};
            map.Prefetch(keys[i]);  // the walk's habit: a prefetch before the store
            map.Put(keys[i], v);
            reference[keys[i]] = v;
        }
    }
    EXPECT_EQ(map.Size(), reference.size());
    for (const auto& [key, value] : reference) {
        const engine::tCacheVal* found = map.Find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(found->eval, value.eval) << key;
        EXPECT_EQ(found->subTreeDepth, value.subTreeDepth) << key;
    }
    for (int i = 0; i < 2000; ++i) {
        const uint64_t absent = rng();
        if (reference.count(absent) == 0) {
            EXPECT_EQ(map.Find(absent), nullptr) << absent;
        }
    }
}

TEST(HashMap, EmptyMapFindsNothingAndHoldsNoMemory) {
    HashMap<uint16_t> map(roomy);
    map.Prefetch(12345);  // no table yet: nothing to touch
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map.Find(12345), nullptr);
    EXPECT_EQ(map.Bytes(), 0u);
}

TEST(HashMap, EntriesStayCompact) {
    // The caches are the search's only growing memory: a slot holds the key and the
    // value and nothing else, and a table that has grown keeps 3/8 of its slots in use.
    HashMap<engine::tCacheVal> map(roomy);
    for (uint64_t i = 1; i <= 100000; ++i) map.Put(i * 0x9E3779B97F4A7C15ULL, {1.0f, 1});
    EXPECT_EQ(map.Bytes() / map.Capacity(), 16u);
    EXPECT_LE(map.Bytes(), 100000u * 16u * 8u / 3u);  // at least 3/8 of the slots in use
    HashMap<uint16_t> moves(roomy);
    moves.Put(5, 7);
    EXPECT_EQ(moves.Bytes() / moves.Capacity(), 10u);
}

bool same(uint16_t a, uint16_t b) { return a == b; }
bool same(const engine::tCacheVal& a, const engine::tCacheVal& b) {
    return a.eval == b.eval && a.subTreeDepth == b.subTreeDepth;
}

// Stores more keys 1, 2, 3... than the bound has room for, then checks that the map kept
// exactly the keys it took, with their values, within its bound.
template <typename V>
void fillPastTheBound(size_t bound, V (*valueOf)(uint64_t)) {
    HashMap<V> map(bound);
    uint64_t taken = 0;
    uint64_t refused = 0;
    for (uint64_t key = 1; key <= bound / 8 + 100; ++key) {
        if (map.Put(key, valueOf(key))) {
            ASSERT_EQ(refused, 0u) << "key " << key << " taken after a refusal";
            ++taken;
        } else {
            ++refused;
        }
    }
    EXPECT_GE(refused, 100u);
    EXPECT_EQ(map.Size(), taken);
    // The largest table and the one it replaced while growing fit in the bound together.
    EXPECT_LE(map.Bytes() + map.Bytes() / 2, bound);
    if (bound >= 4096) {
        EXPECT_GE(map.Bytes() * 4, bound) << "a bound this size should be put to use";
    }
    for (uint64_t key = 1; key <= taken + refused; ++key) {
        const V* found = map.Find(key);
        if (key <= taken) {
            ASSERT_NE(found, nullptr) << key;
            EXPECT_TRUE(same(*found, valueOf(key))) << key;
        } else {
            EXPECT_EQ(found, nullptr) << key;
        }
    }
    // A full map still updates what it holds, and still refuses what it does not.
    if (taken > 0) {
        EXPECT_TRUE(map.Put(taken, valueOf(taken + 1)));
        EXPECT_TRUE(same(*map.Find(taken), valueOf(taken + 1)));
    }
    EXPECT_FALSE(map.Put(taken + refused + 1, valueOf(1)));
    EXPECT_EQ(map.Size(), taken);
}

TEST(HashMap, FullMapKeepsItsEntriesAndRefusesNewKeys) {
    for (size_t bound :
         {size_t{0}, size_t{20}, size_t{100}, size_t{4096}, size_t{100000}, size_t{1} << 20}) {
        SCOPED_TRACE(testing::Message() << "bound " << bound << " bytes");
        {
            SCOPED_TRACE("values");
            fillPastTheBound<engine::tCacheVal>(bound, [](uint64_t key) {
                return engine::tCacheVal{float(key) * 0.5f, int32_t(key % 13)};
            });
        }
        {
            SCOPED_TRACE("moves");
            fillPastTheBound<uint16_t>(bound, [](uint64_t key) { return uint16_t(key * 7); });
        }
    }
}

}  // namespace
