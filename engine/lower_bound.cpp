#include "engine/lower_bound.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// More nodes than any participant of a real class needs; past it a subtree keeps the bound that
// would have pruned it, which is still a valid, if weaker, lower bound.
constexpr int64_t NodeBudget = int64_t{1} << 17;

// The least sum of pair weights of m points among positions 0 .. span, by branch and bound over
// the gaps between consecutive points. Some best placement has its first point at 0, its last at
// span (shifting left or stretching the last gap never adds weight) and every gap equal to
// q = span / (m - 1) or q + 1: moving one unit from a gap of q + 2 or more to a smaller one always
// lowers the sum, because the weight more than halves per step of distance. So each gap is a
// choice between two values, with the number of wide ones fixed.
class TSpread {
  public:
    TSpread(int32_t nbPass, int32_t deep)
        : Size(nbPass + 1), Deep(deep), Weight(static_cast<std::size_t>(nbPass) + 1, 0),
          Memo(static_cast<std::size_t>(Size) * static_cast<std::size_t>(Size), -1) {
        for (int32_t d = 1; d <= std::min(deep, nbPass); ++d)
            Weight[d] = WeightOf(deep, d);
    }

    int64_t Least(int32_t m, int32_t span) {
        if (m <= 1 || int64_t{m - 1} * (Deep + 1) <= span) return 0;
        int64_t& memo = Memo[static_cast<std::size_t>(m) * static_cast<std::size_t>(Size) + span];
        if (memo < 0) {
            TFrame f{m, span, std::vector<int32_t>(static_cast<std::size_t>(m), 0), 0,
                     std::numeric_limits<int64_t>::max()};
            f.Best = Even(f);
            Place(f, 1, 0);
            memo = std::min(f.Best, f.Cut);
        }
        return memo;
    }

  private:
    struct TFrame {
        int32_t M;
        int32_t Span;
        std::vector<int32_t> Pos;
        int64_t Best; // least total of a complete placement found so far
        int64_t Cut;  // least bound of the subtrees left unexplored for lack of budget
    };

    // Weight the point i placed at x adds with the points before it.
    int64_t Added(const TFrame& f, int32_t i, int32_t x) const {
        int64_t add = 0;
        for (int32_t j = i - 1; j >= 0 && x - f.Pos[j] <= Deep; --j)
            add += Weight[x - f.Pos[j]];
        return add;
    }

    // Evenly spread points: the first incumbent, usually the optimum already.
    int64_t Even(TFrame& f) const {
        int64_t total = 0;
        for (int32_t i = 0; i < f.M; ++i) {
            f.Pos[i] = static_cast<int32_t>(int64_t{i} * f.Span / (f.M - 1));
            total += Added(f, i, f.Pos[i]);
        }
        return total;
    }

    void Place(TFrame& f, int32_t i, int64_t partial) {
        const int32_t prev = f.Pos[i - 1];
        if (i == f.M - 1) {
            f.Best = std::min(f.Best, partial + Added(f, i, f.Span));
            return;
        }
        const int32_t gaps = f.M - i; // gaps still to choose, this point's included
        const int32_t q = f.Span / (f.M - 1);
        const int32_t wide = f.Span - prev - q * gaps; // how many of them must be q + 1
        // Keep the proportion of wide gaps even along the way: that order finds the best first.
        const bool wideFirst = 2 * wide >= gaps;
        for (const bool w : {wideFirst, !wideFirst}) {
            if (w ? wide > 0 : wide < gaps) Try(f, i, prev + q + (w ? 1 : 0), partial);
        }
    }

    void Try(TFrame& f, int32_t i, int32_t x, int64_t partial) {
        const int64_t add = Added(f, i, x);
        const int64_t bound = partial + add + Least(f.M - i, f.Span - x);
        if (bound >= f.Best) return;
        if (++Nodes > NodeBudget) {
            f.Cut = std::min(f.Cut, bound);
            return;
        }
        f.Pos[i] = x;
        Place(f, i + 1, partial + add);
    }

    int32_t Size;
    int32_t Deep;
    int64_t Nodes = 0;
    std::vector<int64_t> Weight;
    std::vector<int64_t> Memo; // by (points, span); -1 while unknown
};

} // namespace

int64_t ParticipantLowerBound(int32_t count, int32_t nbPass, int32_t deep) {
    if (count < 2 || nbPass < count) return 0;
    return 2 * TSpread(nbPass, deep).Least(count, nbPass - 1);
}

int64_t LowerBound(const TCompetition& c) {
    if (c.NbPass < 2) return 0;
    TSpread spread(c.NbPass, c.Deep);
    int64_t total = 0;
    for (int32_t r = 0; r < c.NbJk; ++r)
        total += 2 * spread.Least(c.Jks[r].Count, c.NbPass - 1);
    for (int32_t h = 0; h < c.NbCv; ++h)
        total += 2 * spread.Least(c.Cvs[h].Count, c.NbPass - 1);
    return total;
}
