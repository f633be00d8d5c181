/*
 * Keeps a show day's start times fixed and tracks which entry stands in each slot. For each rider
 * and each horse it also keeps the sorted time ranks of that participant's starts. The day's short
 * gaps and missing seconds are then the verdicts of consecutive ranks plus the requests' values.
 * SwapDelta prices an exchange from the neighbours it touches without changing anything. Swap
 * applies that same delta, then updates Places, Rows, Origin and the cached request values.
 * WriteTo copies the held orders back into the day.
 */
#include "engine/day/day_gaps.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <tuple>
#include <utility>

namespace {

// Dense rows for the bibs of one role, in the order of their numbers.
int32_t RowOf(const std::vector<int32_t>& nums, int32_t num) {
    // Index of num among the sorted, deduplicated numbers. For an absent number it is the
    // insertion point, which may equal nums.size(), so the rider lambda in Reset checks for
    // presence.
    return static_cast<int32_t>(std::lower_bound(nums.begin(), nums.end(), num) - nums.begin());
}

} // namespace

TDayGapTable::TDayGapTable(const TShowDay& day) : Rules(day.Rules), Asked(day.Requests) {
    // Times come from ScheduleDay once; swaps only change who occupies a slot, so Rank and Ends
    // are never rebuilt.
    const TDaySchedule s = ScheduleDay(day);
    N = static_cast<int32_t>(s.Starts.size());
    Begin = s.ClassBegin;
    Cls.resize(static_cast<std::size_t>(N));
    Original.resize(static_cast<std::size_t>(N));
    for (int32_t i = 0; i < N; ++i) {
        const TDayStart& st = s.Starts[i];
        Cls[i] = st.Class;
        Original[i] = day.Classes[st.Class].Entries[st.Position];
    }
    // The day's time order: time, then class, then line, as ScheduleDay reads it.
    std::vector<int32_t> byTime(static_cast<std::size_t>(N));
    std::iota(byTime.begin(), byTime.end(), 0);
    std::sort(byTime.begin(), byTime.end(), [&](int32_t x, int32_t y) {
        const TDayStart& a = s.Starts[x];
        const TDayStart& b = s.Starts[y];
        return std::tuple(a.Time, a.Class, a.Position) < std::tuple(b.Time, b.Class, b.Position);
    });
    // Rank maps a slot to its place in time order and Ends is indexed by that rank, so adjacent
    // values in a Places list are a participant's consecutive starts.
    Rank.resize(static_cast<std::size_t>(N));
    Ends.resize(static_cast<std::size_t>(N));
    for (int32_t r = 0; r < N; ++r) {
        const TDayStart& st = s.Starts[byTime[r]];
        Rank[byTime[r]] = r;
        const TDayClass& cls = day.Classes[st.Class];
        // The gap rule only ever sees an interval within [MinStartInterval, MaxStartInterval].
        Ends[r] = {st.Time, st.Class, st.Position, st.Arena,
                   std::clamp(cls.Interval, MinStartInterval, MaxStartInterval)};
    }
    std::vector<int32_t> order(static_cast<std::size_t>(N));
    std::iota(order.begin(), order.end(), 0);
    Reset(order);
}

void TDayGapTable::Reset(const std::vector<int32_t>& order) {
    // Rows and Places are rebuilt from Origin alone; nums comes from Original, so the numbering is
    // the same for every order.
    Origin = order;
    for (const TRole role : Roles) {
        std::vector<int32_t> nums;
        for (const TEntry& e : Original)
            nums.push_back(e.Of(role));
        std::sort(nums.begin(), nums.end());
        nums.erase(std::unique(nums.begin(), nums.end()), nums.end());
        Rows[Index(role)].resize(static_cast<std::size_t>(N));
        Places[Index(role)].assign(nums.size(), {});
        for (int32_t i = 0; i < N; ++i) {
            const TEntry& e = Original[Origin[i]];
            Rows[Index(role)][i] = RowOf(nums, e.Of(role));
            Places[Index(role)][Rows[Index(role)][i]].push_back(Rank[i]);
        }
        // Sorted so Move, Place and InShortGap can binary search each row.
        for (auto& places : Places[Index(role)])
            std::sort(places.begin(), places.end());
        // Requests name riders, so only the rider numbering is used; a rider absent from the day
        // gets -1 instead of an insertion point.
        if (role == TRole::Rider) {
            const auto row = [&](int32_t num) {
                const int32_t r = RowOf(nums, num);
                return r < static_cast<int32_t>(nums.size()) && nums[r] == num ? r : -1;
            };
            AskedRows.clear();
            RequestsOf.assign(nums.size(), {});
            for (std::size_t q = 0; q < Asked.size(); ++q) {
                const TRequest& r = Asked[q];
                const bool two = r.Kind == TRequestKind::Apart || r.Kind == TRequestKind::Together;
                AskedRows.emplace_back(row(r.Rider), two ? row(r.Other) : -1);
                // Requests are visited in increasing q, so the back() check lists a request once
                // per rider even when both rows are the same.
                for (const int32_t x : {AskedRows.back().first, AskedRows.back().second})
                    if (x >= 0 &&
                        (RequestsOf[x].empty() || RequestsOf[x].back() != static_cast<int32_t>(q)))
                        RequestsOf[x].push_back(static_cast<int32_t>(q));
            }
        }
    }
    Recount();
}

void TDayGapTable::Recount() {
    ShortCount = 0;
    MissingSum = 0;
    RequestValue.assign(Asked.size(), {});
    for (std::size_t q = 0; q < Asked.size(); ++q) {
        // With x and y at -1 nothing moves: this is the request's current value, cached so
        // RequestsDelta can subtract it.
        RequestValue[q] = Request(static_cast<int32_t>(q), -1, 0, 0, -1, 0, 0);
        ShortCount += RequestValue[q].Short;
        MissingSum += RequestValue[q].Missing;
    }
    for (const TRole role : Roles)
        for (const auto& places : Places[Index(role)])
            for (std::size_t k = 1; k < places.size(); ++k) {
                const TDelta d = Pair(role, places[k - 1], places[k]);
                ShortCount += d.Short;
                MissingSum += d.Missing;
            }
}

TDayGapTable::TDelta TDayGapTable::Pair(TRole role, int32_t u, int32_t v) const {
    // Every call in this file passes the earlier rank as u.
    const TGapVerdict verdict = DayGapVerdict(Rules, role, Ends[u], Ends[v]);
    return {verdict.Short ? 1 : 0, verdict.MissingSeconds};
}

// Out of its place, the start's two gaps become one; into the new place, among the starts left,
// one gap becomes two. Places are ranks in the day's time order.
TDayGapTable::TDelta TDayGapTable::Move(TRole role, int32_t row, int32_t from, int32_t to) const {
    const auto& v = Places[Index(role)][row];
    const auto size = static_cast<int32_t>(v.size());
    TDelta d;
    const auto add = [&](int32_t p, int32_t q, int32_t sign) {
        const TDelta pair = Pair(role, p, q);
        d.Short += sign * pair.Short;
        d.Missing += sign * pair.Missing;
    };
    // from must be in v. Removing it joins prev and next into one gap.
    const auto at = static_cast<int32_t>(std::lower_bound(v.begin(), v.end(), from) - v.begin());
    const int32_t prev = at > 0 ? v[at - 1] : -1;
    const int32_t next = at + 1 < size ? v[at + 1] : -1;
    if (prev >= 0) add(prev, from, -1);
    if (next >= 0) add(from, next, -1);
    if (prev >= 0 && next >= 0) add(prev, next, +1);
    // Example: v={2,5,9}, from 5 to 8 subtracts (2,5),(5,9) and adds (2,9), then subtracts (2,9)
    // and adds (2,8),(8,9).
    const auto j = static_cast<int32_t>(std::lower_bound(v.begin(), v.end(), to) - v.begin());
    int32_t k = j - 1;
    // from is still in v though it has left, so it is skipped when looking for the new neighbours.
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

TDayGapTable::TDelta TDayGapTable::Request(int32_t q, int32_t x, int32_t xFrom, int32_t xTo,
                                           int32_t y, int32_t yFrom, int32_t yTo) const {
    const TRequest& r = Asked[static_cast<std::size_t>(q)];
    const auto [rowA, rowB] = AskedRows[static_cast<std::size_t>(q)];
    // The times of a row's starts, with the moves applied.
    const auto times = [&](int32_t row) {
        std::vector<int32_t> out;
        if (row < 0) return out;
        // Places[0] is read as the rider rows because AskedRows, x and y are rider rows.
        for (int32_t rank : Places[0][row]) {
            if (row == x && rank == xFrom)
                rank = xTo;
            else if (row == y && rank == yFrom)
                rank = yTo;
            out.push_back(Ends[rank].Time);
        }
        return out;
    };
    TDelta d;
    const auto add = [&](int32_t missing) {
        // Each start that misses counts one short gap, and their seconds are summed.
        if (missing <= 0) return;
        ++d.Short;
        d.Missing += missing;
    };
    const std::vector<int32_t> mine = times(rowA);
    if (r.Kind == TRequestKind::NotBefore || r.Kind == TRequestKind::NotAfter) {
        for (const int32_t t : mine)
            add(RequestMissing(r, t));
        return d;
    }
    const std::vector<int32_t> other = times(rowB);
    // Every pairing is checked, so riders with 2 and 3 starts give 6 checks.
    if (r.Kind == TRequestKind::Apart) {
        for (const int32_t t : mine)
            for (const int32_t u : other)
                add(RequestMissing(r, t, u));
        return d;
    }
    // Both ways, each start against the nearest start of the other rider. On a tie the first found
    // is kept; an empty list leaves nearest at NoDayGap.
    for (const auto& [from, to] : {std::pair(&mine, &other), std::pair(&other, &mine)})
        for (const int32_t t : *from) {
            int32_t nearest = NoDayGap;
            for (const int32_t u : *to)
                if (nearest == NoDayGap || std::abs(u - t) < std::abs(nearest - t)) nearest = u;
            add(RequestMissing(r, t, nearest));
        }
    return d;
}

TDayGapTable::TDelta TDayGapTable::RequestsDelta(int32_t a, int32_t b) const {
    TDelta d;
    const int32_t x = Rows[0][a];
    const int32_t y = Rows[0][b];
    // Two starts of one rider swap nothing a request can see, whatever the horses.
    if (x == y || Asked.empty()) return d;
    for (const int32_t row : {x, y})
        for (const int32_t q : RequestsOf[row]) {
            // Once per request, even when it names both riders.
            if (row == y &&
                std::find(RequestsOf[x].begin(), RequestsOf[x].end(), q) != RequestsOf[x].end())
                continue;
            // The swapped slots exchange ranks; the difference from the cached value is the
            // change.
            const TDelta after = Request(q, x, Rank[a], Rank[b], y, Rank[b], Rank[a]);
            d.Short += after.Short - RequestValue[q].Short;
            d.Missing += after.Missing - RequestValue[q].Missing;
        }
    return d;
}

TDayGapTable::TDelta TDayGapTable::SwapDelta(int32_t a, int32_t b) const {
    TDelta d;
    if (a == b) return d;
    d = RequestsDelta(a, b);
    for (const TRole role : Roles) {
        const int32_t x = Rows[Index(role)][a];
        const int32_t y = Rows[Index(role)][b];
        // Same participant at both slots: the set of ranks, and so every gap, stays.
        if (x == y) continue;
        // The two moves touch different rows and both read the unchanged Places, so their deltas
        // add.
        for (const TDelta m : {Move(role, x, Rank[a], Rank[b]), Move(role, y, Rank[b], Rank[a])}) {
            d.Short += m.Short;
            d.Missing += m.Missing;
        }
    }
    return d;
}

void TDayGapTable::Place(TRole role, int32_t row, int32_t from, int32_t to) {
    auto& v = Places[Index(role)][row];
    v.erase(std::lower_bound(v.begin(), v.end(), from));
    // to is inserted at its sorted position so v stays increasing.
    v.insert(std::lower_bound(v.begin(), v.end(), to), to);
}

void TDayGapTable::Swap(int32_t a, int32_t b) {
    if (a == b) return;
    // Taken before Places change, since SwapDelta reads them as they stand.
    const TDelta d = SwapDelta(a, b);
    // Collected while Rows[0] still holds the old riders; a request under both is merely refreshed
    // twice.
    std::vector<int32_t> touched;
    if (Rows[0][a] != Rows[0][b])
        for (const int32_t row : {Rows[0][a], Rows[0][b]})
            touched.insert(touched.end(), RequestsOf[row].begin(), RequestsOf[row].end());
    for (const TRole role : Roles) {
        const int32_t x = Rows[Index(role)][a];
        const int32_t y = Rows[Index(role)][b];
        if (x == y) continue;
        Place(role, x, Rank[a], Rank[b]);
        Place(role, y, Rank[b], Rank[a]);
        std::swap(Rows[Index(role)][a], Rows[Index(role)][b]);
    }
    std::swap(Origin[a], Origin[b]);
    ShortCount += d.Short;
    MissingSum += d.Missing;
    // Refreshed after Places are updated, so Request with no move reads the new times.
    for (const int32_t q : touched)
        RequestValue[q] = Request(q, -1, 0, 0, -1, 0, 0);
}

bool TDayGapTable::InShortGap(int32_t slot) const {
    // A start of a rider with an unmet request.
    for (const int32_t q : RequestsOf[Rows[0][slot]])
        if (RequestValue[q].Short > 0) return true;
    for (const TRole role : Roles) {
        const auto& v = Places[Index(role)][Rows[Index(role)][slot]];
        const int32_t r = Rank[slot];
        // The slot's own rank is in its row, so at is its index and v[at-1], v[at+1] are its
        // neighbours in time.
        const auto at = std::lower_bound(v.begin(), v.end(), r) - v.begin();
        if (at > 0 && Pair(role, v[at - 1], r).Short > 0) return true;
        if (at + 1 < static_cast<std::ptrdiff_t>(v.size()) && Pair(role, r, v[at + 1]).Short > 0)
            return true;
    }
    return false;
}

void TDayGapTable::WriteTo(TShowDay& day) const {
    // Begin has one more value than there are classes (the last is N), so class k's slots are
    // [Begin[k], Begin[k+1]).
    for (int32_t k = 0; k + 1 < static_cast<int32_t>(Begin.size()); ++k)
        for (int32_t i = Begin[k]; i < Begin[k + 1]; ++i)
            day.Classes[k].Entries[i - Begin[k]] = Original[Origin[i]];
}
