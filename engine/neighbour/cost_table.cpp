#include "engine/neighbour/cost_table.h"

#include <algorithm>
#include <cstdlib>

TCostTable::TCostTable(const TCompetition& c)
    : N(c.NbPass), Deep(c.Deep), NbJk(c.NbJk), NbRows(c.NbJk + c.NbCv),
      Weight(static_cast<std::size_t>(c.NbPass) + 1, 0), Jk(static_cast<std::size_t>(c.NbPass)),
      Cv(static_cast<std::size_t>(c.NbPass)), Origin(static_cast<std::size_t>(c.NbPass)),
      Original(c.Passes.begin(), c.Passes.begin() + c.NbPass) {
    for (int32_t d = 1; d <= std::min(Deep, N); ++d)
        Weight[d] = c.Weight(d);
    Around.assign(2 * static_cast<std::size_t>(N) + 1, 0);
    for (int32_t d = -N; d <= N; ++d)
        Around[static_cast<std::size_t>(N + d)] = Weight[std::abs(d)];
    for (int32_t i = 0; i < N; ++i)
        Origin[i] = i;
    Cells.assign(static_cast<std::size_t>(NbRows) * static_cast<std::size_t>(N), 0);
    for (int32_t i = 0; i < N; ++i) {
        Jk[i] = Original[i].Jk;
        Cv[i] = NbJk + Original[i].Cv;
    }
    Rebuild();
}

void TCostTable::Rebuild() {
    std::fill(Cells.begin(), Cells.end(), 0);
    for (int32_t i = 0; i < N; ++i) {
        Spread(Jk[i], i);
        Spread(Cv[i], i);
    }
    Sum = 0;
    for (int32_t i = 0; i < N; ++i)
        Sum += Cost(i);
}

void TCostTable::Spread(int32_t row, int32_t pos) {
    int64_t* cells = Row(row);
    const int64_t* weight = &Around[static_cast<std::size_t>(N - pos)];
    const int32_t lo = std::max(0, pos - Deep);
    const int32_t hi = std::min(N - 1, pos + Deep);
    for (int32_t y = lo; y <= hi; ++y)
        cells[y] += weight[y];
}

// Only the pairs that hold a or b change. Each row read at the other place still counts the
// moving passage itself at distance |a - b|, hence the corrections; the pair (a, b) keeps its
// distance and so its weight.
int64_t TCostTable::SwapDelta(int32_t a, int32_t b) const {
    if (a == b) return 0;
    const int64_t w = Weight[std::abs(a - b)];
    const int32_t ra = Jk[a], ha = Cv[a], rb = Jk[b], hb = Cv[b];
    const int64_t same = (ra == rb ? 1 : 0) + (ha == hb ? 1 : 0);
    const int64_t after = At(ra, b) + At(ha, b) + At(rb, a) + At(hb, a) - 4 * w;
    const int64_t before = At(ra, a) + At(ha, a) + At(rb, b) + At(hb, b) - 2 * w * same;
    return 2 * (after - before);
}

void TCostTable::Swap(int32_t a, int32_t b) {
    if (a == b) return;
    Sum += SwapDelta(a, b);
    const bool riders = Jk[a] != Jk[b];
    const bool horses = Cv[a] != Cv[b];
    if (riders || horses) {
        // The participants of a leave a for b and those of b the other way, so each of their
        // rows changes by the same difference of two weight windows, once added, once taken.
        const int32_t lo = std::min(a, b);
        const int32_t hi = std::max(a, b);
        if (hi - lo <= 2 * Deep) {
            Move(a, b, std::max(0, lo - Deep), std::min(N - 1, hi + Deep), riders, horses);
        } else {
            Move(a, b, std::max(0, lo - Deep), lo + Deep, riders, horses);
            Move(a, b, hi - Deep, std::min(N - 1, hi + Deep), riders, horses);
        }
    }
    std::swap(Jk[a], Jk[b]);
    std::swap(Cv[a], Cv[b]);
    std::swap(Origin[a], Origin[b]);
}

void TCostTable::Move(int32_t a, int32_t b, int32_t from, int32_t to, bool riders, bool horses) {
    const int64_t* toB = &Around[static_cast<std::size_t>(N - b)];
    const int64_t* toA = &Around[static_cast<std::size_t>(N - a)];
    int64_t* rowJa = Row(Jk[a]);
    int64_t* rowJb = Row(Jk[b]);
    int64_t* rowCa = Row(Cv[a]);
    int64_t* rowCb = Row(Cv[b]);
    for (int32_t y = from; y <= to; ++y) {
        const int64_t d = toB[y] - toA[y];
        if (riders) {
            rowJa[y] += d;
            rowJb[y] -= d;
        }
        if (horses) {
            rowCa[y] += d;
            rowCb[y] -= d;
        }
    }
}

void TCostTable::WriteTo(TCompetition& c) const {
    for (int32_t i = 0; i < N; ++i)
        c.Passes[i] = Original[Origin[i]];
}
