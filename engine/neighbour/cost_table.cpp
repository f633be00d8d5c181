/*
 * Builds and updates the per-participant cost rows. The constructor adds a weight window to a
 * participant's row for each of its passages. Swap moves the windows of two exchanged passages and
 * keeps the total, and WriteTo replays the held order into a competition through Origin. Positions
 * map to rows through RowJ and RowC, which Swap exchanges only after the cells have moved, since
 * Move reads the old assignment.
 */
#include "engine/neighbour/cost_table.h"

#include <algorithm>
#include <array>
#include <utility>

template <typename TCell>
TCostTableOf<TCell>::TCostTableOf(const TCompetition& c)
    : N(c.NbPass), Deep(c.Deep), Around(2 * Ix(c.NbPass) + 1), RowJ(Ix(c.NbPass)),
      RowC(Ix(c.NbPass)), JkOf(Ix(c.NbPass)), CvOf(Ix(c.NbPass)), Origin(Ix(c.NbPass)),
      Original(c.Passes.begin(), c.Passes.begin() + c.NbPass) {
    // Around is symmetric: index N + d holds Weight(|d|), so the window of position pos starts at
    // N - pos; with N = 5 and pos = 2, positions 0 to 4 read Around[3 .. 7], distances -2 to 2.
    for (int32_t d = -N; d <= N; ++d)
        Around[Ix(N + d)] = static_cast<TCell>(c.Weight(d < 0 ? -d : d));
    // A row, as its offset in Cells, for each participant with two passages or more.
    int32_t rows = 1;
    std::array<int32_t, MaxJk> jkRow{};
    std::array<int32_t, MaxCv> cvRow{};
    for (const TRole role : Roles) {
        auto& row = role == TRole::Rider ? jkRow : cvRow;
        for (int32_t p = 0; p < c.Count(role); ++p)
            row[Ix(p)] = c.Table(role)[Ix(p)].Count >= 2 ? N * rows++ : 0;
    }
    Cells.assign(Ix(rows) * Ix(N), 0);
    for (int32_t i = 0; i < N; ++i) {
        const TPassage& p = Original[Ix(i)];
        Origin[Ix(i)] = i;
        JkOf[Ix(i)] = p.Jk;
        CvOf[Ix(i)] = c.NbJk + p.Cv;
        RowJ[Ix(i)] = jkRow[Ix(p.Jk)];
        RowC[Ix(i)] = cvRow[Ix(p.Cv)];
        Spread(RowJ[Ix(i)], i);
        Spread(RowC[Ix(i)], i);
    }
    for (int32_t i = 0; i < N; ++i)
        Sum += Cost(i);
}

template <typename TCell> void TCostTableOf<TCell>::Spread(int32_t row, int32_t pos) {
    if (row == 0) return;
    const int32_t lo = std::max(0, pos - Deep);
    const int32_t hi = std::min(N - 1, pos + Deep);
    for (int32_t y = lo; y <= hi; ++y)
        Cells[Ix(row + y)] = static_cast<TCell>(Cells[Ix(row + y)] + Around[Ix(N + y - pos)]);
}

template <typename TCell> void TCostTableOf<TCell>::Swap(int32_t a, int32_t b) {
    if (a == b) return;
    Sum += SwapDelta(a, b);
    // The participants of a leave a for b and those of b the other way, so each of their rows
    // changes by the same difference of two weight windows, once added, once taken.
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    // Windows of width 2 Deep + 1 around lo and hi overlap when hi - lo <= 2 Deep; otherwise two
    // separate ranges skip the positions neither window reaches.
    if (hi - lo <= 2 * Deep) {
        Move(a, b, std::max(0, lo - Deep), std::min(N - 1, hi + Deep));
    } else {
        Move(a, b, std::max(0, lo - Deep), lo + Deep);
        Move(a, b, hi - Deep, std::min(N - 1, hi + Deep));
    }
    std::swap(RowJ[Ix(a)], RowJ[Ix(b)]);
    std::swap(RowC[Ix(a)], RowC[Ix(b)]);
    std::swap(JkOf[Ix(a)], JkOf[Ix(b)]);
    std::swap(CvOf[Ix(a)], CvOf[Ix(b)]);
    std::swap(Origin[Ix(a)], Origin[Ix(b)]);
}

template <typename TCell>
void TCostTableOf<TCell>::Move(int32_t a, int32_t b, int32_t from, int32_t to) {
    const TCell* toB = &Around[Ix(N - b)];
    const TCell* toA = &Around[Ix(N - a)];
    for (const auto* rows : {&RowJ, &RowC}) {
        const int32_t x = (*rows)[Ix(a)];
        const int32_t y = (*rows)[Ix(b)];
        // The same row on both sides means one participant only trades passages, so its row is
        // unchanged.
        if (x == y) continue;
        TCell* rowX = &Cells[Ix(x)];
        TCell* rowY = &Cells[Ix(y)];
        // Row 0 belongs to no one and stays zero.
        if (x != 0)
            for (int32_t k = from; k <= to; ++k)
                rowX[k] = static_cast<TCell>(rowX[k] + toB[k] - toA[k]);
        if (y != 0)
            for (int32_t k = from; k <= to; ++k)
                rowY[k] = static_cast<TCell>(rowY[k] - toB[k] + toA[k]);
    }
}

template <typename TCell> void TCostTableOf<TCell>::WriteTo(TCompetition& c) const {
    for (int32_t i = 0; i < N; ++i)
        c.Passes[Ix(i)] = Original[Ix(Origin[Ix(i)])];
}

template class TCostTableOf<int16_t>;
template class TCostTableOf<int32_t>;
template class TCostTableOf<int64_t>;
