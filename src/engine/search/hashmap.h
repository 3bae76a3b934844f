// A compact map from 64-bit position hashes to small values, for the search caches.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace engine {

// The tables are large and probed at random, so with small pages nearly every probe also misses
// the address translation cache. Where the system offers huge pages on request, a table asks for
// them before its first write; elsewhere, or when refused, it keeps the small ones.
inline void adviseHugePages([[maybe_unused]] void* start, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t page = 4096;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

// Open addressing with linear probing over two flat arrays (keys, values), so an
// entry costs the key plus the value and nothing else: no nodes, no per-entry
// allocation. The caches are the search's only growing memory, so this layout is
// what decides how long a search can run before memory becomes a concern.
// Entries are never removed; a store for a present key overwrites its value.
//
// A map is built with a bound on its memory. The table doubles as it fills, and while
// it grows the old table lives until its entries have moved, so the largest table
// allowed is the one that fits in the bound together with its predecessor. Once that
// table is as full as it may get, the map keeps what it holds and refuses new keys:
// which keys it holds depends only on the order of the stores, never on timing.
template <typename V>
class HashMap {
public:
    explicit HashMap(size_t maxBytes) : maxCapacity_(capacityWithin(maxBytes)) {}
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;
    HashMap(HashMap&&) noexcept = default;
    HashMap& operator=(HashMap&&) noexcept = default;

    // The value stored for `key`, or nullptr. The pointer is valid until the next Put.
    const V* Find(uint64_t key) const {
        if (key == emptyKey) return hasEmptyKey_ ? &emptyKeyValue_ : nullptr;
        if (capacity_ == 0) return nullptr;
        const size_t i = probe(key);
        return keys_[i] == key ? &values_[i] : nullptr;
    }

    // Stores `value` for `key`. Returns false, and changes nothing, when the key is new
    // and the map is full within its bound; a present key is always updated.
    bool Put(uint64_t key, const V& value) {
        // The key that marks a free slot is a legal hash too; it lives beside the table.
        if (key == emptyKey) {
            if (!hasEmptyKey_) ++size_;
            hasEmptyKey_ = true;
            emptyKeyValue_ = value;
            return true;
        }
        if (full() && capacity_ < maxCapacity_) grow();
        if (capacity_ == 0) return false;  // a bound too small for any table
        const size_t i = probe(key);
        if (keys_[i] == emptyKey) {
            if (full()) return false;
            keys_[i] = key;
            ++size_;
        }
        values_[i] = value;
        return true;
    }

    // Asks the processor to bring the slot where a Find of `key` starts closer to it; changes
    // nothing a Find or Put sees. Only the key's line: every Find reads it, while the value is
    // read only when the key is there (a few probes in a hundred in the search) and written by a
    // Put that comes after the subtree's search, where a store does not hold the processor up.
    void Prefetch(uint64_t key) const {
        if (capacity_ != 0) __builtin_prefetch(&keys_[slotOf(key)]);
    }

    size_t Size() const { return size_; }
    size_t Capacity() const { return capacity_; }
    // Bytes held by the table itself, for reports.
    size_t Bytes() const { return capacity_ * slotBytes; }

private:
    static constexpr uint64_t emptyKey = 0;
    static constexpr size_t slotBytes = sizeof(uint64_t) + sizeof(V);
    static constexpr size_t initialCapacity = 1024;
    // Linear probing stays short below three quarters full, and a probe always ends
    // at a free slot.
    static constexpr size_t maxLoadNum = 3;
    static constexpr size_t maxLoadDen = 4;

    // The largest power-of-two table that fits in `maxBytes` beside its predecessor of
    // half its size: 1.5 times its own bytes. A table needs two slots to hold anything.
    static size_t capacityWithin(size_t maxBytes) {
        const size_t slots = maxBytes / slotBytes * 2 / 3;
        return slots < 2 ? 0 : std::bit_floor(slots);
    }

    // Whether one more key would load the table past its limit.
    bool full() const { return (size_ + 1) * maxLoadDen > capacity_ * maxLoadNum; }

    // The slot that holds `key`, or the free slot where it would go.
    size_t probe(uint64_t key) const {
        size_t i = slotOf(key);
        while (keys_[i] != key && keys_[i] != emptyKey) i = (i + 1) & (capacity_ - 1);
        return i;
    }

    // Position hashes are already well mixed, but a multiplicative step spreads
    // keys that differ only in their low bits (tests, hand-made hashes) as well.
    size_t slotOf(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ULL) >> shift_); }

    void grow() {
        const size_t newCapacity =
            capacity_ == 0 ? std::min(initialCapacity, maxCapacity_) : capacity_ * 2;
        auto oldKeys = std::move(keys_);
        auto oldValues = std::move(values_);
        const size_t oldCapacity = capacity_;
        // Both left unset at first (no make_unique_for_overwrite in the browser build's C++
        // library), so that no page is touched before the advice; then every key slot is freed.
        // A slot's value is written whenever its key is.
        keys_ = std::unique_ptr<uint64_t[]>(new uint64_t[newCapacity]);
        values_ = std::unique_ptr<V[]>(new V[newCapacity]);
        adviseHugePages(keys_.get(), newCapacity * sizeof(uint64_t));
        adviseHugePages(values_.get(), newCapacity * sizeof(V));
        std::fill_n(keys_.get(), newCapacity, emptyKey);
        capacity_ = newCapacity;
        shift_ = 64 - std::countr_zero(newCapacity);
        for (size_t j = 0; j < oldCapacity; ++j) {
            if (oldKeys[j] == emptyKey) continue;
            size_t i = slotOf(oldKeys[j]);
            while (keys_[i] != emptyKey) i = (i + 1) & (capacity_ - 1);
            keys_[i] = oldKeys[j];
            values_[i] = oldValues[j];
        }
    }

    size_t maxCapacity_;
    std::unique_ptr<uint64_t[]> keys_;
    std::unique_ptr<V[]> values_;
    size_t capacity_ = 0;
    size_t size_ = 0;
    int shift_ = 64;
    bool hasEmptyKey_ = false;
    V emptyKeyValue_{};
};

}  // namespace engine
