// The timeline of a show day: every start of every class with its time, and what the day's rules
// find wrong in it. One function computes it; the window, the documents and the command-line tool
// all read it, so they cannot disagree.
#pragma once

#include "engine/model/show_day.h"

#include <cstdint>
#include <vector>

inline constexpr int32_t NoDayGap = -1;

// One start of the day.
struct TDayStart {
    int32_t Class = 0;    // index into the day's classes
    int32_t Position = 0; // 0-based line of its class
    int32_t Time = 0;     // seconds since midnight
    int32_t Arena = 0;    // index into the day's arenas (-1 when the class names none of them)
    int32_t Rider = 0;    // bib numbers
    int32_t Horse = 0;
    // Seconds since the same rider's (horse's) previous start in the day, NoDayGap for the first;
    // and whether that gap is short by the day's rules.
    int32_t RiderGap = NoDayGap;
    int32_t HorseGap = NoDayGap;
    bool RiderShort = false;
    bool HorseShort = false;
    // A withdrawn start ("Forfait"): it keeps its time but belongs to no participant's day.
    bool Withdrawn = false;
};

// Where the earlier of two starts of one participant stands, for the rule between them.
struct TGapEnd {
    int32_t Time = 0;
    int32_t Class = 0;
    int32_t Position = 0;
    int32_t Arena = 0;
    int32_t Interval = 0; // the time per start of its class
};

struct TGapVerdict {
    bool Short = false;
    int32_t MissingSeconds = 0; // how much longer the gap should be; 0 when it is long enough
};

// The short-gap rule of a day, for two consecutive starts a then b (b not earlier) of one rider
// (horse). Same time: always short. A minimum in minutes: short when the gap is below it (a
// rider's minimum between two arenas when they differ). A minimum in starts: within a class,
// short when fewer other passages than the minimum stand between them, each missing one a time
// per start; across classes, when the gap is below as many times per start of b's class as the
// minimum plus one (a rider changing arenas with a minimum of its own in minutes keeps that).
// Within one class this is exactly the start list's rule.
[[nodiscard]] TGapVerdict DayGapVerdict(const TDayRules& rules, TRole role, const TGapEnd& a,
                                        const TGapEnd& b);

// What is missing from a request between a start of its rider at time t and, for two riders,
// the nearest start of the other at time u (NoDayGap when the other has none): seconds, 0 when
// it is met.
[[nodiscard]] int32_t RequestMissing(const TRequest& r, int32_t t, int32_t u = NoDayGap);

enum class TConflictKind : uint8_t { Rider, Horse, Limit, Request };

struct TDayConflict {
    TConflictKind Kind = TConflictKind::Rider;
    TRole Role = TRole::Rider; // whose starts: the kind's own, or whose limit
    int32_t Num = 0;           // bib number
    // Indices into TDaySchedule::Starts: the two starts of a short gap in time order, every
    // start of a participant over its limit, or the start (the two starts, one of each rider)
    // that a request misses.
    std::vector<int32_t> Starts;
    int32_t MissingSeconds = 0; // of a short gap or a request; 0 for a limit
    int32_t Request = -1;       // index into the day's requests, for an unmet request

    friend bool operator==(const TDayConflict&, const TDayConflict&) = default;
};

struct TDaySchedule {
    // Class by class, position by position.
    std::vector<TDayStart> Starts;
    // Index in Starts of each class's first start; one more at the end (Starts.size()).
    std::vector<int32_t> ClassBegin;
    // Short gaps and unmet requests by the time of their later start (then class, position,
    // riders before horses, requests last), then the limits exceeded, riders before horses, by
    // bib.
    std::vector<TDayConflict> Conflicts;
    // Short gaps, riders and horses together, and unmet requests, each of which counts as one.
    int32_t Short = 0;
    int64_t MissingSeconds = 0; // summed over them
    int32_t UnmetRequests = 0;  // of Short
    int32_t LimitsExceeded = 0; // riders and horses over their limit of starts

    [[nodiscard]] const TDayStart& At(int32_t k, int32_t position) const {
        return Starts[static_cast<std::size_t>(ClassBegin[k] + position)];
    }
};

// The start times of a class's lines.
[[nodiscard]] std::vector<int32_t> ClassStartTimes(const TDayClass& cls);
// Every start of the day with its time and gaps, and the conflicts.
[[nodiscard]] TDaySchedule ScheduleDay(const TShowDay& day);
void ScheduleDay(const TShowDay& day, TDaySchedule& out);
// The indices into s.Starts of one participant's starts, in time order (then class, position);
// withdrawn starts are nobody's.
[[nodiscard]] std::vector<int32_t> StartsOf(const TDaySchedule& s, TRole role, int32_t num);
// Every participant's starts in time order: riders or horses by bib number.
struct TParticipantDay {
    int32_t Num = 0;
    std::vector<int32_t> Starts; // indices into TDaySchedule::Starts, in time order
};
[[nodiscard]] std::vector<TParticipantDay> ParticipantDays(const TDaySchedule& s, TRole role);
