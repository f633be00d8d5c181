#include "engine/neighbour/relaxation.h"

#include "engine/model/competition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace {

constexpr int64_t Unreachable = std::numeric_limits<int64_t>::max() / 4;
// Prices beyond this could only matter for weights far above the largest one (2^48); the cap
// keeps every sum within 64 bits.
constexpr double MaxPrice = 0x1.0p50;
constexpr int64_t MaxRounds = 1500;
// Steps in a row without a better sum before the step is halved, and the shortest step.
constexpr int32_t Patience = 40;
constexpr double MinTheta = 1e-3;
// How much of a direction that turns back is kept in the next one.
constexpr double Deflection = 1.5;

} // namespace

int64_t TRelaxation::Scale(int32_t deep) {
    return int64_t{1} << (MaxDeep - std::clamp(deep, MinDeep, MaxDeep));
}

TRelaxation::TRelaxation(int32_t nbPass, int32_t deep, std::vector<TRelaxGroup> groups,
                         std::vector<TRelaxKind> kinds)
    : N(static_cast<std::size_t>(std::max(nbPass, 1))),
      Deep(std::clamp(deep, 0, std::max(0, nbPass - 1))), Unit(Scale(deep)),
      Groups(std::move(groups)), Kinds(std::move(kinds)), Gap(N, 0) {
    for (int32_t d = 1; d <= Deep; ++d)
        Gap[d] = WeightOf(deep, d) * Unit;
    const std::size_t prices = Groups.size() * N + Kinds.size();
    Prices.assign(prices, 0.0);
    Price.assign(prices, 0);
    BestPrices = Prices;
    Slope.assign(prices, 0.0);
    Direction.assign(prices, 0.0);
    int32_t most = 1;
    for (const TRelaxGroup& g : Groups) {
        most = std::max(most, g.Count);
        BestValue += g.Members * g.Alone; // the sum at zero prices is at least this
    }
    Table.resize(static_cast<std::size_t>(most) * N);
    From.resize(Table.size());
}

int64_t TRelaxation::StepWork() const {
    int64_t log = 1;
    while ((std::size_t{1} << log) < N)
        ++log;
    auto work = static_cast<int64_t>(N * (Kinds.size() + Groups.size()));
    for (const TRelaxGroup& g : Groups)
        work += g.Count * static_cast<int64_t>(N) * (log + 1);
    return work;
}

void TRelaxation::StartAt(const std::vector<double>& places) {
    std::copy_n(places.begin(), std::min(places.size(), Groups.size() * N), Prices.begin());
    for (std::size_t i = 0; i < Prices.size(); ++i) {
        Prices[i] = std::clamp(Prices[i], -MaxPrice, MaxPrice);
        Price[i] = std::llround(Prices[i]);
    }
    BestPrices = Prices;
    BestValue = std::max(BestValue, Evaluate());
}

void TRelaxation::StartFrom(const TRelaxation& coarse, const std::vector<int32_t>& groupOf,
                            const std::vector<int32_t>& kindOf) {
    for (std::size_t g = 0; g < Groups.size(); ++g)
        std::copy_n(&coarse.BestPrices[static_cast<std::size_t>(groupOf[g]) * N], N,
                    &Prices[g * N]);
    for (std::size_t k = 0; k < Kinds.size(); ++k)
        Prices[KindAt(k)] = coarse.BestPrices[coarse.KindAt(static_cast<std::size_t>(kindOf[k]))];
    for (std::size_t i = 0; i < Prices.size(); ++i)
        Price[i] = std::llround(Prices[i]);
    BestPrices = Prices;
    BestValue = std::max(BestValue, Evaluate());
}

int64_t TRelaxation::Run(int64_t known, int64_t work) {
    const int64_t rounds = std::min(MaxRounds, work / std::max<int64_t>(StepWork(), 1));
    // Polyak's step, aimed at what a known order weighs, halved when Patience steps in a row
    // find no better sum. A direction that turns back against the one before is deflected by it
    // (Camerini, Fratta and Maffioli): the steps then zigzag far less.
    double theta = 1.0;
    int32_t stall = 0;
    for (int64_t round = 0; round < rounds; ++round) {
        const int64_t value = Evaluate();
        if (value > BestValue) {
            BestValue = value;
            BestPrices = Prices;
            stall = 0;
        } else if (++stall >= Patience) {
            theta /= 2;
            stall = 0;
            if (theta < MinTheta) break;
        }
        // Every order weighs a whole number of units: a sum within one unit of an order's
        // weight is the most any bound can say.
        if (BestValue > known - Unit) break;
        double slope = 0;
        double along = 0;
        double before = 0;
        for (std::size_t i = 0; i < Slope.size(); ++i) {
            slope += Slope[i] * Slope[i];
            along += Slope[i] * Direction[i];
            before += Direction[i] * Direction[i];
        }
        // The groups stand exactly where the kinds chosen by the places put them: no prices
        // do better.
        if (slope == 0) break;
        const double deflect = along < 0 ? -Deflection * along / before : 0.0;
        double norm = 0;
        for (std::size_t i = 0; i < Slope.size(); ++i) {
            Direction[i] = Slope[i] + deflect * Direction[i];
            norm += Direction[i] * Direction[i];
        }
        if (norm == 0) break;
        Step(theta * (static_cast<double>(known) - static_cast<double>(value)) / norm);
    }
    return BestValue;
}

void TRelaxation::Step(double size) {
    for (std::size_t i = 0; i < Prices.size(); ++i) {
        Prices[i] = std::clamp(Prices[i] + size * Direction[i], -MaxPrice, MaxPrice);
        Price[i] = std::llround(Prices[i]);
    }
}

// The sum at the current whole prices, exact; Slope gets its subgradient.
int64_t TRelaxation::Evaluate() {
    int64_t value = 0;
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
        value += Kinds[k].Supply * Price[KindAt(k)];
        Slope[KindAt(k)] = Kinds[k].Supply;
    }
    for (std::size_t g = 0; g < Groups.size(); ++g) {
        const auto group = static_cast<int32_t>(g);
        const int64_t path = Path(group);
        const int64_t alone = Groups[g].Alone + Cheapest(group);
        value += Groups[g].Members * std::max(path, alone);
        double* slope = &Slope[g * N];
        std::fill(slope, slope + N, 0.0);
        for (const int32_t y : alone > path ? Cheap : Chosen)
            slope[y] = Groups[g].Members;
    }
    for (std::size_t y = 0; y < N; ++y) {
        int64_t least = Unreachable;
        std::size_t best = 0;
        for (std::size_t k = 0; k < Kinds.size(); ++k) {
            const TRelaxKind& kind = Kinds[k];
            int64_t v = -Price[KindAt(k)];
            if (kind.Rider >= 0) v -= Price[static_cast<std::size_t>(kind.Rider) * N + y];
            if (kind.Horse >= 0) v -= Price[static_cast<std::size_t>(kind.Horse) * N + y];
            if (v < least) {
                least = v;
                best = k;
            }
        }
        value += least;
        Slope[KindAt(best)] -= 1;
        if (Kinds[best].Rider >= 0) Slope[static_cast<std::size_t>(Kinds[best].Rider) * N + y] -= 1;
        if (Kinds[best].Horse >= 0) Slope[static_cast<std::size_t>(Kinds[best].Horse) * N + y] -= 1;
    }
    return value;
}

// The cheapest placement of a member of group g at its prices, weighed by consecutive pairs
// only (the others weigh nothing less): a shortest path, one row per passage. Its places go to
// Chosen.
int64_t TRelaxation::Path(int32_t g) {
    const int32_t count = Groups[g].Count;
    const std::size_t n = N;
    const int64_t* price = &Price[static_cast<std::size_t>(g) * n];
    std::copy(price, price + N, Table.begin());
    for (int32_t k = 1; k < count; ++k) {
        int64_t* cur = &Table[k * n];
        std::fill(cur, cur + k, Unreachable);
        Row(k, price, k, static_cast<int32_t>(N) - 1, k - 1, static_cast<int32_t>(N) - 2);
    }
    const int64_t* last = &Table[static_cast<std::size_t>(count - 1) * n];
    auto y = static_cast<int32_t>(std::min_element(last, last + n) - last);
    const int64_t least = last[y];
    Chosen.resize(static_cast<std::size_t>(count));
    for (int32_t k = count - 1; k >= 0; --k) {
        Chosen[k] = y;
        if (k > 0) y = From[static_cast<std::size_t>(k) * n + static_cast<std::size_t>(y)];
    }
    return least;
}

// Row k of the path's table at places lo .. hi, whose best previous places lie in
// first .. last. The weight of a gap is convex in its length (it halves, then stays 0), so the
// best previous place never moves back as the place moves on: each middle place narrows the
// search on both sides of it.
void TRelaxation::Row(int32_t k, const int64_t* price, int32_t lo, int32_t hi, int32_t first,
                      int32_t last) {
    const std::size_t n = N;
    const int64_t* prev = &Table[(k - 1) * n];
    int64_t* cur = &Table[k * n];
    int16_t* from = &From[k * n];
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        int64_t least = std::numeric_limits<int64_t>::max();
        int32_t at = first;
        for (int32_t x = first, end = std::min(mid - 1, last); x <= end; ++x) {
            const int64_t v = prev[x] + Gap[mid - x];
            if (v < least) {
                least = v;
                at = x;
            }
        }
        cur[mid] = least + price[mid];
        from[mid] = static_cast<int16_t>(at);
        // The smaller half by recursion, the larger by the loop: the depth stays logarithmic.
        if (mid - lo < hi - mid) {
            Row(k, price, lo, mid - 1, first, at);
            lo = mid + 1;
            first = at;
        } else {
            Row(k, price, mid + 1, hi, at, last);
            hi = mid - 1;
            last = at;
        }
    }
}

// The sum of the Count least prices of group g; their places go to Cheap.
int64_t TRelaxation::Cheapest(int32_t g) {
    const int32_t count = Groups[g].Count;
    const int64_t* price = &Price[static_cast<std::size_t>(g) * N];
    Cheap.resize(N);
    std::iota(Cheap.begin(), Cheap.end(), 0);
    std::nth_element(Cheap.begin(), Cheap.begin() + (count - 1), Cheap.end(),
                     [&](int32_t x, int32_t y) { return price[x] < price[y]; });
    Cheap.resize(static_cast<std::size_t>(count));
    int64_t sum = 0;
    for (const int32_t y : Cheap)
        sum += price[y];
    return sum;
}
