// Whole walks pinned to the bit: a faster walk must visit the same tree, in the same order, with
// the same cache traffic, and reach the same value and move.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "board/eval.h"
#include "board/movetext.h"
#include "engine/search/abwalk.h"
#include "engine/search/search.h"
#include "searchsupport.h"
#include "support/repin.h"

namespace {

constexpr uint64_t seed = 20250709;

// What one iteration left behind; the cache counters run on over the iterations.
struct Iteration {
    uint64_t nodes;
    uint32_t valueBits;
    const char* move;
    uint64_t hits;
    uint64_t misses;
};

struct WalkCase {
    const char* name;
    const char* fen;
    std::vector<std::string> moves;  // played before the root: its parent chain
    Iteration depth[3];              // base depths 2, 3 and 4
};

const WalkCase walkCases[] = {
    {"Black, a rook down, draws by going back: the position stands twice in the history",
     "4k3/8/8/8/8/8/8/R3K1N1 w - - 0 1",
     {"g1f3", "e8d8", "f3g1", "d8e8", "g1f3", "e8d8", "f3g1"},
     {{22, 0x00000000, "d8e8", 0, 27},
      {22, 0x00000000, "d8e8", 0, 57},
      {22, 0x00000000, "d8e8", 0, 108}}},
    {"White mates in two",
     "1Q1Q4/8/8/7p/2P4P/2K4k/8/8 w - - 1 63",
     {},
     {{1338, 0x4cb90348, "d8g8", 0, 1650},
      {6135, 0x4cb90348, "d8g8", 921, 8827},
      {12178, 0x4cb90348, "d8g8", 3399, 25119}}},
    {"Black mates in three",
     "1r4k1/2b2p2/2Q2q1p/3B4/R4p2/1P4PP/7K/8 b - - 0 33",
     {},
     {{172, 0xc2ff87c5, "f6c6", 0, 226},
      {1462, 0xc35e8c8b, "f4g3", 211, 1974},
      {1237, 0xc359af33, "f4g3", 390, 3968}}},
    {"middlegame",
     "3rr1k1/5pp1/bpq2n1p/p1p2N2/2Pp4/P2P4/1P1Q1PPP/RN2R1K1 b - - 1 20",
     {},
     {{145, 0xc30963e1, "e8e1", 0, 200},
      {1794, 0xc3061e1d, "e8e1", 28, 2336},
      {4458, 0xc20f958a, "a6b7", 62, 8075}}},
    {"middlegame whose ordering meets ties",
     "1k1r2b1/1pr5/1n3P2/p7/3p3p/3P3P/PP3PB1/2R1R1K1 w - - 0 33",
     {},
     {{611, 0xc3072fba, "c1c7", 0, 698},
      {1798, 0xc2f300c4, "c1a1", 130, 2731},
      {9109, 0xc3263c77, "c1c7", 641, 13318}}},
    {"promotions ahead",
     "8/1P4k1/8/8/8/8/5Kp1/8 w - - 0 60",
     {},
     {{165, 0x44378ebd, "b7b8q", 0, 229},
      {175, 0x4463fa86, "f2g2", 28, 482},
      {124, 0x4464386a, "f2g2", 90, 720}}},
};

// Move text as a string literal of the table.
std::string moveLiteral(std::string_view move) {
    std::string text(1, '"');
    text.append(move).push_back('"');
    return text;
}

// One iteration as a row of the table writes it.
std::string iterationText(uint64_t nodes, uint32_t bits, const std::string& move,
                          const engine::Search& search) {
    char text[128];
    std::snprintf(text, sizeof text, "{%llu, %s, \"%s\", %llu, %llu}",
                  static_cast<unsigned long long>(nodes), testsupport::Hex32(bits).c_str(),
                  move.c_str(), static_cast<unsigned long long>(search.tCacheHit),
                  static_cast<unsigned long long>(search.tCacheMiss));
    return text;
}

TEST(WalkBits, IterationsKeepTheirCountsValuesMovesAndCacheTraffic) {
    for (const WalkCase& c : walkCases) {
        SCOPED_TRACE(c.name);
        const searchtest::Game game(c.fen, c.moves);
        const board::Board& root = game.Current();
        engine::Search search;  // one search's caches over the iterations
        board::Seed(seed);
        std::string depths;  // what the row's iterations are now, in its syntax
        bool moved = false;
        for (int64_t baseDepth = 2; baseDepth <= 4; ++baseDepth) {
            SCOPED_TRACE(testing::Message() << "base depth " << baseDepth);
            const engine::WalkResult r = searchtest::WalkRoot(search, root, baseDepth);
            const uint16_t* best = search.bestMoveCache.Find(root.hash);
            const Iteration& want = c.depth[baseDepth - 2];
            const uint32_t bits = std::bit_cast<uint32_t>(r.value);
            const std::string move = board::MoveToString(r.move);
            EXPECT_EQ(r.cnt, want.nodes);
            EXPECT_EQ(bits, want.valueBits) << "value " << r.value;
            EXPECT_EQ(move, want.move);
            EXPECT_EQ(board::MoveToString(best != nullptr ? *best : board::NaMInt), move);
            EXPECT_EQ(search.tCacheHit, want.hits);
            EXPECT_EQ(search.tCacheMiss, want.misses);
            moved = moved || r.cnt != want.nodes || bits != want.valueBits || move != want.move ||
                    search.tCacheHit != want.hits || search.tCacheMiss != want.misses;
            depths += depths.empty() ? "{" : ", ";
            depths += iterationText(r.cnt, bits, move, search);
        }
        depths += "}";
        if (moved) testsupport::RepinField(__FILE__, c.name, 3, depths);
    }
}

// Deep enough (base depth 10 and more) that moves are ordered by material alone, so successors
// tie everywhere and the order of equal scores decides which tree is searched: equal scores keep
// the generator's order. The C++ library's unstable sort gave 517,493 nodes here with GCC's
// library, and equal scores in reverse order give 439,858.
struct DeepWalkCase {
    const char* name;
    const char* fen;
    int64_t lastBaseDepth;  // iterations from base depth 2 up to this one
    uint64_t nodes;         // summed over the iterations
    uint32_t valueBits;     // of the last iteration
    const char* move;
    uint64_t hits;
    uint64_t misses;
};

const DeepWalkCase deepWalkCases[] = {
    {"queen ending", "8/8/4k3/8/8/3K4/8/2Q5 w - - 0 60", 10, 458472, 0x4474efe5, "d3d4", 999429,
     893198},
};

TEST(WalkBits, DeepIterationsKeepTheTieOrder) {
    for (const DeepWalkCase& c : deepWalkCases) {
        SCOPED_TRACE(c.name);
        const searchtest::Game game(c.fen, {});
        const board::Board& root = game.Current();
        engine::Search search;
        board::Seed(seed);
        uint64_t nodes = 0;
        engine::WalkResult r{};
        for (int64_t baseDepth = 2; baseDepth <= c.lastBaseDepth; ++baseDepth) {
            r = searchtest::WalkRoot(search, root, baseDepth);
            nodes += r.cnt;
        }
        const uint16_t* best = search.bestMoveCache.Find(root.hash);
        const uint32_t bits = std::bit_cast<uint32_t>(r.value);
        const std::string move = board::MoveToString(r.move);
        EXPECT_EQ(nodes, c.nodes);
        EXPECT_EQ(bits, c.valueBits) << "value " << r.value;
        EXPECT_EQ(move, c.move);
        EXPECT_EQ(board::MoveToString(best != nullptr ? *best : board::NaMInt), move);
        EXPECT_EQ(search.tCacheHit, c.hits);
        EXPECT_EQ(search.tCacheMiss, c.misses);
        // The fields from the node count on: nodes, bits, move, hits, misses.
        const std::string fields[] = {std::to_string(nodes), testsupport::Hex32(bits),
                                      moveLiteral(move), std::to_string(search.tCacheHit),
                                      std::to_string(search.tCacheMiss)};
        const std::string pinned[] = {std::to_string(c.nodes), testsupport::Hex32(c.valueBits),
                                      moveLiteral(c.move), std::to_string(c.hits),
                                      std::to_string(c.misses)};
        for (int i = 0; i < 5; ++i)
            if (fields[i] != pinned[i]) testsupport::RepinField(__FILE__, c.name, 3 + i, fields[i]);
    }
}

}  // namespace
