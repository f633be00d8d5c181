#include "engine/neighbour/optimizer.h"

#include "engine/neighbour/texts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The trials of the walk priced in constant time. Every rider and every horse with two passages
// or more has a row giving, for each position, the sum of the weights to its passages within the
// depth: what a passage of that participant would pay there. A trial exchange reads four cells;
// an exchange rewrites the cells within the depth of its two places. Row 0 stays all zero and
// stands for every participant with a single passage, who pays nothing anywhere. A cell holds at
// most twice the weights of one side, below 2^(Deep + 2): 16 bits hold it up to depth 13, 32 bits
// up to depth 29, and less memory to clear and read makes short runs faster.
template <typename TCell> class TPositionCosts {
  public:
    explicit TPositionCosts(TCompetition& c) : C(c), N(c.NbPass) {
        for (int32_t d = -N; d <= N; ++d)
            Around[N + d] = static_cast<TCell>(c.Weight(d < 0 ? -d : d));
        int32_t rows = 1;
        RowOf(c.Jks, c.NbJk, JkRow, rows);
        RowOf(c.Cvs, c.NbCv, CvRow, rows);
        Cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(N), 0);
        for (int32_t i = 0; i < N; ++i) {
            RowJ[i] = JkRow[c.Passes[i].Jk];
            RowC[i] = CvRow[c.Passes[i].Cv];
            Spread(RowJ[i], i);
            Spread(RowC[i], i);
        }
        for (int32_t i = 0; i < N; ++i)
            Trial[i] = c.Passes[i].Pinned ? Never : c.Passes[i].Cost;
    }

    // The later position whose exchange with a lowers the total most; -1 when none does, or
    // when a is pinned. A pinned place is never a partner. The gain is the two stored costs less
    // the costs the two passages would have at each other's places, which is never more than the
    // two stored costs: pairs whose sum cannot beat the best so far are skipped unread.
    [[nodiscard]] int32_t BestPartner(int32_t a) const {
        int64_t best = 0;
        int32_t partner = -1;
        if (C.Passes[a].Pinned) return partner;
        const int64_t costA = C.Passes[a].Cost;
        const int32_t ja = RowJ[a];
        const int32_t ca = RowC[a];
        const TCell* rowJa = &Cells[static_cast<std::size_t>(ja)];
        const TCell* rowCa = &Cells[static_cast<std::size_t>(ca)];
        const TCell* column = &Cells[static_cast<std::size_t>(a)];
        const TCell* weight = &Around[static_cast<std::size_t>(N - a)];
        const int32_t multiJa = ja != 0 ? 1 : 0;
        const int32_t multiCa = ca != 0 ? 1 : 0;
        for (int32_t b = a + 1; b < N; ++b) {
            const int64_t bound = costA + Trial[b];
            if (bound <= best) continue;
            const int32_t jb = RowJ[b];
            const int32_t cb = RowC[b];
            // Each row read at the other place still counts the passage that leaves it, at the
            // distance of the exchange, unless both passages share that participant.
            const int32_t leaving = (ja != jb ? multiJa + (jb != 0 ? 1 : 0) : 0) +
                                    (ca != cb ? multiCa + (cb != 0 ? 1 : 0) : 0);
            const int64_t gain = bound - rowJa[b] - rowCa[b] - column[jb] - column[cb] +
                                 int64_t{weight[b]} * leaving;
            if (gain > best) {
                best = gain;
                partner = b;
            }
        }
        return partner;
    }

    // Exchanges the passages at a < b and brings the rows, the stored costs and the total up to
    // date. Only the cells within the depth of a or b change.
    void Exchange(int32_t a, int32_t b) {
        const int32_t lo = std::max(0, a - C.Deep);
        const int32_t hi = std::min(N - 1, b + C.Deep);
        if (b - a <= 2 * C.Deep) {
            Move(a, b, lo, hi);
        } else {
            Move(a, b, lo, a + C.Deep);
            Move(a, b, b - C.Deep, hi);
        }
        std::swap(C.Passes[a], C.Passes[b]);
        std::swap(RowJ[a], RowJ[b]);
        std::swap(RowC[a], RowC[b]);
        int64_t delta = 0;
        if (b - a <= 2 * C.Deep) {
            delta = Recost(lo, hi);
        } else {
            delta = Recost(lo, a + C.Deep) + Recost(b - C.Deep, hi);
        }
        C.Cost += delta;
    }

  private:
    static constexpr int64_t Never = std::numeric_limits<int64_t>::min() / 2;

    // Numbers a row (as its offset in Cells) for each participant with two passages or more.
    void RowOf(const TParticipantTable& table, int32_t count, std::array<int32_t, MaxJk>& row,
               int32_t& rows) const {
        for (int32_t p = 0; p < count; ++p)
            row[p] = table[p].Count >= 2 ? N * rows++ : 0;
    }

    // Adds a passage at pos to the row at offset `row`.
    void Spread(int32_t row, int32_t pos) {
        if (row == 0) return;
        const int32_t lo = std::max(0, pos - C.Deep);
        const int32_t hi = std::min(N - 1, pos + C.Deep);
        for (int32_t y = lo; y <= hi; ++y)
            Cells[static_cast<std::size_t>(row + y)] =
                static_cast<TCell>(Cells[static_cast<std::size_t>(row + y)] +
                                   Around[static_cast<std::size_t>(N + y - pos)]);
    }

    // The participants of a move to b and those of b to a, over the positions from .. to.
    void Move(int32_t a, int32_t b, int32_t from, int32_t to) {
        const TCell* toB = &Around[static_cast<std::size_t>(N - b)];
        const TCell* toA = &Around[static_cast<std::size_t>(N - a)];
        for (const auto* rows : {&RowJ, &RowC}) {
            const int32_t x = (*rows)[a];
            const int32_t y = (*rows)[b];
            if (x == y) continue;
            TCell* rowX = &Cells[static_cast<std::size_t>(x)];
            TCell* rowY = &Cells[static_cast<std::size_t>(y)];
            // Row 0 belongs to no one and stays zero.
            if (x != 0)
                for (int32_t k = from; k <= to; ++k)
                    rowX[k] = static_cast<TCell>(rowX[k] + toB[k] - toA[k]);
            if (y != 0)
                for (int32_t k = from; k <= to; ++k)
                    rowY[k] = static_cast<TCell>(rowY[k] - toB[k] + toA[k]);
        }
    }

    // Stores the costs of the positions from .. to; returns how much their sum changed.
    int64_t Recost(int32_t from, int32_t to) {
        int64_t delta = 0;
        for (int32_t y = from; y <= to; ++y) {
            TPassage& p = C.Passes[y];
            const int64_t cost = int64_t{Cells[static_cast<std::size_t>(RowJ[y] + y)]} +
                                 Cells[static_cast<std::size_t>(RowC[y] + y)];
            delta += cost - p.Cost;
            p.Cost = cost;
            Trial[y] = p.Pinned ? Never : cost;
        }
        return delta;
    }

    TCompetition& C;
    int32_t N;
    std::array<int32_t, MaxJk> JkRow{};          // by rider: offset of its row, 0 for none
    std::array<int32_t, MaxCv> CvRow{};          // by horse
    std::array<int32_t, MaxPass> RowJ{};         // by position: the row of its rider
    std::array<int32_t, MaxPass> RowC{};         // by position: the row of its horse
    std::array<int64_t, MaxPass> Trial{};        // stored cost, Never for a pinned place
    std::array<TCell, 2 * MaxPass + 1> Around{}; // weight of distance d at N + d
    std::vector<TCell> Cells;                    // rows x positions, the run's one allocation
};

void ShowStep(TCompetitionHost& host, int32_t passNumber, int32_t exchangeCount, int32_t a,
              int32_t partner) {
    host.ShowPhase(PhaseText(passNumber, exchangeCount));
    host.ShowResults();
    host.ShowSwap(a, partner);
    if (!host.StopRequested()) host.Pause(StepPauseMs);
}

} // namespace

int32_t HighestCostPassage(const TCompetition& c) {
    int32_t highest = 0;
    for (int32_t i = 1; i < c.NbPass; ++i)
        if (c.Passes[i].Cost > c.Passes[highest].Cost) highest = i;
    return highest;
}

namespace {

// The walks of a run, from the first to the one that brings nothing or reaches 0.
template <typename TCell>
void Walk(TCompetition& c, TCompetitionHost& host, bool stepByStep, TOptimizeResult& r) {
    TPositionCosts<TCell> costs(c);
    bool stop = false;
    while (!stop) {
        ++r.PassNumber;
        const int64_t previous = c.Cost;
        for (int32_t a = 0; a < c.NbPass - 1; ++a) {
            const int32_t partner = costs.BestPartner(a);
            if (partner >= 0) {
                costs.Exchange(a, partner);
                ++r.ExchangeCount;
                host.Exchanged(a, partner);
                if (stepByStep) ShowStep(host, r.PassNumber, r.ExchangeCount, a, partner);
                stop = host.StopRequested();
            }
            if (stop || c.Cost == 0) break;
        }
        if (!(c.Cost < previous && c.Cost > 0)) break;
    }
}

} // namespace

TOptimizeResult Optimize(TCompetition& c, TCompetitionHost& host, bool stepByStep) {
    TOptimizeResult r;
    if (c.NbPass <= 3) return r;
    r.Ran = true;
    host.OptimizeBegin(stepByStep);
    c.Cost = c.CalcAllCosts();
    c.CostRef = c.Cost;
    if (c.Deep <= 13)
        Walk<int16_t>(c, host, stepByStep, r);
    else if (c.Deep <= 29)
        Walk<int32_t>(c, host, stepByStep, r);
    else
        Walk<int64_t>(c, host, stepByStep, r);

    host.ShowPhase(r.ExchangeCount > 0 ? PhaseText(r.PassNumber, r.ExchangeCount) : std::string());
    host.ShowResults();
    r.Highest = HighestCostPassage(c);
    host.OptimizeEnd(r.Highest);
    return r;
}
