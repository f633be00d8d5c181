/*
 * Lays out every start of the day class by class, then walks each rider's and horse's starts in
 * time order to flag short gaps and counts over the limit, then checks the requests. ScheduleDay
 * fills TDaySchedule in that order: the gap walk writes the gap fields of each later start,
 * Requests reads the filled Starts through StartsOf, and the conflicts are sorted before the limit
 * conflicts are appended. ByParticipant supplies the grouped order that the gap, limit and
 * ParticipantDays walks depend on.
 */
#include "engine/schedule/day_schedule.h"

#include "engine/schedule/startlist.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

// The rule is built with b's time per start, so a minimum in starts is turned into seconds with
// the interval of the later start's class.
TGapVerdict DayGapVerdict(const TDayRules& rules, TRole role, const TGapEnd& a, const TGapEnd& b) {
    const int32_t gap = b.Time - a.Time;
    const TGapMinimum& m = rules.Of(role);
    const TGapRule rule(m.Unit, m.Minutes, m.Starts, b.Interval);
    int32_t missing = 0;
    // When the arenas differ, the arena-change minimum replaces the rider's own rule, clamped to
    // 0..MaxGapMinutes; for example, 10 minutes with a gap of 420 s leaves 600 − 420 = 180 s
    // missing.
    if (role == TRole::Rider && a.Arena != b.Arena && rules.ArenaChangeMinutes != SameAsRiders) {
        missing = std::clamp(rules.ArenaChangeMinutes, 0, MaxGapMinutes) * SecondsPerMinute - gap;
    } else if (a.Class == b.Class) {
        // Within a class, exactly the class's own rule.
        missing = rule.Missing(gap, b.Position - a.Position - 1);
    } else if (m.Unit == TGapUnit::Starts) {
        // Across classes no passage count holds: the time those starts would take.
        if (rule.MinimumOf() > 0) missing = rule.Seconds() - gap;
    } else {
        // A minimum in minutes across classes: no passages count, only the time.
        missing = rule.Missing(gap, 0);
    }
    // Missing is floored at 0, yet a gap of 0 or less is still short, with 0 seconds missing.
    missing = std::max(0, missing);
    return {missing > 0 || gap <= 0, missing};
}

int32_t RequestMissing(const TRequest& r, int32_t t, int32_t u) {
    // The request's minutes are clamped to 0..MaxGapMinutes before being turned into seconds.
    const int32_t minutes = std::clamp(r.Minutes, 0, MaxGapMinutes) * SecondsPerMinute;
    switch (r.Kind) {
    case TRequestKind::NotBefore:
        // NotBefore with Time 36000 and a start at 35400 misses 600 s; a start at or after 36000
        // misses nothing.
        return std::max(0, r.Time - t);
    case TRequestKind::NotAfter:
        return std::max(0, t - r.Time);
    case TRequestKind::Apart:
        // Apart misses what the two starts lack of the minutes, and Together what they exceed them
        // by; when the other rider has no start, neither can be missed.
        return u == NoDayGap ? 0 : std::max(0, minutes - std::abs(t - u));
    case TRequestKind::Together:
        return u == NoDayGap ? 0 : std::max(0, std::abs(t - u) - minutes);
    }
    // Reached only for a kind outside the four cases.
    return 0;
}

std::vector<int32_t> ClassStartTimes(const TDayClass& cls) {
    return StartTimes(static_cast<int32_t>(cls.Entries.size()), cls.FirstStart, cls.Interval,
                      cls.Breaks);
}

namespace {

// Starts of one kind of participant, grouped by bib and in time order within a bib; a withdrawn
// start is none of them.
std::vector<int32_t> ByParticipant(const std::vector<TDayStart>& starts, TRole role) {
    std::vector<int32_t> order;
    order.reserve(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (!starts[i].Withdrawn) order.push_back(static_cast<int32_t>(i));
    const auto key = [&](int32_t i) {
        const TDayStart& s = starts[static_cast<std::size_t>(i)];
        // The bib leads the key, so each participant's starts are contiguous; time, class and
        // position then order them, which the neighbour comparisons in ScheduleDay rely on.
        return std::tuple(role == TRole::Rider ? s.Rider : s.Horse, s.Time, s.Class, s.Position);
    };
    std::sort(order.begin(), order.end(), [&](int32_t x, int32_t y) { return key(x) < key(y); });
    return order;
}

int32_t NumOf(const TDayStart& s, TRole role) {
    return role == TRole::Rider ? s.Rider : s.Horse;
}

// The unmet requests: each start of a rider before (after) its time; each pair of starts of two
// riders closer than asked apart; each start of one of two riders with none of the other close
// enough.
void Requests(const TShowDay& day, TDaySchedule& out) {
    for (std::size_t q = 0; q < day.Requests.size(); ++q) {
        const TRequest& r = day.Requests[q];
        // The rider whose start misses the request.
        const auto add = [&](std::vector<int32_t> starts, int32_t missing, int32_t num) {
            // An unmet request counts in Short and MissingSeconds like a short gap, and also in
            // UnmetRequests; q lets the conflict point back at its request.
            ++out.Short;
            ++out.UnmetRequests;
            out.MissingSeconds += missing;
            TDayConflict c{TConflictKind::Request, TRole::Rider, num,
                           std::move(starts),      missing,      static_cast<int32_t>(q)};
            out.Conflicts.push_back(std::move(c));
        };
        // StartsOf leaves out withdrawn starts, so a withdrawn start never misses a request.
        const std::vector<int32_t> mine = StartsOf(out, TRole::Rider, r.Rider);
        const auto time = [&](int32_t i) { return out.Starts[static_cast<std::size_t>(i)].Time; };
        // Time bounds concern the rider's own starts alone, each one checked separately.
        if (r.Kind == TRequestKind::NotBefore || r.Kind == TRequestKind::NotAfter) {
            for (const int32_t i : mine)
                if (const int32_t m = RequestMissing(r, time(i)); m > 0) add({i}, m, r.Rider);
            continue;
        }
        const std::vector<int32_t> other = StartsOf(out, TRole::Rider, r.Other);
        if (r.Kind == TRequestKind::Apart) {
            for (const int32_t i : mine)
                for (const int32_t j : other)
                    if (const int32_t m = RequestMissing(r, time(i), time(j)); m > 0)
                        add(time(i) <= time(j) ? std::vector{i, j} : std::vector{j, i}, m, r.Rider);
            continue;
        }
        // Together is checked from both sides: each start of either rider against the nearest
        // start of the other, and the conflict goes to the rider whose start is left too far away.
        for (const auto& [from, to] : {std::pair(&mine, &other), std::pair(&other, &mine)})
            for (const int32_t i : *from) {
                int32_t nearest = -1;
                for (const int32_t j : *to)
                    if (nearest < 0 ||
                        std::abs(time(j) - time(i)) < std::abs(time(nearest) - time(i)))
                        nearest = j;
                // The other rider has no starts, so there is nothing to be near.
                if (nearest < 0) continue;
                if (const int32_t m = RequestMissing(r, time(i), time(nearest)); m > 0)
                    add({i}, m, from == &mine ? r.Rider : r.Other);
            }
    }
}

} // namespace

void ScheduleDay(const TShowDay& day, TDaySchedule& out) {
    // Every output is reset, so one TDaySchedule can be filled again.
    out.Starts.clear();
    out.ClassBegin.clear();
    out.Conflicts.clear();
    out.Short = 0;
    out.MissingSeconds = 0;
    out.UnmetRequests = 0;
    out.LimitsExceeded = 0;
    std::vector<int32_t> intervals;
    for (std::size_t k = 0; k < day.Classes.size(); ++k) {
        const TDayClass& cls = day.Classes[k];
        // Each class's offset is recorded before its starts are appended, so At(k, position)
        // indexes straight into Starts.
        out.ClassBegin.push_back(static_cast<int32_t>(out.Starts.size()));
        const std::vector<int32_t> times = ClassStartTimes(cls);
        const int32_t arena = FindArena(day, cls.Arena);
        // Intervals are clamped and kept by class index, for end() to pass on to DayGapVerdict.
        intervals.push_back(std::clamp(cls.Interval, MinStartInterval, MaxStartInterval));
        for (std::size_t i = 0; i < times.size(); ++i) {
            TDayStart s;
            s.Class = static_cast<int32_t>(k);
            s.Position = static_cast<int32_t>(i);
            s.Time = times[i];
            s.Arena = arena;
            s.Rider = cls.Entries[i].Rider;
            s.Horse = cls.Entries[i].Horse;
            // A withdrawn start keeps its place and time; only ByParticipant and StartsOf leave it
            // out.
            s.Withdrawn = cls.Entries[i].Withdrawn;
            out.Starts.push_back(s);
        }
    }
    // The closing entry lets ClassBegin[k + 1] − ClassBegin[k] give any class's number of starts.
    out.ClassBegin.push_back(static_cast<int32_t>(out.Starts.size()));

    const auto end = [&](int32_t i) {
        const TDayStart& s = out.Starts[static_cast<std::size_t>(i)];
        return TGapEnd{s.Time, s.Class, s.Position, s.Arena,
                       intervals[static_cast<std::size_t>(s.Class)]};
    };
    std::vector<TDayConflict> limits;
    for (const TRole role : {TRole::Rider, TRole::Horse}) {
        const std::vector<int32_t> order = ByParticipant(out.Starts, role);
        const int32_t limit =
            role == TRole::Rider ? day.Rules.MaxRiderStarts : day.Rules.MaxHorseStarts;
        std::size_t first = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            TDayStart& s = out.Starts[static_cast<std::size_t>(order[i])];
            // Because order is grouped by bib, a neighbour with the same bib is the participant's
            // previous start in time.
            const bool same = i > 0 && NumOf(out.Starts[static_cast<std::size_t>(order[i - 1])],
                                             role) == NumOf(s, role);
            if (same) {
                const TDayStart& before = out.Starts[static_cast<std::size_t>(order[i - 1])];
                const TGapVerdict v =
                    DayGapVerdict(day.Rules, role, end(order[i - 1]), end(order[i]));
                (role == TRole::Rider ? s.RiderGap : s.HorseGap) = s.Time - before.Time;
                (role == TRole::Rider ? s.RiderShort : s.HorseShort) = v.Short;
                if (v.Short) {
                    ++out.Short;
                    out.MissingSeconds += v.MissingSeconds;
                    out.Conflicts.push_back(
                        {role == TRole::Rider ? TConflictKind::Rider : TConflictKind::Horse,
                         role,
                         NumOf(s, role),
                         {order[i - 1], order[i]},
                         v.MissingSeconds});
                }
            } else {
                // A new bib opens a run; its first start keeps NoDayGap and is never short.
                first = i;
            }
            // The end of a participant's run of starts: its limit.
            const bool last =
                i + 1 == order.size() ||
                NumOf(out.Starts[static_cast<std::size_t>(order[i + 1])], role) != NumOf(s, role);
            if (last) {
                // Counts only starts that are not withdrawn; for example, first = 4 and i = 7 give
                // 4 starts, which is a conflict listing all four under a limit of 3.
                const auto count = static_cast<int32_t>(i + 1 - first);
                if (limit > 0 && count > limit) {
                    TDayConflict c{TConflictKind::Limit, role, NumOf(s, role), {}, 0};
                    c.Starts.assign(order.begin() + static_cast<std::ptrdiff_t>(first),
                                    order.begin() + static_cast<std::ptrdiff_t>(i + 1));
                    // Limit conflicts are held apart so that the time sort never reaches them;
                    // they keep the rider-then-horse, by-bib order of the walk.
                    limits.push_back(std::move(c));
                }
            }
        }
    }
    // Runs after the gap walk because it reads the filled Starts and adds to the same totals.
    Requests(day, out);
    // Short gaps and requests by the time of their later start.
    const auto when = [&](const TDayConflict& c) {
        const TDayStart& s = out.Starts[static_cast<std::size_t>(c.Starts.back())];
        // Ties at one start are ordered by kind (riders, horses, then requests); the stable sort
        // keeps insertion order beyond that.
        return std::tuple(s.Time, s.Class, s.Position, c.Kind);
    };
    std::stable_sort(
        out.Conflicts.begin(), out.Conflicts.end(),
        [&](const TDayConflict& x, const TDayConflict& y) { return when(x) < when(y); });
    // Counts the participants over their limit, not their starts.
    out.LimitsExceeded = static_cast<int32_t>(limits.size());
    for (TDayConflict& c : limits)
        out.Conflicts.push_back(std::move(c));
}

TDaySchedule ScheduleDay(const TShowDay& day) {
    TDaySchedule out;
    ScheduleDay(day, out);
    return out;
}

std::vector<int32_t> StartsOf(const TDaySchedule& s, TRole role, int32_t num) {
    std::vector<int32_t> found;
    for (std::size_t i = 0; i < s.Starts.size(); ++i)
        if (!s.Starts[i].Withdrawn && NumOf(s.Starts[i], role) == num)
            found.push_back(static_cast<int32_t>(i));
    // Time comes first, so a participant's starts read in the order they happen, whatever their
    // class.
    std::sort(found.begin(), found.end(), [&](int32_t x, int32_t y) {
        const TDayStart& a = s.Starts[static_cast<std::size_t>(x)];
        const TDayStart& b = s.Starts[static_cast<std::size_t>(y)];
        return std::tuple(a.Time, a.Class, a.Position) < std::tuple(b.Time, b.Class, b.Position);
    });
    return found;
}

std::vector<TParticipantDay> ParticipantDays(const TDaySchedule& s, TRole role) {
    std::vector<TParticipantDay> days;
    for (const int32_t i : ByParticipant(s.Starts, role)) {
        const int32_t num = NumOf(s.Starts[static_cast<std::size_t>(i)], role);
        // ByParticipant groups by bib, so a new entry opens exactly when the bib changes, and the
        // days come out by bib.
        if (days.empty() || days.back().Num != num) days.push_back({num, {}});
        days.back().Starts.push_back(i);
    }
    return days;
}
