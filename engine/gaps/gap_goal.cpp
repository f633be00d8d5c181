/*
 * Prices the start list's short gaps. TGapRules precomputes each position's start time and, per
 * role, the reach of every position and whether the role can flag anything at all. GapValueOf
 * reads a whole order in one pass, while TGapTable keeps each participant's start positions sorted
 * so that an exchange is priced from the neighbouring starts only. Swap prices with SwapDelta
 * before it touches Places, Rows and Origin, because the delta is read against the old lists.
 * Reset rebuilds the table from an order of original indices, and Recount sums every consecutive
 * pair.
 */
#include "engine/gaps/gap_goal.h"

#include <algorithm>

TGapRules::TGapRules(int32_t nbPass, const TStartListSettings& settings)
    : N(std::clamp(nbPass, 0, MaxPass)),
      Step(std::clamp(settings.Interval, MinStartInterval, MaxStartInterval)),
      Times(StartTimes(N, settings)),
      Rule{GapRule(settings, TRole::Rider), GapRule(settings, TRole::Horse)}, Live{} {
    for (const TRole role : Roles) {
        auto& reach = Reaches[Index(role)];
        reach.resize(static_cast<std::size_t>(N));
        // A minimum in starts is met once that many passages lie between two starts: with minimum
        // 2 and N = 10, p = 3 reaches 6, leaving positions 4 and 5 between them.
        if (Rule[Index(role)].UnitOf() == TGapUnit::Starts) {
            for (int32_t p = 0; p < N; ++p)
                reach[p] = std::min(N, p + Rule[Index(role)].MinimumOf() + 1);
        } else {
            // The reach never moves back as p moves on: one walk of two fingers.
            int32_t q = 0;
            for (int32_t p = 0; p < N; ++p) {
                // q carries over from the previous p, which keeps the whole walk linear; it is
                // raised to p + 1 because a reach always lies beyond p.
                q = std::max(q, p + 1);
                while (q < N && Rule[Index(role)].Short(Times[q] - Times[p], q - p - 1))
                    ++q;
                reach[p] = q;
            }
        }
        // If every reach is p + 1, even adjacent starts meet the minimum, so the role stays
        // inactive and the table keeps no places for it.
        for (int32_t p = 0; p + 1 < N; ++p)
            if (reach[p] > p + 1) Live[Index(role)] = true;
    }
}

int32_t TGapRules::Missing(TRole role, int32_t p, int32_t q) const {
    return Rule[Index(role)].Missing(Times[q] - Times[p], q - p - 1);
}

TGapValue GapValueOf(const TCompetition& c, const TGapRules& rules) {
    TGapValue v;
    // The last position seen for each rider and horse, or -1 before its first start; each start is
    // compared only with the one just before it.
    std::vector<int32_t> last[2];
    last[Index(TRole::Rider)].assign(MaxJk, -1);
    last[Index(TRole::Horse)].assign(MaxCv, -1);
    for (int32_t q = 0; q < c.NbPass; ++q) {
        for (const TRole role : Roles) {
            int32_t& p = last[Index(role)][c.Passes[q].Of(role)];
            if (p >= 0) {
                const int32_t missing = rules.Missing(role, p, q);
                if (missing > 0) {
                    ++v.Short;
                    v.MissingSeconds += missing;
                }
            }
            // Updated after the check, so each consecutive pair of a participant's starts is
            // counted once.
            p = q;
        }
        // The neighbourhood cost is summed for every position, whatever the gaps are.
        v.Neighbour += c.CalcCost(q);
    }
    return v;
}

TGapTable::TGapTable(const TCompetition& c, const TGapRules& rules)
    : Rules(rules), N(c.NbPass), Original(c.Passes.begin(), c.Passes.begin() + c.NbPass) {
    for (const TRole role : Roles)
        if (rules.Active(role)) Weight = std::max(Weight, int64_t{rules.MinimumSeconds(role)});
    std::vector<int32_t> order(static_cast<std::size_t>(N));
    for (int32_t i = 0; i < N; ++i)
        order[i] = i;
    Reset(order);
}

void TGapTable::Reset(const std::vector<int32_t>& order) {
    Origin = order;
    for (const TRole role : Roles) {
        Rows[Index(role)].resize(static_cast<std::size_t>(N));
        Places[Index(role)].assign(static_cast<std::size_t>(MaxJk), {});
    }
    for (int32_t i = 0; i < N; ++i) {
        const TPassage& p = Original[Origin[i]];
        for (const TRole role : Roles) {
            Rows[Index(role)][i] = p.Of(role);
            // Positions are pushed in increasing i, so each list is sorted, as the lower_bound
            // calls in Move, Place and InShortGap require.
            if (Rules.Active(role)) Places[Index(role)][p.Of(role)].push_back(i);
        }
    }
    Recount();
}

void TGapTable::Recount() {
    ShortCount = 0;
    MissingSum = 0;
    for (const TRole role : Roles)
        for (const auto& places : Places[Index(role)])
            for (std::size_t k = 1; k < places.size(); ++k) {
                const TDelta d = Pair(role, places[k - 1], places[k]);
                ShortCount += d.Short;
                MissingSum += d.Missing;
            }
}

TGapTable::TDelta TGapTable::Pair(TRole role, int32_t p, int32_t q) const {
    const int32_t missing = Rules.Missing(role, p, q);
    return {missing > 0 ? 1 : 0, missing};
}

// Example: starts at {2, 5, 9} with 5 moved to 7. The first half removes 2–5 and 5–9 and adds 2–9.
// The second half finds before = 2 and after = 9, removes 2–9, and adds 2–7 and 7–9.
TGapTable::TDelta TGapTable::Move(TRole role, int32_t row, int32_t from, int32_t to) const {
    const auto& v = Places[Index(role)][row];
    const auto size = static_cast<int32_t>(v.size());
    TDelta d;
    const auto add = [&](int32_t p, int32_t q, int32_t sign) {
        const TDelta pair = Pair(role, p, q);
        d.Short += sign * pair.Short;
        d.Missing += sign * pair.Missing;
    };
    // Out of its place: its two gaps become one.
    const auto at = static_cast<int32_t>(std::lower_bound(v.begin(), v.end(), from) - v.begin());
    const int32_t prev = at > 0 ? v[at - 1] : -1;
    const int32_t next = at + 1 < size ? v[at + 1] : -1;
    if (prev >= 0) add(prev, from, -1);
    if (next >= 0) add(from, next, -1);
    if (prev >= 0 && next >= 0) add(prev, next, +1);
    // Into the new one, among the starts left: one gap becomes two.
    const auto j = static_cast<int32_t>(std::lower_bound(v.begin(), v.end(), to) - v.begin());
    int32_t k = j - 1;
    // from is still in the list, but its gaps were already taken out above, so it is skipped as a
    // neighbour.
    if (k >= 0 && v[k] == from) --k;
    const int32_t before = k >= 0 ? v[k] : -1;
    k = j;
    if (k < size && v[k] == from) ++k;
    const int32_t after = k < size ? v[k] : -1;
    if (before >= 0 && after >= 0) add(before, after, -1);
    if (before >= 0) add(before, to, +1);
    if (after >= 0) add(to, after, +1);
    return d;
}

TGapTable::TDelta TGapTable::SwapDelta(int32_t a, int32_t b) const {
    TDelta d;
    for (const TRole role : Roles) {
        if (!Rules.Active(role)) continue;
        const int32_t x = Rows[Index(role)][a];
        const int32_t y = Rows[Index(role)][b];
        // The same participant stands at both positions, so its set of positions does not change.
        if (x == y) continue;
        // x and y differ, so the two moves touch separate lists and can each be priced against the
        // unchanged table.
        for (const TDelta m : {Move(role, x, a, b), Move(role, y, b, a)}) {
            d.Short += m.Short;
            d.Missing += m.Missing;
        }
    }
    return d;
}

void TGapTable::Place(TRole role, int32_t row, int32_t from, int32_t to) {
    auto& v = Places[Index(role)][row];
    v.erase(std::lower_bound(v.begin(), v.end(), from));
    v.insert(std::lower_bound(v.begin(), v.end(), to), to);
}

void TGapTable::Swap(int32_t a, int32_t b) {
    if (a == b) return;
    // Must come before Place, which changes the lists the delta is read from.
    const TDelta d = SwapDelta(a, b);
    for (const TRole role : Roles) {
        const int32_t x = Rows[Index(role)][a];
        const int32_t y = Rows[Index(role)][b];
        if (x == y) continue;
        if (Rules.Active(role)) {
            Place(role, x, a, b);
            Place(role, y, b, a);
        }
        // Rows are swapped for inactive roles too; Pair, Move and Place are only reached for
        // active ones.
        std::swap(Rows[Index(role)][a], Rows[Index(role)][b]);
    }
    std::swap(Origin[a], Origin[b]);
    ShortCount += d.Short;
    MissingSum += d.Missing;
}

bool TGapTable::InShortGap(int32_t pos) const {
    for (const TRole role : Roles) {
        if (!Rules.Active(role)) continue;
        const auto& v = Places[Index(role)][Rows[Index(role)][pos]];
        // The passage at pos is one of this row's starts, so at is its own index in the list.
        const auto at = std::lower_bound(v.begin(), v.end(), pos) - v.begin();
        if (at > 0 && Rules.Missing(role, v[at - 1], pos) > 0) return true;
        if (at + 1 < static_cast<std::ptrdiff_t>(v.size()) &&
            Rules.Missing(role, pos, v[at + 1]) > 0)
            return true;
    }
    return false;
}
