// The noiseless evaluations of the boards a search met last, so that a board met again is
// evaluated once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/eval.h"

namespace engine {

// Each iteration of the deepening orders its moves by evaluating boards that the iteration
// before evaluated as its leaves, and transpositions meet a board again within an iteration:
// about one evaluation in six of kovra-bench 5 is a repeat. A slot per hash keeps the newest
// board that fell into it. `Evaluate` gives what board::GetEvaluation gives, bit for bit, and
// draws the same noise, so the search walks the same tree with the cache as without it.
//
// A board is known by its hash together with what the evaluation reads besides the position
// the hash stands for: the move number, whether the last move gave check, and who has castled.
//
// A value depends on its key alone, so a table filled by one search serves the next as it is:
// the tables outlive their searches, and a search takes one that no other search holds instead
// of allocating and clearing a megabyte, which would cost every bullet move a fifth of a
// millisecond (ten under ThreadSanitizer).
class EvalCache {
public:
    EvalCache() : slots_(takeTable()) {}
    ~EvalCache() { giveBack(std::move(slots_)); }
    EvalCache(const EvalCache&) = delete;
    EvalCache& operator=(const EvalCache&) = delete;

    float Evaluate(const board::Board& brd) {
        Slot& slot = slots_[slotOf(brd)];
        const uint8_t context = contextOf(brd);
        if (slot.hash != brd.hash || slot.moveNumber != brd.moveNumber ||
            (slot.context & ~drawsNoise) != context) {
            const board::NoiselessEvaluation e = board::GetNoiselessEvaluation(brd);
            slot = Slot{brd.hash, e.value, brd.moveNumber,
                        uint8_t(context | (e.drawsNoise ? drawsNoise : 0))};
        }
        return board::AddNoise({slot.value, (slot.context & drawsNoise) != 0});
    }

    // Asks the processor to bring `brd`'s slot closer ahead of its Evaluate; changes nothing.
    void Prefetch(const board::Board& brd) const { __builtin_prefetch(&slots_[slotOf(brd)]); }

private:
    struct Slot {
        uint64_t hash;
        float value;
        uint16_t moveNumber;
        uint8_t context;  // the bits below; 0 in a slot never filled, which no board matches
    };
    static_assert(sizeof(Slot) == 16);
    // 1 MiB, fixed: at kovra-bench 5 a table of 2^14 slots finds 1.10 M of the 2.25 M repeats,
    // 2^16 1.45 M and 2^18 1.76 M, and in alternating timed runs 2^16 was the fastest of the
    // three (a larger table misses the processor's caches more often than it finds a board).
    static constexpr size_t slotCount = size_t(1) << 16;
    static constexpr uint8_t filled = 1, gaveCheck = 2, castledShift = 2, drawsNoise = 16;

    static size_t slotOf(const board::Board& brd) { return brd.hash & (slotCount - 1); }
    static uint8_t contextOf(const board::Board& brd) {
        const bool check = brd.lastMoveKind >= board::MOVETYPE_CHECK &&
                           brd.lastMoveKind <= board::MOVETYPE_CHECK_WITH_PROMOTION_AND_CAPTURE;
        return uint8_t(filled | (check ? gaveCheck : 0) | (brd.castlingDone << castledShift));
    }

    // The tables no search holds. Made on first use and never destroyed, so that a search that
    // ends while the program exits still has somewhere to put its table.
    struct Pool {
        std::mutex mutex;
        std::vector<std::unique_ptr<Slot[]>> free;
    };
    static Pool& pool() {
        static Pool* const p = new Pool;
        return *p;
    }
    static std::unique_ptr<Slot[]> takeTable() {
        Pool& p = pool();
        {
            const std::lock_guard<std::mutex> lock(p.mutex);
            if (!p.free.empty()) {
                std::unique_ptr<Slot[]> table = std::move(p.free.back());
                p.free.pop_back();
                return table;
            }
        }
        return std::unique_ptr<Slot[]>(new Slot[slotCount]());
    }
    static void giveBack(std::unique_ptr<Slot[]> table) {
        Pool& p = pool();
        const std::lock_guard<std::mutex> lock(p.mutex);
        p.free.push_back(std::move(table));
    }

    std::unique_ptr<Slot[]> slots_;
};

}  // namespace engine
