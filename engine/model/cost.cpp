// The neighbourhood cost: every repeat of a rider or a horse within Deep positions is charged
// the weight of its distance (WeightOf) on each of the two passages.
#include "engine/model/competition.h"

#include <algorithm>

int64_t TCompetition::CalcCost(int32_t i) const {
    if (i < 0 || i >= NbPass) return -1;
    const TPassage& p = Passes[i];
    if (Jks[p.Jk].Count < 2 && Cvs[p.Cv].Count < 2) return 0;

    int64_t sum = 0;
    int64_t w = Weight(1);
    for (int32_t j = i - 1, lo = std::max(0, i - Deep); j >= lo; --j, w = NextWeight(w))
        sum += PairWeight(w, Passes[j], p);
    w = Weight(1);
    for (int32_t j = i + 1, hi = std::min(i + Deep, NbPass - 1); j <= hi; ++j, w = NextWeight(w))
        sum += PairWeight(w, Passes[j], p);
    return sum;
}

int64_t TCompetition::CalcSwapCost(int32_t a, int32_t b) const {
    if (a < 0 || a >= NbPass || b < 0 || b >= NbPass) return 0;
    if (a == b) return CalcCost(a);
    const TPassage& p = Passes[a];
    if (Jks[p.Jk].Count < 2 && Cvs[p.Cv].Count < 2) return 0;

    // After the exchange, position a holds the passage that is now at b.
    auto at = [&](int32_t j) -> const TPassage& { return Passes[j == a ? b : j]; };
    int64_t sum = 0;
    int64_t w = Weight(1);
    for (int32_t j = b - 1, lo = std::max(0, b - Deep); j >= lo; --j, w = NextWeight(w))
        sum += PairWeight(w, at(j), p);
    w = Weight(1);
    for (int32_t j = b + 1, hi = std::min(b + Deep, NbPass - 1); j <= hi; ++j, w = NextWeight(w))
        sum += PairWeight(w, at(j), p);
    return sum;
}

int64_t TCompetition::CalcAllCosts() {
    int64_t total = 0;
    for (int32_t i = NbPass - 1; i >= 0; --i) {
        Passes[i].Cost = CalcCost(i);
        total += Passes[i].Cost;
    }
    return total;
}
