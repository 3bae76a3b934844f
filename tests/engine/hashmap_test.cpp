// The caches' map: every stored key is found with its last value, across growth.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

#include "engine/hashmap.h"
#include "engine/search.h"

namespace {

using engine::HashMap;

TEST(HashMap, AgreesWithAReferenceMapThroughGrowthAndOverwrites) {
    HashMap<engine::tCacheVal> map;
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
    HashMap<uint16_t> map;
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map.Find(12345), nullptr);
    EXPECT_EQ(map.Bytes(), 0u);
}

TEST(HashMap, EntriesStayCompact) {
    // The caches are the search's only growing memory: a slot holds the key and the
    // value and nothing else, and a table that has grown keeps 3/8 of its slots in use.
    HashMap<engine::tCacheVal> map;
    for (uint64_t i = 1; i <= 100000; ++i) map.Put(i * 0x9E3779B97F4A7C15ULL, {1.0f, 1});
    EXPECT_EQ(map.Bytes() / map.Capacity(), 16u);
    EXPECT_LE(map.Bytes(), 100000u * 16u * 8u / 3u);  // at least 3/8 of the slots in use
    HashMap<uint16_t> moves;
    moves.Put(5, 7);
    EXPECT_EQ(moves.Bytes() / moves.Capacity(), 10u);
}

}  // namespace
