// The cost of an order kept as a table of one row per rider and per horse: for every position,
// what a passage of that participant would pay there, the sum of the weights to its passages
// within the depth. An exchange is then priced by four cells in constant time and applied in
// O(Deep), which is what the greedy walk and a search that tries millions of exchanges need.
//
// Participants with a single passage pay nothing anywhere: they share one row of zeros, which
// no exchange writes. A cell holds at most twice the weights of one side, below 2^(Deep + 2):
// 16 bits hold it up to depth 13, 32 bits up to depth 29, and less memory to clear and read makes
// short runs faster; TCostTable, of 64 bits, holds every depth.
#pragma once

#include "engine/model/competition.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

template <typename TCell> class TCostTableOf {
  public:
    // A cost that no gain reaches: a trial cost that keeps a place out of BestLaterPartner.
    static constexpr int64_t Never = std::numeric_limits<int64_t>::min() / 2;

    TCostTableOf() = default;
    // Takes the order Passes[0 .. NbPass) with the depth and weights of c.
    explicit TCostTableOf(const TCompetition& c);

    [[nodiscard]] int32_t Size() const { return N; }
    // The total CalcAllCosts would give for the order held.
    [[nodiscard]] int64_t Total() const { return Sum; }
    // CalcCost(i) of the order held.
    [[nodiscard]] int64_t Cost(int32_t i) const {
        return int64_t{Cells[Ix(RowJ[i] + i)]} + Cells[Ix(RowC[i] + i)];
    }
    // How much the total changes if the passages at a and b are exchanged: twice what the two
    // passages gain or lose, since every pair is paid on both of its passages.
    [[nodiscard]] int64_t SwapDelta(int32_t a, int32_t b) const {
        return a == b ? 0 : -2 * Gain(a, b, Cost(a) + Cost(b));
    }
    void Swap(int32_t a, int32_t b);

    // The later position whose exchange with a lowers the total most, by the greedy walk's
    // rule: a gain above 0 and above every earlier partner's. trial[b] is the cost of the
    // passage at b, or Never for a place that may not move; -1 when no partner gains. The gain
    // is never more than the two costs, so pairs whose sum cannot beat the best are skipped
    // unread.
    [[nodiscard]] int32_t BestLaterPartner(int32_t a, const int64_t* trial) const;

    // The rider or the horse at a position: riders and horses are numbered apart (horses after
    // the riders), so equal numbers mean the same participant.
    [[nodiscard]] int32_t Participant(int32_t i, TRole role) const {
        return role == TRole::Rider ? JkOf[Ix(i)] : CvOf[Ix(i)];
    }
    // Which passage of the original order stands at each position.
    [[nodiscard]] const std::vector<int32_t>& Order() const { return Origin; }
    // Writes the order held into c, whose passages must be those the table was built from.
    void WriteTo(TCompetition& c) const;
    // Holds the order `order` of the passages the table was built from (original indices by
    // position) in place of its own.
    void Reset(const std::vector<int32_t>& order);

  private:
    [[nodiscard]] static std::size_t Ix(int32_t i) { return static_cast<std::size_t>(i); }
    // What the passages at a and b, of costs `costs` together, gain by their exchange. Each row
    // read at the other place still counts the passage that leaves it, at the distance of the
    // exchange, unless both passages share that participant; the pair (a, b) keeps its distance
    // and so its weight.
    [[nodiscard]] int64_t Gain(int32_t a, int32_t b, int64_t costs) const {
        const int32_t ja = RowJ[Ix(a)], ca = RowC[Ix(a)];
        const int32_t jb = RowJ[Ix(b)], cb = RowC[Ix(b)];
        const int32_t leaving = (ja != jb ? (ja != 0 ? 1 : 0) + (jb != 0 ? 1 : 0) : 0) +
                                (ca != cb ? (ca != 0 ? 1 : 0) + (cb != 0 ? 1 : 0) : 0);
        return costs - Cells[Ix(ja + b)] - Cells[Ix(ca + b)] - Cells[Ix(jb + a)] -
               Cells[Ix(cb + a)] + int64_t{Around[Ix(N + b - a)]} * leaving;
    }
    // Puts the passages in the order `order` into cleared rows.
    void Place(const std::vector<int32_t>& order);
    // Adds a passage at pos to the row at offset `row`.
    void Spread(int32_t row, int32_t pos);
    // The participants of a move to b and those of b to a, over the positions from .. to.
    void Move(int32_t a, int32_t b, int32_t from, int32_t to);

    int32_t N = 0;
    int32_t Deep = 0;
    int32_t NbJk = 0;
    int64_t Sum = 0;
    std::vector<int32_t> JkRow;     // by rider: offset of its row, 0 for a single passage
    std::vector<int32_t> CvRow;     // by horse
    std::vector<TCell> Around;      // weight of distance d at N + d, for d from -N to N
    std::vector<int32_t> RowJ;      // by position: offset in Cells of its rider's row, 0 for none
    std::vector<int32_t> RowC;      // by position: the same for its horse
    std::vector<int32_t> JkOf;      // by position: its rider
    std::vector<int32_t> CvOf;      // by position: NbJk + its horse
    std::vector<int32_t> Origin;    // original index of the passage at each position
    std::vector<TPassage> Original; // the passages as they were given
    std::vector<TCell> Cells;       // rows x positions; row 0 all zero
};

template <typename TCell>
int32_t TCostTableOf<TCell>::BestLaterPartner(int32_t a, const int64_t* trial) const {
    int64_t best = 0;
    int32_t partner = -1;
    const int64_t costA = trial[a];
    if (costA == Never) return partner;
    const TCell* rowJa = &Cells[Ix(RowJ[Ix(a)])];
    const TCell* rowCa = &Cells[Ix(RowC[Ix(a)])];
    const TCell* column = &Cells[Ix(a)];
    const TCell* weight = &Around[Ix(N - a)];
    const int32_t ja = RowJ[Ix(a)];
    const int32_t ca = RowC[Ix(a)];
    const int32_t multiJa = ja != 0 ? 1 : 0;
    const int32_t multiCa = ca != 0 ? 1 : 0;
    for (int32_t b = a + 1; b < N; ++b) {
        const int64_t bound = costA + trial[b];
        if (bound <= best) continue;
        const int32_t jb = RowJ[Ix(b)];
        const int32_t cb = RowC[Ix(b)];
        // The same as Gain, with a's rows and weights read once for the whole walk.
        const int32_t leaving = (ja != jb ? multiJa + (jb != 0 ? 1 : 0) : 0) +
                                (ca != cb ? multiCa + (cb != 0 ? 1 : 0) : 0);
        const int64_t gain =
            bound - rowJa[b] - rowCa[b] - column[jb] - column[cb] + int64_t{weight[b]} * leaving;
        if (gain > best) {
            best = gain;
            partner = b;
        }
    }
    return partner;
}

template <typename TCell>
TCostTableOf<TCell>::TCostTableOf(const TCompetition& c)
    : N(c.NbPass), Deep(c.Deep), NbJk(c.NbJk), JkRow(Ix(c.NbJk)), CvRow(Ix(c.NbCv)),
      Around(2 * Ix(c.NbPass) + 1), RowJ(Ix(c.NbPass)), RowC(Ix(c.NbPass)), JkOf(Ix(c.NbPass)),
      CvOf(Ix(c.NbPass)), Origin(Ix(c.NbPass)),
      Original(c.Passes.begin(), c.Passes.begin() + c.NbPass) {
    for (int32_t d = -N; d <= N; ++d)
        Around[Ix(N + d)] = static_cast<TCell>(c.Weight(d < 0 ? -d : d));
    // A row, as its offset in Cells, for each participant with two passages or more.
    int32_t rows = 1;
    for (const TRole role : Roles) {
        auto& row = role == TRole::Rider ? JkRow : CvRow;
        for (int32_t p = 0; p < c.Count(role); ++p)
            row[Ix(p)] = c.Table(role)[Ix(p)].Count >= 2 ? N * rows++ : 0;
    }
    Cells.resize(Ix(rows) * Ix(N));
    for (int32_t i = 0; i < N; ++i)
        Origin[Ix(i)] = i;
    Place(Origin);
}

template <typename TCell> void TCostTableOf<TCell>::Reset(const std::vector<int32_t>& order) {
    std::fill(Cells.begin(), Cells.end(), TCell{0});
    Place(order);
}

template <typename TCell> void TCostTableOf<TCell>::Place(const std::vector<int32_t>& order) {
    for (int32_t i = 0; i < N; ++i) {
        const TPassage& p = Original[Ix(order[Ix(i)])];
        JkOf[Ix(i)] = p.Jk;
        CvOf[Ix(i)] = NbJk + p.Cv;
        RowJ[Ix(i)] = JkRow[Ix(p.Jk)];
        RowC[Ix(i)] = CvRow[Ix(p.Cv)];
        Spread(RowJ[Ix(i)], i);
        Spread(RowC[Ix(i)], i);
    }
    if (&order != &Origin) Origin = order;
    Sum = 0;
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

using TCostTable = TCostTableOf<int64_t>;
