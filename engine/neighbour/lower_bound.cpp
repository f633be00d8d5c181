#include "engine/neighbour/lower_bound.h"

#include "engine/neighbour/optimizer.h"
#include "engine/neighbour/relaxation.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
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

// The weight of the pairs of the order as it stands (half its total): no bound passes it.
int64_t PairWeight(const TCompetition& c) {
    int64_t sum = 0;
    for (int32_t i = 0; i < c.NbPass; ++i)
        for (int32_t j = i + 1; j < c.NbPass && j - i <= c.Deep; ++j) {
            const int64_t same = (c.Passes[i].Jk == c.Passes[j].Jk ? 1 : 0) +
                                 (c.Passes[i].Cv == c.Passes[j].Cv ? 1 : 0);
            sum += same * c.Weight(j - i);
        }
    return sum;
}

// The groups of a relaxation and, for each rider (then each horse), the group it belongs to, -1
// for one with a single passage. By count, participants with as many passages are one group.
struct TGrouping {
    std::vector<TRelaxGroup> Groups;
    int32_t RiderGroups = 0; // the riders' groups come first
    std::vector<int32_t> Of; // riders first, then horses
    std::vector<TRelaxKind> Kinds;
    std::vector<int32_t> KindOf; // by passage
};

TGrouping Group(const TCompetition& c, TSpread& spread, bool byCount) {
    TGrouping g;
    const int64_t scale = TRelaxation::Scale(c.Deep);
    for (const TRole role : Roles) {
        const TParticipantTable& table = c.Table(role);
        const int32_t count = c.Count(role);
        std::vector<int32_t> byItsCount(static_cast<std::size_t>(c.NbPass) + 1, -1);
        for (int32_t p = 0; p < count; ++p) {
            const int32_t k = std::min(table[p].Count, c.NbPass);
            int32_t group = -1;
            if (k >= 2 && byCount && byItsCount[k] >= 0) {
                group = byItsCount[k];
                ++g.Groups[group].Members;
            } else if (k >= 2) {
                group = static_cast<int32_t>(g.Groups.size());
                g.Groups.push_back({k, 1, spread.Least(k, c.NbPass - 1) * scale});
                byItsCount[k] = group;
            }
            g.Of.push_back(group);
        }
        if (role == TRole::Rider) g.RiderGroups = static_cast<int32_t>(g.Groups.size());
    }
    for (int32_t i = 0; i < c.NbPass; ++i) {
        const int32_t rider = g.Of[c.Passes[i].Jk];
        const int32_t horse = g.Of[c.NbJk + c.Passes[i].Cv];
        const auto same = std::find_if(g.Kinds.begin(), g.Kinds.end(), [&](const TRelaxKind& k) {
            return k.Rider == rider && k.Horse == horse;
        });
        g.KindOf.push_back(static_cast<int32_t>(same - g.Kinds.begin()));
        if (same == g.Kinds.end())
            g.Kinds.push_back({rider, horse, 1});
        else
            ++same->Supply;
    }
    return g;
}

// The counting argument across the participants of a part (riders, or horses) with repeats: the
// first and last passages of M of them are 2M different places, so their spans, from first to
// last, add up to at most M (N - M); and each of them weighs at least the share it would have alone
// within its span. The least sum under that budget is found by handing out units of span one by
// one where they take the most weight off: taking the largest gains regardless of their order
// can only lower the result, so it stays a bound even where the shares are not convex.
struct TSpans {
    int64_t Weight = 0; // the bound of the part's pair weight
    int64_t Gain = 0;   // what the first unit of span left out would still take off; 0 if none
    int64_t Many = 0;   // M
};

TSpans SpanBound(const TCompetition& c, TSpread& spread, TRole role) {
    const TParticipantTable& table = c.Table(role);
    const int32_t count = c.Count(role);
    const int32_t n = c.NbPass;
    std::vector<int32_t> members(static_cast<std::size_t>(n) + 1, 0);
    TSpans spans;
    int64_t budget = 0;
    for (int32_t p = 0; p < count; ++p)
        if (table[p].Count >= 2) {
            ++members[std::min(table[p].Count, n)];
            ++spans.Many;
            budget -= std::min(table[p].Count, n) - 1;
        }
    budget += spans.Many * (n - spans.Many);
    std::vector<std::pair<int64_t, int64_t>> gains; // gain of one more unit of span, how many times
    for (int32_t k = 2; k <= n; ++k) {
        if (members[k] == 0) continue;
        int64_t before = spread.Least(k, k - 1);
        spans.Weight += members[k] * before;
        for (int32_t span = k; span < n; ++span) {
            const int64_t after = spread.Least(k, span);
            if (before > after) gains.emplace_back(before - after, members[k]);
            before = after;
        }
    }
    std::sort(gains.begin(), gains.end(), std::greater<>());
    for (const auto& [gain, times] : gains) {
        const int64_t taken = std::min(times, budget);
        spans.Weight -= taken * gain;
        budget -= taken;
        if (taken < times) {
            spans.Gain = gain;
            break;
        }
    }
    return spans;
}

// The prices of the places that make the relaxation say what the spans say: a line costs the
// gain of a unit of span for each line it lies beyond the M first or before the M last, the
// places the firsts and lasts would take; so a participant pays for the span it takes from the
// others. Riders' groups come first in the grouping.
std::vector<double> SpanPrices(const TGrouping& grouping, int32_t nbPass, int32_t deep,
                               const TSpans& riders, const TSpans& horses) {
    const auto n = static_cast<std::size_t>(nbPass);
    const double unit = static_cast<double>(TRelaxation::Scale(deep));
    std::vector<double> prices(grouping.Groups.size() * n, 0.0);
    for (std::size_t g = 0; g < grouping.Groups.size(); ++g) {
        const TSpans& part = static_cast<int32_t>(g) < grouping.RiderGroups ? riders : horses;
        for (int32_t y = 0; y < nbPass; ++y) {
            const int64_t beyond =
                std::max<int64_t>({0, part.Many - 1 - y, y - (nbPass - part.Many)});
            prices[g * n + static_cast<std::size_t>(y)] =
                static_cast<double>(part.Gain) * unit * static_cast<double>(beyond);
        }
    }
    return prices;
}

// Work budgets of the two relaxations (TRelaxation::StepWork): together a few hundredths of a
// second. The finer one starts from the coarser's prices and needs some steps to gain on it.
constexpr int64_t ByCountWork = 3'000'000;
constexpr int64_t ByParticipantWork = 9'000'000;
constexpr int64_t ByParticipantSteps = 100;

// What the order of c, or the greedy's order from it, weighs: the least of the two. The steps of
// the relaxation aim at it, and a bound that reaches it is the most there is.
int64_t Known(const TCompetition& c) {
    auto greedy = std::make_unique<TCompetition>(c);
    TQuietHost host(*greedy);
    Optimize(*greedy, host, false);
    return std::min(PairWeight(c), PairWeight(*greedy));
}

// The relaxation's bound of the pair weight, in whole units: first for groups of participants
// with the same count, which is cheap, then participant by participant where the order is small
// enough, from the prices the groups ended with.
int64_t Relaxed(const TCompetition& c, TSpread& spread, const TGrouping& coarse, int64_t known,
                const TSpans& riders, const TSpans& horses) {
    const int64_t scale = TRelaxation::Scale(c.Deep);
    known *= scale;
    TRelaxation byCount(c.NbPass, c.Deep, coarse.Groups, coarse.Kinds);
    byCount.StartAt(SpanPrices(coarse, c.NbPass, c.Deep, riders, horses));
    int64_t best = byCount.Run(known, ByCountWork);
    if (best <= known - scale) {
        const TGrouping fine = Group(c, spread, false);
        TRelaxation byParticipant(c.NbPass, c.Deep, fine.Groups, fine.Kinds);
        if (byParticipant.StepWork() * ByParticipantSteps <= ByParticipantWork) {
            std::vector<int32_t> groupOf(fine.Groups.size());
            for (std::size_t p = 0; p < fine.Of.size(); ++p)
                if (fine.Of[p] >= 0) groupOf[fine.Of[p]] = coarse.Of[p];
            std::vector<int32_t> kindOf(fine.Kinds.size());
            for (int32_t i = 0; i < c.NbPass; ++i)
                kindOf[fine.KindOf[i]] = coarse.KindOf[i];
            byParticipant.StartFrom(byCount, groupOf, kindOf);
            best = std::max(best, byParticipant.Run(known, ByParticipantWork));
        }
    }
    // The weight of every order is a whole number of units.
    return (best + scale - 1) / scale;
}

} // namespace

int64_t ParticipantLowerBound(int32_t count, int32_t nbPass, int32_t deep) {
    if (count < 2 || nbPass < count) return 0;
    return 2 * TSpread(nbPass, deep).Least(count, nbPass - 1);
}

int64_t LowerBound(const TCompetition& c) {
    if (c.NbPass < 2) return 0;
    TSpread spread(c.NbPass, c.Deep);
    const TGrouping coarse = Group(c, spread, true);
    if (coarse.Groups.empty()) return 0;
    const int64_t known = Known(c);
    const TSpans riders = SpanBound(c, spread, TRole::Rider);
    const TSpans horses = SpanBound(c, spread, TRole::Horse);
    int64_t best = riders.Weight + horses.Weight;
    if (best < known) best = std::max(best, Relaxed(c, spread, coarse, known, riders, horses));
    return 2 * best;
}
