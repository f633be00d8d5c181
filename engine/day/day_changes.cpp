/*
 * Handles the day once it is posted. Each posting stores a copy of every class's timing and order.
 * Withdrawals, late entries, arena delays and replanning then change the day, and DayChanges lists
 * the differences from the last posting. The posted entries and the current ones are paired by
 * rider and horse through MatchEntries, and RestorePosted, PostedReference and DayChanges all
 * depend on that pairing. AddLateEntry and DelayArena build the changed day on a copy and move it
 * back only when they succeed, so a failure leaves the day as it was.
 */
#include "engine/day/day_changes.h"

#include "engine/schedule/day_texts.h"
#include "engine/schedule/startlist.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace {

// What a posting keeps of a class (TPostedVersion).
TDayClass PostedClass(const TDayClass& cls) {
    TDayClass p;
    p.Name = cls.Name;
    p.Arena = cls.Arena;
    p.FirstStart = cls.FirstStart;
    p.Interval = cls.Interval;
    p.Breaks = cls.Breaks;
    p.Entries = cls.Entries;
    // Pins are cleared so that the posting records only the order; RestorePosted takes each
    // entry's pin from the current day instead.
    for (TEntry& e : p.Entries)
        e.Pinned = false;
    return p;
}

// The first class of that name in the posting, or null when the posting has none.
const TDayClass* FindPostedClass(const TPostedVersion& v, std::string_view name) {
    for (const TDayClass& cls : v.Classes)
        if (cls.Name == name) return &cls;
    return nullptr;
}

// For each entry of `from`, the index of the entry of `to` with the same rider and horse, each
// taken once, in order; -1 when none is left.
std::vector<int32_t> MatchEntries(const std::vector<TEntry>& from, const std::vector<TEntry>& to) {
    // Greedy, in order: duplicate pairs match their copies in turn. For example, from
    // [(R1,H1),(R1,H1)] and to [(R1,H1)] gives [0,-1].
    std::vector<int32_t> match(from.size(), -1);
    std::vector<bool> taken(to.size(), false);
    for (std::size_t i = 0; i < from.size(); ++i)
        for (std::size_t j = 0; j < to.size(); ++j)
            if (!taken[j] && to[j].Rider == from[i].Rider && to[j].Horse == from[i].Horse) {
                taken[j] = true;
                match[i] = static_cast<int32_t>(j);
                break;
            }
    return match;
}

// The value a late entry's place is judged by, smaller better.
using TPlaceValue = std::tuple<int32_t, int64_t, int32_t, int32_t, int32_t>;

} // namespace

const TPostedVersion* LastPosted(const TShowDay& day) {
    return day.Posted.empty() ? nullptr : &day.Posted.back();
}

int32_t PublishDay(TShowDay& day, int32_t time) {
    TPostedVersion v;
    // Numbers go on from the last posting's, so a posting made after restoring an older one still
    // gets a new, higher number.
    v.Number = day.Posted.empty() ? 1 : day.Posted.back().Number + 1;
    v.Time = time;
    for (const TDayClass& cls : day.Classes)
        v.Classes.push_back(PostedClass(cls));
    day.Posted.push_back(std::move(v));
    return day.Posted.back().Number;
}

std::string PostedVersionText(const TShowDay& day) {
    const TPostedVersion* v = LastPosted(day);
    if (v == nullptr) return {};
    std::string text = "Version " + std::to_string(v->Number) + " – " + DayTimeText(v->Time);
    // DayChanges compares with the last posting only, so the mark refers to that one even after a
    // restore.
    if (!DayChanges(day).List.empty()) text += " (modifiée)";
    return text;
}

bool RestorePosted(TShowDay& day, int32_t number) {
    const auto v = std::find_if(day.Posted.begin(), day.Posted.end(),
                                [&](const TPostedVersion& p) { return p.Number == number; });
    if (v == day.Posted.end()) return false;
    for (const TDayClass& posted : v->Classes) {
        // A posted class with no current class of that name is skipped, and a current class absent
        // from the posting keeps its state.
        const int32_t k = FindClass(day, posted.Name);
        if (k < 0) continue;
        TDayClass& cls = day.Classes[static_cast<std::size_t>(k)];
        cls.Arena = posted.Arena;
        cls.FirstStart = posted.FirstStart;
        cls.Interval = posted.Interval;
        cls.Breaks = posted.Breaks;
        // The pins are the organiser's, not the posting's: each entry keeps its own.
        std::vector<TEntry> entries = posted.Entries;
        // Pins are carried over by matching. For example, posted [A,B] and current [B pinned, C]
        // restore as [A unpinned, B pinned].
        const std::vector<int32_t> match = MatchEntries(entries, cls.Entries);
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].Pinned =
                match[i] >= 0 && cls.Entries[static_cast<std::size_t>(match[i])].Pinned;
        cls.Entries = std::move(entries);
    }
    // Runs once, after every class is replaced, so entries dropped by any class are accounted for
    // together.
    PruneRegistry(day);
    return true;
}

int32_t FindStart(const TDayClass& cls, int32_t rider, int32_t horse) {
    for (std::size_t i = 0; i < cls.Entries.size(); ++i) {
        const TEntry& e = cls.Entries[i];
        // Withdrawn starts are skipped so that a pair withdrawn and entered again finds its live
        // start.
        if (!e.Withdrawn && e.Rider == rider && e.Horse == horse) return static_cast<int32_t>(i);
    }
    return -1;
}

TWithdrawMode DefaultWithdrawMode(const TShowDay& day) {
    // Before any posting nobody has seen the times, so the class may close up.
    return day.Posted.empty() ? TWithdrawMode::CloseUp : TWithdrawMode::KeepSlot;
}

bool WithdrawStart(TShowDay& day, int32_t k, int32_t position, TWithdrawMode mode) {
    if (k < 0 || k >= static_cast<int32_t>(day.Classes.size())) return false;
    auto& entries = day.Classes[static_cast<std::size_t>(k)].Entries;
    if (position < 0 || position >= static_cast<int32_t>(entries.size()) ||
        entries[static_cast<std::size_t>(position)].Withdrawn)
        return false;
    if (mode == TWithdrawMode::KeepSlot) {
        // The line stays, so every later start keeps its time; unpinning leaves the slot free for
        // FindLatePlace.
        entries[static_cast<std::size_t>(position)].Withdrawn = true;
        entries[static_cast<std::size_t>(position)].Pinned = false;
        return true;
    }
    // Every later start moves up one line.
    entries.erase(entries.begin() + position);
    // A name on a posted list stays in the registry (PruneRegistry).
    PruneRegistry(day);
    return true;
}

TLatePlace FindLatePlace(const TShowDay& day, int32_t k, const TEntry& entry) {
    // Stays at Position -1 when k is out of range, or when the class is full and has no withdrawn
    // slot to weigh.
    TLatePlace best;
    if (k < 0 || k >= static_cast<int32_t>(day.Classes.size())) return best;
    const TDayClass& cls = day.Classes[static_cast<std::size_t>(k)];
    const auto n = static_cast<int32_t>(cls.Entries.size());
    // The day without the entry, scheduled once; every trial's Short is measured against it.
    const TDaySchedule before = ScheduleDay(day);
    TEntry late = entry;
    late.Withdrawn = false;
    late.Pinned = false;

    // Each candidate is applied to this copy and then undone, so trial returns to the day's
    // entries before the next candidate.
    TShowDay trial = day;
    auto& entries = trial.Classes[static_cast<std::size_t>(k)].Entries;
    TPlaceValue bestValue{};
    bool found = false;
    TDaySchedule s;
    // Candidates are ranked by tuple order: added gaps, then missing seconds, then moves, then
    // kind, then later line. A freed slot is (0,0,0,0,-i), the end is (0,0,0,1,-n) and a middle
    // line is (0,0,moved,2,-i), so a freed slot beats the end, and the end beats any middle line.
    const auto weigh = [&](int32_t position, bool freed, int32_t moved) {
        ScheduleDay(trial, s);
        // Clamped so that a place that lowers the count of short gaps still counts as adding none.
        const int32_t added = std::max(0, s.Short - before.Short);
        // Missing seconds only separate places that add gaps; otherwise they would outrank the
        // moves.
        const int64_t missing = added > 0 ? s.MissingSeconds : 0;
        // Among places of no added gap: moves, then a freed slot, the end, the latest line.
        const int32_t kind = freed ? 0 : (position == n ? 1 : 2);
        const TPlaceValue value{added, missing, moved, kind, -position};
        // Only a strictly smaller tuple replaces the best.
        if (found && !(value < bestValue)) return;
        found = true;
        bestValue = value;
        // Gaps is reset with each better place and filled only when that place adds gaps.
        best = {position, freed, moved, added, {}};
        if (added == 0) return;
        for (const TDayConflict& c : s.Conflicts) {
            // Only the conflicts of the newcomer's own rider or horse are reported.
            const bool mine = (c.Kind == TConflictKind::Rider && c.Num == late.Rider) ||
                              (c.Kind == TConflictKind::Horse && c.Num == late.Horse);
            if (mine) best.Gaps.push_back(DayConflictText(trial, s, c));
        }
    };
    // A freed slot: the entry takes it, nobody moves.
    for (int32_t i = 0; i < n; ++i) {
        if (!cls.Entries[static_cast<std::size_t>(i)].Withdrawn) continue;
        entries[static_cast<std::size_t>(i)] = late;
        weigh(i, true, 0);
        // Puts the withdrawn start back, undoing the trial.
        entries[static_cast<std::size_t>(i)] = cls.Entries[static_cast<std::size_t>(i)];
    }
    // A new line: every start after it moves one time per start later.
    if (n < MaxPass)
        for (int32_t i = n; i >= 0; --i) {
            entries.insert(entries.begin() + i, late);
            int32_t moved = 0;
            for (int32_t j = i; j < n; ++j)
                if (!cls.Entries[static_cast<std::size_t>(j)].Withdrawn) ++moved;
            weigh(i, false, moved);
            entries.erase(entries.begin() + i);
        }
    return best;
}

TLatePlace AddLateEntry(TShowDay& day, int32_t k, TEntry entry, std::string_view riderName,
                        std::string_view horseName) {
    // The names first: the texts of the gaps name the newcomers.
    TShowDay named = day;
    // The names go on the copy before the search, so Gaps can name the newcomers; the day keeps
    // them only when a place is found.
    named.Registry.Put(TRole::Rider, entry.Rider, riderName);
    named.Registry.Put(TRole::Horse, entry.Horse, horseName);
    const TLatePlace place = FindLatePlace(named, k, entry);
    // No place: the copy is dropped and the day keeps neither the entry nor the names.
    if (place.Position < 0) return place;
    entry.Withdrawn = false;
    entry.Pinned = false;
    auto& entries = named.Classes[static_cast<std::size_t>(k)].Entries;
    // Applies the same edit that FindLatePlace weighed.
    if (place.FreedSlot)
        entries[static_cast<std::size_t>(place.Position)] = entry;
    else
        entries.insert(entries.begin() + place.Position, entry);
    day = std::move(named);
    return place;
}

TDelayResult DelayArena(TShowDay& day, std::string_view arena, int32_t minutes, int32_t from) {
    TDelayResult r;
    if (FindArena(day, arena) < 0) {
        r.Error = "the day has no arena \"" + std::string(arena) + "\"";
        return r;
    }
    if (minutes < MinBreakMinutes || minutes > MaxBreakMinutes) {
        r.Error = "a delay of 1 to 1440 minutes expected";
        return r;
    }
    TShowDay delayed = day;
    // Cannot overflow: minutes is at most 1440 at this point.
    const int32_t seconds = minutes * SecondsPerMinute;
    for (TDayClass& cls : delayed.Classes) {
        if (cls.Arena != arena) continue;
        const std::vector<int32_t> times = ClassStartTimes(cls);
        const auto later =
            static_cast<int32_t>(times.end() - std::lower_bound(times.begin(), times.end(), from));
        if (later == 0) continue;
        const auto first = static_cast<int32_t>(times.size()) - later; // first start moved
        // The whole class is at or after from, so only its first start moves.
        if (first == 0) {
            if (cls.FirstStart + seconds > MaxFirstStart) {
                r.Error = "class \"" + cls.Name + "\" would start after 23:59:59";
                return r;
            }
            cls.FirstStart += seconds;
        } else {
            const auto at =
                std::find_if(cls.Breaks.begin(), cls.Breaks.end(),
                             [&](const TStartBreak& b) { return b.AfterLine == first; });
            if (at == cls.Breaks.end()) {
                PutStartBreak(cls.Breaks, {first, minutes});
            } else if (at->Minutes + minutes > MaxBreakMinutes) {
                r.Error = "class \"" + cls.Name + "\" would hold a break of more than a day";
                return r;
            } else {
                at->Minutes += minutes;
            }
        }
        ++r.Classes;
        // Counts the live starts from the first moved line to the end.
        for (std::size_t i = static_cast<std::size_t>(first); i < cls.Entries.size(); ++i)
            if (!cls.Entries[i].Withdrawn) ++r.Moved;
    }
    // Every check is done on the copy, so an error on a later class leaves the day untouched.
    day = std::move(delayed);
    r.Ok = true;
    return r;
}

std::vector<std::vector<TEntry>> PostedReference(const TShowDay& day) {
    std::vector<std::vector<TEntry>> reference;
    const TPostedVersion* v = LastPosted(day);
    for (const TDayClass& cls : day.Classes) {
        const TDayClass* posted = v != nullptr ? FindPostedClass(*v, cls.Name) : nullptr;
        // A class never posted, or not under this name, keeps its own order as reference.
        if (posted == nullptr) {
            reference.push_back(cls.Entries);
            continue;
        }
        // The posted entries still in the class, in their posted order, around the entries
        // added since, which keep their lines.
        const std::vector<int32_t> match = MatchEntries(posted->Entries, cls.Entries);
        std::vector<bool> kept(cls.Entries.size(), false);
        std::vector<TEntry> stayed;
        for (const int32_t j : match)
            if (j >= 0) {
                kept[static_cast<std::size_t>(j)] = true;
                stayed.push_back(cls.Entries[static_cast<std::size_t>(j)]);
            }
        std::vector<TEntry> ref;
        std::size_t next = 0;
        // The kept slots are refilled in posted order. For example, posted [A,B,C] and current
        // [C,X,A] give [A,X,C].
        for (std::size_t i = 0; i < cls.Entries.size(); ++i)
            ref.push_back(kept[i] ? stayed[next++] : cls.Entries[i]);
        reference.push_back(std::move(ref));
    }
    return reference;
}

TReplanResult ReplanDay(TShowDay& day, const TReplanOptions& options, const TProgressFn& progress,
                        const std::atomic<bool>* cancel) {
    TReplanResult r;
    // Gives ShortBefore, and the times that tell which starts are already run.
    const TDaySchedule before = ScheduleDay(day);
    r.ShortBefore = before.Short;
    std::vector<std::vector<TEntry>> reference = PostedReference(day);

    // The day the optimiser sees: a withdrawn start is a participant of its own that starts
    // once, so that it counts in no gap, and it stays where it is, as a run start does.
    TShowDay work = day;
    std::vector<std::vector<bool>> held(day.Classes.size());
    // Each withdrawn start gets its own rider and horse, counted up from the lowest int32, so it
    // shares no gap with anyone.
    int32_t phantom = std::numeric_limits<int32_t>::min();
    for (std::size_t k = 0; k < work.Classes.size(); ++k) {
        auto& entries = work.Classes[k].Entries;
        held[k].assign(entries.size(), false);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            TEntry& e = entries[i];
            const bool run =
                options.Now >= 0 &&
                before.At(static_cast<int32_t>(k), static_cast<int32_t>(i)).Time < options.Now;
            if (run && !e.Withdrawn) ++r.Frozen;
            if (e.Withdrawn) {
                // The same stand-in in the reference, where that withdrawn start stands there.
                for (TEntry& x : reference[k])
                    if (x.Withdrawn && x.Rider == e.Rider && x.Horse == e.Horse) {
                        x = {phantom, phantom, true, false};
                        break;
                    }
                e = {phantom, phantom, true, false};
                ++phantom;
            }
            // Pinning run starts in work holds them in the search, while day itself keeps the pins
            // it had.
            if (run || e.Withdrawn || e.Pinned) held[k][i] = true;
            if (run) e.Pinned = true;
        }
    }
    TDayOptimiseOptions o;
    o.Seconds = options.Seconds;
    o.MaxMoves = options.MaxMoves;
    o.Seed = options.Seed;
    o.Threads = options.Threads;
    o.KeepDraw = true;
    o.Reference = reference;
    r.Search = OptimiseDay(work, o, progress, cancel);
    r.Moved = r.Search.Moved;

    // Held starts are where they were, the day's own entries; the others as the search left them.
    for (std::size_t k = 0; k < day.Classes.size(); ++k) {
        auto& entries = day.Classes[k].Entries;
        const auto& found = work.Classes[k].Entries;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!held[k][i]) entries[i] = {found[i].Rider, found[i].Horse, false, false};
    }
    // Scheduled on the day itself, where the withdrawn starts are real again.
    r.ShortAfter = ScheduleDay(day).Short;
    return r;
}

TDayChanges DayChanges(const TShowDay& day) {
    TDayChanges out;
    const TPostedVersion* v = LastPosted(day);
    if (v == nullptr) return out;
    out.Version = v->Number;
    out.PostedTime = v->Time;
    // posted null gives a new class (all added); now null gives a class gone (all withdrawn).
    const auto compare = [&](const TDayClass* posted, const TDayClass* now) {
        static const std::vector<TEntry> none;
        const std::vector<TEntry>& was = posted != nullptr ? posted->Entries : none;
        const std::vector<TEntry>& is = now != nullptr ? now->Entries : none;
        const std::vector<int32_t> wasTimes =
            posted != nullptr ? ClassStartTimes(*posted) : std::vector<int32_t>();
        const std::vector<int32_t> isTimes =
            now != nullptr ? ClassStartTimes(*now) : std::vector<int32_t>();
        // At least one of the two is non-null at every call.
        const std::string& name = posted != nullptr ? posted->Name : now->Name;
        const std::vector<int32_t> match = MatchEntries(was, is);
        std::vector<bool> matched(is.size(), false);
        std::vector<TDayChange> list;
        for (std::size_t i = 0; i < was.size(); ++i) {
            const auto j = match[i];
            if (j >= 0) matched[static_cast<std::size_t>(j)] = true;
            // A posted withdrawal yields no change itself but still marks its match, for the
            // rider-again check below.
            if (was[i].Withdrawn) continue;
            TDayChange c{
                TChangeKind::Moved,          name, was[i].Rider, was[i].Horse, wasTimes[i], -1,
                static_cast<int32_t>(i) + 1, 0};
            // A start absent now, or withdrawn now, counts as withdrawn; a live one counts only
            // when its time moved, so a new line at the same time is not reported.
            if (j < 0 || is[static_cast<std::size_t>(j)].Withdrawn) {
                c.Kind = TChangeKind::Withdrawn;
            } else {
                c.ToTime = isTimes[static_cast<std::size_t>(j)];
                c.ToLine = j + 1;
                if (c.ToTime == c.FromTime) continue;
            }
            list.push_back(std::move(c));
        }
        for (std::size_t j = 0; j < is.size(); ++j) {
            if (is[j].Withdrawn) continue;
            // An entry posted as withdrawn and riding again is entered anew.
            bool again = false;
            // A match with a posted withdrawal still counts as Added.
            if (matched[j])
                for (std::size_t i = 0; i < was.size(); ++i)
                    again = again || (match[i] == static_cast<int32_t>(j) && was[i].Withdrawn);
            if (matched[j] && !again) continue;
            list.push_back({TChangeKind::Added, name, is[j].Rider, is[j].Horse, -1, isTimes[j], 0,
                            static_cast<int32_t>(j) + 1});
        }
        // At one time, a withdrawal before the entry that takes its slot.
        const auto when = [](const TDayChange& c) {
            // Sorted by current time, or posted time for a withdrawal; at equal times the rank
            // puts the withdrawal first, and stable_sort keeps the remaining ties in order.
            const int32_t rank = c.Kind == TChangeKind::Withdrawn ? 0
                                 : c.Kind == TChangeKind::Moved   ? 1
                                                                  : 2;
            return std::pair(c.ToTime >= 0 ? c.ToTime : c.FromTime, rank);
        };
        std::stable_sort(list.begin(), list.end(), [&](const TDayChange& a, const TDayChange& b) {
            return when(a) < when(b);
        });
        for (TDayChange& c : list) {
            ++(c.Kind == TChangeKind::Moved       ? out.Moved
               : c.Kind == TChangeKind::Withdrawn ? out.Withdrawn
                                                  : out.Added);
            out.List.push_back(std::move(c));
        }
    };
    for (const TDayClass& cls : day.Classes)
        compare(FindPostedClass(*v, cls.Name), &cls);
    for (const TDayClass& posted : v->Classes)
        if (FindClass(day, posted.Name) < 0) compare(&posted, nullptr);
    return out;
}

std::string DayChangeText(const TShowDay& day, const TDayChange& c) {
    // The shared prefix: class, rider and horse in the day's words.
    std::string text = c.Class + " : " + DayParticipantText(day, TRole::Rider, c.Rider) + " / " +
                       DayParticipantText(day, TRole::Horse, c.Horse) + ", ";
    switch (c.Kind) {
    case TChangeKind::Moved:
        return text + DayTimeText(c.FromTime) + " → " + DayTimeText(c.ToTime);
    case TChangeKind::Withdrawn:
        return text + "forfait (" + DayTimeText(c.FromTime) + ")";
    case TChangeKind::Added:
        break;
    }
    // Added is the only kind that reaches this point.
    return text + "engagé à " + DayTimeText(c.ToTime);
}

std::string DayChangesSummary(const TDayChanges& changes) {
    // Version 0 means the day was never posted.
    if (changes.Version == 0) return {};
    const std::string since = "depuis la version " + std::to_string(changes.Version) + " (" +
                              DayTimeText(changes.PostedTime) + ")";
    if (changes.List.empty()) return "Aucun changement " + since;
    std::string parts;
    // Zero counts are left out, and "one" is used only for exactly 1.
    const auto part = [&](int32_t n, const char* one, const char* many) {
        if (n == 0) return;
        if (!parts.empty()) parts += ", ";
        parts += std::to_string(n) + " " + (n == 1 ? one : many);
    };
    part(changes.Moved, "déplacé", "déplacés");
    part(changes.Withdrawn, "forfait", "forfaits");
    part(changes.Added, "engagé", "engagés");
    return "Changements " + since + " : " + parts;
}
