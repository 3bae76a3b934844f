// The sums the evaluation's positional terms go through: each term is written once and added
// through one of these policies. Only the board folder and its tests include this.
#pragma once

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
// The plain sum: every term added to the float as the scan meets it, one addition each.
struct OrderedSum {
    float val;
    void add(int h) { val += float(h) * 0.5f; }
    void addTimes(int h, int n) {
        for (int i = 0; i < n; ++i) add(h);
    }
};

}  // namespace board
