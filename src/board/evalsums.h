// The sums the evaluation's positional terms go through: each term is written once and added
// through one of these policies. Only the board folder and its tests include this.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace board {

// The positional terms are all whole numbers or halves, counted in halves (int) so that they add
// up exactly in any order; only the shield term is fractional. A constant that is not a multiple
// of one half would lose its fraction here, so it does not compile.
consteval int halves(float value) {
    const float twice = value * 2;
    if (twice != float(int(twice))) throw "a positional term must be a multiple of 0.5";
    return int(twice);
}
static_assert(halves(7.5f) == 15 && halves(-1.5f) == -3 && halves(0) == 0);

// Where the terms of one piece go. The piece scan adds them in halves while the running sum is
// whole or half (any order gives the same sum); once the shield term has made it fractional, every
// later term must be added to the float in scan order, as one addition each, to round alike.
struct ExactSum {
    int sum = 0;
    void add(int h) { sum += h; }
    void addTimes(int h, int n) { sum += h * n; }
};
// The extent of a running sum, to tell whether any addition rounds: what its terms add up and
// down. No initial values, so that a table of them costs nothing until filled.
struct TermSpan {
    int up, down;
    int sum() const { return up - down; }
    void add(int h) { addTimes(h, 1); }
    void addTimes(int h, int n) { (h > 0 ? up : down) += (h > 0 ? h : -h) * n; }
};
// The plain sum: every term added to the float as the scan meets it, one addition each.
struct OrderedSum {
    float val;
    void add(int h) { val += float(h) * 0.5f; }
    void addTimes(int h, int n) {
        for (int i = 0; i < n; ++i) add(h);
    }
};

// The largest magnitude below which every sum of `x` and half-integers is exact: such sums are
// multiples of the smaller of x's lowest set bit and one half, and a float holds 24 bits of them.
inline float exactBelow(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);  // std::bit_cast is missing in the browser build
    bits &= 0x7fffffff;
    if (bits == 0) return 0x1p23f;
    const int biased = int(bits >> 23);
    const uint32_t mantissa = (bits & 0x7fffff) | (biased != 0 ? 0x800000 : 0);
    const int lowestBit = std::countr_zero(mantissa) + std::max(biased, 1) - 150;
    const uint32_t limit = uint32_t(std::min(lowestBit, -1) + 24 + 127) << 23;
    float result;
    std::memcpy(&result, &limit, sizeof result);
    return result;
}

}  // namespace board
