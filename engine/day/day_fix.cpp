#include "engine/day/day_fix.h"

#include "engine/schedule/day_schedule.h"

#include <algorithm>
#include <numeric>

namespace {

// When the last start of a class is over.
int32_t ClassEnd(const TDayClass& cls) {
    const std::vector<int32_t> times = ClassStartTimes(cls);
    return times.empty() ? cls.FirstStart : times.back() + cls.Interval;
}

bool Rides(const TDayClass& cls, const TParticipantRef& who) {
    return std::any_of(cls.Entries.begin(), cls.Entries.end(), [&](const TEntry& e) {
        return (who.Role == TRole::Rider ? e.Rider : e.Horse) == who.Num;
    });
}

// The classes of `day` listed, in a day of their own.
TShowDay Part(const TShowDay& day, const std::vector<int32_t>& classes) {
    TShowDay part = day;
    part.Classes.clear();
    for (const int32_t k : classes)
        part.Classes.push_back(day.Classes[k]);
    return part;
}

} // namespace

TShowDay DelayClass(const TShowDay& day, int32_t k, int32_t minutes) {
    TShowDay out = day;
    const TDayClass& moved = day.Classes[k];
    // The classes of its arena from it on, in the order they run.
    std::vector<int32_t> arena;
    for (int32_t j = 0; j < static_cast<int32_t>(day.Classes.size()); ++j)
        if (day.Classes[j].Arena == moved.Arena && day.Classes[j].FirstStart >= moved.FirstStart)
            arena.push_back(j);
    std::stable_sort(arena.begin(), arena.end(), [&](int32_t a, int32_t b) {
        return day.Classes[a].FirstStart < day.Classes[b].FirstStart;
    });
    int32_t delay = minutes * SecondsPerMinute;
    int32_t previousEnd = -1;
    for (const int32_t j : arena) {
        if (j != k) {
            if (previousEnd < 0) continue; // began at the same time, before it in the day
            delay = std::max(0, delay - std::max(0, day.Classes[j].FirstStart - previousEnd));
        }
        if (delay == 0) break;
        previousEnd = ClassEnd(day.Classes[j]);
        out.Classes[j].FirstStart = day.Classes[j].FirstStart + delay;
    }
    return out;
}

std::optional<TDayFix> FindDayFix(const TShowDay& day, const std::vector<TParticipantRef>& core,
                                  int64_t effort, const std::function<bool()>& stop,
                                  const std::function<bool(const TShowDay&)>& spaceable) {
    std::vector<int32_t> candidates;
    std::vector<int32_t> ridden; // by the core, for the quick check
    for (int32_t k = 0; k < static_cast<int32_t>(day.Classes.size()); ++k)
        if (std::any_of(core.begin(), core.end(),
                        [&](const TParticipantRef& who) { return Rides(day.Classes[k], who); })) {
            candidates.push_back(k);
            ridden.push_back(k);
        }
    for (int32_t minutes = 1; minutes <= MaxFixDelayMinutes; ++minutes)
        for (const int32_t k : candidates) {
            if (stop && stop()) return std::nullopt;
            const TShowDay delayed = DelayClass(day, k, minutes);
            // First the participants of the cause in their own classes, a small question; then
            // the whole day, when they can be spaced.
            TDayDecision part(Part(delayed, ridden), 0, stop);
            if (part.DecideSpaced(core, effort) != TDayDecision::TAnswer::Yes) continue;
            if (spaceable && spaceable(delayed)) return TDayFix{k, minutes};
            if (stop && stop()) return std::nullopt;
            TDayDecision whole(delayed, 0, stop);
            if (whole.Decide(0, effort) == TDayDecision::TAnswer::Yes) return TDayFix{k, minutes};
        }
    return std::nullopt;
}
