#include "engine/neighbour/segment.h"

#include <utility>

namespace {

// A fraction of the walk with its error a*Y - b*X against the target X/Y.
struct TBound {
    int64_t Num;
    int64_t Den;
    int64_t Err;
};

} // namespace

int32_t SegmentWalk(int32_t& x, int32_t& y) {
    if (x < 2 || y < 2) return 0;
    const bool exchanged = x < y;
    if (exchanged) std::swap(x, y);
    // 64-bit errors keep large inputs free of overflow; for the page's inputs 32 bits would do.
    const int64_t bigX = x;
    const int64_t bigY = y;
    const int64_t q = bigX / bigY;
    TBound lower{q, 1, q * bigY - bigX};
    TBound upper{q + 1, 1, (q + 1) * bigY - bigX};
    int32_t mediants = 0;
    TBound m{};
    do {
        m = {lower.Num + upper.Num, lower.Den + upper.Den, lower.Err + upper.Err};
        ++mediants;
        (m.Err <= 0 ? lower : upper) = m;
    } while (m.Num < bigX || m.Den < bigY);
    x = static_cast<int32_t>(exchanged ? m.Den : m.Num);
    y = static_cast<int32_t>(exchanged ? m.Num : m.Den);
    return mediants;
}

void SegmentFit(int32_t& x, int32_t& y) {
    SegmentWalk(x, y);
}
