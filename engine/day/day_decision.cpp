#include "engine/day/day_decision.h"

#include "engine/schedule/day_schedule.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace {

// The entries of a class that are the same for the question (the same rider and horse among
// those watched) are one type, placed as a count; entries with neither are fillers.
struct TClassModel {
    std::vector<TEntry> Entries;
    std::vector<int32_t> Fixed;                   // entry pinned at each position, or -1
    std::vector<std::vector<int32_t>> Types;      // free entries of each type; fillers last
    std::vector<std::vector<int32_t>> Place;      // Place[type][pos], 0 at pinned positions
    std::vector<std::pair<int32_t, int32_t>> Key; // watched (rider, horse) of each type, -1
};

} // namespace

struct TDayDecision::TModel {
    TModel(std::function<bool()> stop, int64_t budget) : Sat(std::move(stop), budget) {}

    TSatSolver Sat;
    int32_t Top = 0;
    std::vector<TClassModel> Classes;
    std::vector<int32_t> AtMost; // AtMost[j]: at least j + 1 short gaps
    std::vector<int32_t> Act;    // by watched participant: "no short gap of its own"
    int32_t MaxShort = 0;
    int32_t Gaps = 0;
};

TDayDecision::TDayDecision(const TShowDay& day, int32_t maxShort, std::function<bool()> stop,
                           int64_t memoryBudget, const TDayWatch& watch)
    : Model(std::make_unique<TModel>(std::move(stop), memoryBudget)) {
    TModel& m = *Model;
    TSatSolver& sat = m.Sat;
    m.Top = sat.NewVar();
    sat.Add({m.Top});

    // Who is watched: two starts or more in the day, or a request.
    std::map<TParticipantRef, int32_t> starts;
    for (const TDayClass& cls : day.Classes)
        for (const TEntry& e : cls.Entries) {
            ++starts[{TRole::Rider, e.Rider}];
            ++starts[{TRole::Horse, e.Horse}];
        }
    for (const TRequest& r : watch.Everyone ? day.Requests : std::vector<TRequest>{}) {
        for (const int32_t num : {r.Rider, r.Other}) {
            const auto it = starts.find({TRole::Rider, num});
            if (it != starts.end()) it->second = std::max(it->second, 2);
        }
    }
    std::map<TParticipantRef, int32_t> watched;
    for (const auto& [who, count] : starts)
        if (count >= 2 &&
            (watch.Everyone || std::binary_search(watch.Only.begin(), watch.Only.end(), who))) {
            watched.emplace(who, static_cast<int32_t>(WatchedWho.size()));
            WatchedWho.push_back(who);
        }
    const auto live = [&](TRole role, int32_t num) { return watched.count({role, num}) > 0; };

    // Each class: its types placed as counts on its free positions.
    const auto nbClasses = static_cast<int32_t>(day.Classes.size());
    m.Classes.resize(static_cast<std::size_t>(nbClasses));
    for (int32_t k = 0; k < nbClasses && !sat.Abandoned(); ++k) {
        const TDayClass& cls = day.Classes[k];
        TClassModel& cm = m.Classes[k];
        const auto n = static_cast<int32_t>(cls.Entries.size());
        cm.Entries = cls.Entries;
        cm.Fixed.assign(static_cast<std::size_t>(n), -1);
        std::map<std::pair<int32_t, int32_t>, int32_t> typeOf;
        std::vector<int32_t> fillers;
        for (int32_t i = 0; i < n; ++i) {
            const TEntry& e = cls.Entries[i];
            if (e.Pinned) {
                cm.Fixed[i] = i;
                continue;
            }
            const std::pair<int32_t, int32_t> key{live(TRole::Rider, e.Rider) ? e.Rider : -1,
                                                  live(TRole::Horse, e.Horse) ? e.Horse : -1};
            if (key.first < 0 && key.second < 0) {
                fillers.push_back(i);
                continue;
            }
            const auto [it, added] = typeOf.emplace(key, static_cast<int32_t>(cm.Types.size()));
            if (added) {
                cm.Types.emplace_back();
                cm.Key.push_back(key);
            }
            cm.Types[it->second].push_back(i);
        }
        const auto nbTypes = static_cast<int32_t>(cm.Types.size());
        cm.Types.push_back(fillers);
        cm.Place.assign(static_cast<std::size_t>(nbTypes),
                        std::vector<int32_t>(static_cast<std::size_t>(n), 0));
        for (int32_t t = 0; t < nbTypes; ++t)
            for (int32_t pos = 0; pos < n; ++pos)
                if (cm.Fixed[pos] < 0) cm.Place[t][pos] = sat.NewVar();
        for (int32_t t = 0; t < nbTypes; ++t) {
            std::vector<int32_t> lits;
            for (int32_t pos = 0; pos < n; ++pos)
                if (cm.Fixed[pos] < 0) lits.push_back(cm.Place[t][pos]);
            const auto want = static_cast<int32_t>(cm.Types[t].size());
            if (want == 1) {
                sat.Add(lits);
                sat.AtMostOne(lits);
            } else {
                const std::vector<int32_t> out = sat.Counter(lits, want + 1, true);
                if (static_cast<int32_t>(out.size()) >= want) sat.Add({out[want - 1]});
                if (static_cast<int32_t>(out.size()) > want) sat.Add({-out[want]});
            }
        }
        for (int32_t pos = 0; pos < n; ++pos) {
            if (cm.Fixed[pos] >= 0) continue;
            std::vector<int32_t> lits;
            for (int32_t t = 0; t < nbTypes; ++t)
                lits.push_back(cm.Place[t][pos]);
            sat.AtMostOne(lits);
            if (fillers.empty() && !lits.empty()) sat.Add(lits);
        }
    }

    // The day's slots in time order, as the schedule reads them.
    const TDaySchedule s = ScheduleDay(day);
    const auto end = [&](int32_t slot) {
        const TDayStart& st = s.Starts[static_cast<std::size_t>(slot)];
        return TGapEnd{
            st.Time, st.Class, st.Position, st.Arena,
            std::clamp(day.Classes[st.Class].Interval, MinStartInterval, MaxStartInterval)};
    };
    const auto earlier = [&](int32_t x, int32_t y) {
        const TDayStart& a = s.Starts[static_cast<std::size_t>(x)];
        const TDayStart& b = s.Starts[static_cast<std::size_t>(y)];
        return std::tuple(a.Time, a.Class, a.Position) < std::tuple(b.Time, b.Class, b.Position);
    };
    // How far back a short gap can reach, in seconds: the longest minimum, a minimum in starts
    // with the longest time per start and every break of a class between.
    int32_t reach = 0;
    int32_t breaks = 0;
    for (const TDayClass& cls : day.Classes) {
        int32_t sum = 0;
        for (const TStartBreak& b : cls.Breaks)
            sum += b.Minutes * SecondsPerMinute;
        breaks = std::max(breaks, sum);
    }
    for (const TRole role : {TRole::Rider, TRole::Horse}) {
        const TGapMinimum& g = day.Rules.Of(role);
        reach = std::max(reach, std::clamp(g.Minutes, 0, MaxGapMinutes) * SecondsPerMinute);
        if (g.Unit == TGapUnit::Starts)
            reach = std::max(reach, (std::clamp(g.Starts, 0, MaxGapStarts) + 1) * MaxStartInterval +
                                        breaks);
    }
    if (day.Rules.ArenaChangeMinutes != SameAsRiders)
        reach = std::max(reach, std::clamp(day.Rules.ArenaChangeMinutes, 0, MaxGapMinutes) *
                                    SecondsPerMinute);

    // Each watched participant: where it starts, and a short gap at each of its starts that
    // comes too soon after its previous one.
    // The short gaps of each watched participant (its requests' among them).
    std::vector<std::vector<int32_t>> shortsOf(WatchedWho.size());
    m.Act.assign(WatchedWho.size(), 0);
    // Where each watched participant may start: its slots, in time order, and their literals.
    std::vector<std::vector<int32_t>> whereSlots(WatchedWho.size());
    std::vector<std::vector<int32_t>> whereAt(WatchedWho.size());
    for (std::size_t w = 0; w < WatchedWho.size() && !sat.Abandoned(); ++w) {
        const TParticipantRef who = WatchedWho[w];
        const auto num = [&](const TEntry& e) {
            return who.Role == TRole::Rider ? e.Rider : e.Horse;
        };
        const auto keyNum = [&](const std::pair<int32_t, int32_t>& key) {
            return who.Role == TRole::Rider ? key.first : key.second;
        };
        std::vector<int32_t> slots;
        std::vector<int32_t> at;
        for (int32_t k = 0; k < nbClasses; ++k) {
            const TDayClass& cls = day.Classes[k];
            if (std::none_of(cls.Entries.begin(), cls.Entries.end(),
                             [&](const TEntry& e) { return num(e) == who.Num; }))
                continue;
            const TClassModel& cm = m.Classes[k];
            std::vector<int32_t> types;
            for (std::size_t t = 0; t < cm.Key.size(); ++t)
                if (keyNum(cm.Key[t]) == who.Num) types.push_back(static_cast<int32_t>(t));
            for (int32_t pos = 0; pos < static_cast<int32_t>(cls.Entries.size()); ++pos) {
                int32_t lit = -m.Top;
                if (cm.Fixed[pos] >= 0) {
                    lit = num(cls.Entries[pos]) == who.Num ? m.Top : -m.Top;
                } else if (types.size() == 1) {
                    lit = cm.Place[types[0]][pos];
                } else if (types.size() > 1) {
                    lit = sat.NewVar();
                    std::vector<int32_t> any{-lit};
                    for (const int32_t t : types) {
                        sat.Add({-cm.Place[t][pos], lit});
                        any.push_back(cm.Place[t][pos]);
                    }
                    sat.Add(any);
                }
                if (lit == -m.Top) continue;
                slots.push_back(s.ClassBegin[k] + pos);
                at.push_back(lit);
            }
        }
        std::vector<int32_t> order(slots.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](int32_t x, int32_t y) { return earlier(slots[x], slots[y]); });
        const TGapMinimum& g = day.Rules.Of(who.Role);
        // When a closer previous start is always short too, "some earlier start too close"
        // counts exactly the short gaps; otherwise only the previous start counts, and the starts
        // between must be absent.
        const bool monotone =
            g.Unit == TGapUnit::Minutes &&
            (who.Role == TRole::Horse || day.Rules.ArenaChangeMinutes == SameAsRiders);
        int32_t act = 0;
        // The short gap at a start, made on its first need; "no short gap of its own" forbids it.
        const auto shortAt = [&](int32_t& gap) {
            if (gap != 0) return gap;
            gap = sat.NewVar();
            shortsOf[w].push_back(gap);
            if (act == 0) act = sat.NewVar();
            sat.Add({-act, -gap});
            return gap;
        };
        const auto n = order.size();
        if (monotone) {
            // One minimum L for every pair: a start at v is short when one at u comes less than
            // L before it. The starts are cut into blocks of L of time; the earlier starts that
            // reach v are those of its own block before it and a tail of the block before, each
            // said by one variable ("one of these starts is taken") built along the block.
            const int32_t length =
                std::max(1, std::clamp(g.Minutes, 0, MaxGapMinutes) * SecondsPerMinute);
            const auto time = [&](std::size_t j) { return end(slots[order[j]]).Time; };
            const int32_t origin = n > 0 ? time(0) : 0;
            const auto block = [&](std::size_t j) { return (time(j) - origin) / length; };
            std::vector<int32_t> before(n, 0); // one of the block's starts up to j is taken
            std::vector<int32_t> after(n, 0);  // one of the block's starts from j on is taken
            const auto taken = [&](std::vector<int32_t>& chain, std::size_t j, std::size_t link) {
                chain[j] = sat.NewVar();
                sat.Add({-at[order[j]], chain[j]});
                if (link < n && block(link) == block(j)) sat.Add({-chain[link], chain[j]});
            };
            for (std::size_t j = 0; j < n; ++j)
                taken(before, j, j == 0 ? n : j - 1);
            for (std::size_t j = n; j-- > 0;)
                taken(after, j, j + 1);
            std::size_t tail = 0; // first start of the block before that still reaches v
            for (std::size_t j = 1; j < n && !sat.Abandoned(); ++j) {
                int32_t gap = 0;
                const int32_t v = at[order[j]];
                const auto clause = [&](int32_t reaching) {
                    std::vector<int32_t> c{-reaching, shortAt(gap)};
                    if (v != m.Top) c.push_back(-v);
                    sat.Add(c);
                };
                if (block(j - 1) == block(j)) clause(before[j - 1]);
                while (tail < j && time(j) - time(tail) >= length)
                    ++tail;
                if (tail < j && block(tail) + 1 == block(j)) clause(after[tail]);
            }
        }
        for (std::size_t j = 1; j < n && !monotone && !sat.Abandoned(); ++j) {
            const int32_t v = order[j];
            int32_t gap = 0;
            for (std::size_t i = j; i-- > 0;) {
                const int32_t u = order[i];
                const TGapEnd a = end(slots[u]);
                const TGapEnd b = end(slots[v]);
                // Every short gap is shorter than the reach; the slots are in time order.
                if (b.Time - a.Time > reach) break;
                if (!DayGapVerdict(day.Rules, who.Role, a, b).Short) continue;
                // Only the previous start counts: the starts between must be absent.
                std::vector<int32_t> clause;
                bool holds = false;
                for (std::size_t x = i + 1; x < j; ++x) {
                    if (at[order[x]] == m.Top) holds = true;
                    clause.push_back(at[order[x]]);
                }
                if (holds) continue;
                if (at[u] != m.Top) clause.push_back(-at[u]);
                if (at[v] != m.Top) clause.push_back(-at[v]);
                clause.push_back(shortAt(gap));
                sat.Add(clause);
            }
        }
        m.Act[w] = act;
        for (const int32_t x : order) {
            whereSlots[w].push_back(slots[x]);
            whereAt[w].push_back(at[x]);
        }
    }

    // The requests: each start that misses one is a short gap of its rider.
    const auto index = [&](int32_t num) {
        const auto it = watched.find({TRole::Rider, num});
        return it == watched.end() ? -1 : it->second;
    };
    const auto timeOf = [&](int32_t slot) { return s.Starts[static_cast<std::size_t>(slot)].Time; };
    for (const TRequest& r : watch.Everyone ? day.Requests : std::vector<TRequest>{}) {
        const int32_t a = index(r.Rider);
        if (a < 0 || sat.Abandoned()) continue;
        if (m.Act[a] == 0) m.Act[a] = sat.NewVar();
        const int32_t act = m.Act[a];
        const auto missed = [&](std::vector<int32_t> clause) {
            const int32_t v = sat.NewVar();
            shortsOf[static_cast<std::size_t>(a)].push_back(v);
            sat.Add({-act, -v});
            std::erase(clause, -m.Top);
            clause.push_back(v);
            sat.Add(clause);
        };
        const auto& slotsA = whereSlots[a];
        const auto& atA = whereAt[a];
        if (r.Kind == TRequestKind::NotBefore || r.Kind == TRequestKind::NotAfter) {
            for (std::size_t i = 0; i < slotsA.size(); ++i)
                if (RequestMissing(r, timeOf(slotsA[i])) > 0) missed({-atA[i]});
            continue;
        }
        const int32_t b = index(r.Other);
        if (b < 0) continue;
        const auto& slotsB = whereSlots[b];
        const auto& atB = whereAt[b];
        if (r.Kind == TRequestKind::Apart) {
            for (std::size_t i = 0; i < slotsA.size(); ++i)
                for (std::size_t j = 0; j < slotsB.size(); ++j)
                    if (slotsA[i] != slotsB[j] &&
                        RequestMissing(r, timeOf(slotsA[i]), timeOf(slotsB[j])) > 0)
                        missed({-atA[i], -atB[j]});
            continue;
        }
        // Together: a start of either with none of the other close enough.
        for (const auto& [from, fromAt, to, toAt] :
             {std::tuple(&slotsA, &atA, &slotsB, &atB), std::tuple(&slotsB, &atB, &slotsA, &atA)})
            for (std::size_t i = 0; i < from->size(); ++i) {
                std::vector<int32_t> clause{-(*fromAt)[i]};
                bool met = false;
                for (std::size_t j = 0; j < to->size(); ++j)
                    if (RequestMissing(r, timeOf((*from)[i]), timeOf((*to)[j])) == 0) {
                        if ((*toAt)[j] == m.Top) met = true;
                        clause.push_back((*toAt)[j]);
                    }
                if (!met) missed(clause);
            }
    }
    m.MaxShort = std::max(0, maxShort);
    // Counted in two steps, each participant's first (up to MaxShort + 1 of them), then the
    // day's over those: far fewer clauses than one counter over every possible short gap.
    std::vector<int32_t> counted;
    m.Gaps = 0;
    for (const auto& own : shortsOf) {
        m.Gaps += static_cast<int32_t>(own.size());
        if (own.size() <= 1 || sat.Abandoned()) {
            counted.insert(counted.end(), own.begin(), own.end());
            continue;
        }
        const auto cap = static_cast<int32_t>(
            std::min<std::size_t>(own.size(), static_cast<std::size_t>(m.MaxShort) + 1));
        const std::vector<int32_t> out = sat.Counter(own, cap, false);
        counted.insert(counted.end(), out.begin(), out.end());
    }
    if (!counted.empty() && !sat.Abandoned())
        m.AtMost = sat.Counter(counted, m.MaxShort + 1, false);
}

TDayDecision::~TDayDecision() = default;

bool TDayDecision::Abandoned() const {
    return Model->Sat.Abandoned();
}

bool TDayDecision::OverBudget() const {
    return Model->Sat.OverBudget();
}

TDayDecision::TAnswer TDayDecision::Decide(int32_t k, int64_t effort) {
    TModel& m = *Model;
    if (k < 0) return TAnswer::No;
    if (k > m.MaxShort && k < m.Gaps) return TAnswer::Unknown;
    std::vector<int32_t> assumptions;
    if (k < static_cast<int32_t>(m.AtMost.size())) assumptions.push_back(-m.AtMost[k]);
    return Run(assumptions, effort);
}

TDayDecision::TAnswer TDayDecision::DecideSpaced(const std::vector<TParticipantRef>& who,
                                                 int64_t effort) {
    TModel& m = *Model;
    std::vector<int32_t> assumptions;
    std::vector<TParticipantRef> asked;
    for (const TParticipantRef& p : who) {
        const auto it = std::lower_bound(WatchedWho.begin(), WatchedWho.end(), p);
        if (it == WatchedWho.end() || *it != p) continue;
        const int32_t act = m.Act[static_cast<std::size_t>(it - WatchedWho.begin())];
        if (act == 0) continue; // never in a short gap, whatever the order
        assumptions.push_back(act);
        asked.push_back(p);
    }
    FailedWho.clear();
    const TAnswer answer = Run(assumptions, effort);
    if (answer == TAnswer::No)
        for (std::size_t i = 0; i < asked.size(); ++i)
            if (m.Sat.Failed(assumptions[i])) FailedWho.push_back(asked[i]);
    return answer;
}

TDayDecision::TAnswer TDayDecision::Run(const std::vector<int32_t>& assumptions, int64_t effort) {
    TModel& m = *Model;
    const TAnswer answer = m.Sat.Solve(assumptions, effort);
    if (answer != TAnswer::Yes) return answer;
    // The orders: each free place takes the next entry of the type that stands there.
    Found.assign(m.Classes.size(), {});
    for (std::size_t k = 0; k < m.Classes.size(); ++k) {
        const TClassModel& cm = m.Classes[k];
        const auto n = cm.Fixed.size();
        std::vector<std::size_t> next(cm.Types.size(), 0);
        const std::size_t fillers = cm.Types.size() - 1;
        for (std::size_t pos = 0; pos < n; ++pos) {
            if (cm.Fixed[pos] >= 0) {
                Found[k].push_back(cm.Entries[pos]);
                continue;
            }
            std::size_t type = fillers;
            for (std::size_t t = 0; t < fillers; ++t)
                if (m.Sat.Value(cm.Place[t][pos])) type = t;
            if (next[type] >= cm.Types[type].size()) return TAnswer::Unknown;
            Found[k].push_back(cm.Entries[static_cast<std::size_t>(cm.Types[type][next[type]++])]);
        }
    }
    return answer;
}

std::vector<TParticipantRef> UnspaceableCore(const TShowDay& day, int64_t effort,
                                             const std::function<bool()>& stop) {
    TDayDecision decision(day, 0, stop);
    std::vector<TParticipantRef> core = decision.Watched();
    if (decision.DecideSpaced(core, effort) != TDayDecision::TAnswer::No) return {};
    core = decision.Failed();
    // Leave each out in turn: while the others still cannot be spaced, it is not needed.
    for (std::size_t i = 0; i < core.size();) {
        if (stop && stop()) break;
        std::vector<TParticipantRef> rest = core;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        if (decision.DecideSpaced(rest, effort) == TDayDecision::TAnswer::No) {
            core = decision.Failed();
            i = std::min(i, core.size());
            continue;
        }
        ++i;
    }
    return core;
}

int32_t DayAloneBound(const TShowDay& day, int64_t effort, const std::function<bool()>& stop) {
    std::map<TParticipantRef, int32_t> starts;
    for (const TDayClass& cls : day.Classes)
        for (const TEntry& e : cls.Entries) {
            ++starts[{TRole::Rider, e.Rider}];
            ++starts[{TRole::Horse, e.Horse}];
        }
    int32_t bound = 0;
    for (const auto& [person, count] : starts) {
        if (count < 2) continue;
        const TParticipantRef who = person; // a name of its own, for the lambdas below
        if (stop && stop()) break;
        // Its own classes, in a day of their own.
        TShowDay own = day;
        own.Requests.clear();
        std::erase_if(own.Classes, [&](const TDayClass& cls) {
            return std::none_of(cls.Entries.begin(), cls.Entries.end(), [&](const TEntry& e) {
                return (who.Role == TRole::Rider ? e.Rider : e.Horse) == who.Num;
            });
        });
        TDayDecision alone(own, count - 1, stop, TSatSolver::DefaultBudget,
                           TDayWatch{false, {who}});
        int32_t least = 0;
        while (least < count - 1 && alone.Decide(least, effort) == TDayDecision::TAnswer::No)
            ++least;
        bound += least;
    }
    return bound;
}
