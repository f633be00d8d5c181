/*
 * Converts between a class of a show day and the start-list settings that a single running order
 * is edited with. ClassStartListSettings and StoreClassSettings mirror each other: reading falls
 * back to the class name when the title is empty, storing writes an empty title when it equals the
 * name, and both carry the day-wide rider and horse minimums. OneClassDay builds a fresh day
 * around one class by using both.
 */
#include "engine/schedule/class_settings.h"

TStartListSettings ClassStartListSettings(const TShowDay& day, int32_t k) {
    TStartListSettings s;
    const TDayClass& cls = day.Classes[static_cast<std::size_t>(k)];
    s.Title = cls.Title.empty() ? cls.Name : cls.Title;
    s.Details = cls.Details;
    s.FirstStart = cls.FirstStart;
    s.Interval = cls.Interval;
    s.Breaks = cls.Breaks;
    s.RiderGapUnit = day.Rules.Rider.Unit;
    s.RiderGapMinutes = day.Rules.Rider.Minutes;
    s.RiderGapStarts = day.Rules.Rider.Starts;
    s.HorseGapUnit = day.Rules.Horse.Unit;
    s.HorseGapMinutes = day.Rules.Horse.Minutes;
    s.HorseGapStarts = day.Rules.Horse.Starts;
    return s;
}

void StoreClassSettings(TShowDay& day, int32_t k, const TStartListSettings& s) {
    TDayClass& cls = day.Classes[static_cast<std::size_t>(k)];
    // An empty title keeps the class following its name, so the name must already be set;
    // OneClassDay sets it before calling this.
    cls.Title = s.Title == cls.Name ? std::string() : s.Title;
    cls.Details = s.Details;
    cls.FirstStart = s.FirstStart;
    cls.Interval = s.Interval;
    cls.Breaks = s.Breaks;
    day.Rules.Rider = {s.RiderGapUnit, s.RiderGapMinutes, s.RiderGapStarts};
    day.Rules.Horse = {s.HorseGapUnit, s.HorseGapMinutes, s.HorseGapStarts};
}

TShowDay OneClassDay(const TCompetition& c, const TStartListSettings& s, std::string_view name,
                     std::string_view arena) {
    TShowDay day;
    day.Arenas.emplace_back(arena);
    TDayClass cls;
    cls.Name = name;
    cls.Arena = arena;
    day.Classes.push_back(cls);
    StoreClassSettings(day, 0, s);
    StoreClassOrder(day, 0, c);
    return day;
}
