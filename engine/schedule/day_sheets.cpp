/*
 * Builds the printed views of a scheduled day from a TShowDay and the TDaySchedule that
 * ScheduleDay computed for it: a class's start list carrying the day's times and gaps, each
 * arena's programme with its breaks, participant sheets in name order, and notes for the stewards.
 * Each reads the schedule through ClassBegin, At or ParticipantDays, so the schedule must have
 * been computed from the same day.
 */
#include "engine/schedule/day_sheets.h"

#include "engine/schedule/class_settings.h"
#include "engine/schedule/rider_times.h"

#include <algorithm>
#include <memory>

TStartList DayClassList(const TShowDay& day, const TDaySchedule& s, int32_t k) {
    const TStartListSettings settings = ClassStartListSettings(day, k);
    // A competition holds 256 passages in place: too large for the stack.
    auto c = std::make_unique<TCompetition>();
    // When ClassCompetition cannot build the class, an empty competition is used, so the list has
    // no passages and is returned once its details are set.
    if (!ClassCompetition(day, k, *c)) *c = TCompetition{};
    TStartList list = BuildStartList(*c, settings);
    // On a day of two arenas a rider must know where the class runs.
    if (day.Arenas.size() > 1) {
        const std::string& arena = day.Classes[static_cast<std::size_t>(k)].Arena;
        list.Settings.Details =
            list.Settings.Details.empty() ? arena : arena + " · " + list.Settings.Details;
    }
    if (c->NbPass == 0) return list;
    // The list's own gaps see this class alone; the day's see every class.
    std::vector<bool> riderBelow(static_cast<std::size_t>(c->NbJk), false);
    std::vector<bool> horseBelow(static_cast<std::size_t>(c->NbCv), false);
    list.RidersBelow = 0;
    list.HorsesBelow = 0;
    for (TStartRow& row : list.Rows) {
        // Row lines are 1-based, while positions in the schedule are 0-based.
        const TDayStart& start = s.At(k, row.Line - 1);
        row.Time = start.Time;
        const TSheetGap rider = StartGap(start, TRole::Rider);
        const TSheetGap horse = StartGap(start, TRole::Horse);
        // The day's gaps replace the list's own, with NoDayGap becoming the list's NoGap.
        row.JkGap = rider.Seconds == NoDayGap ? NoGap : rider.Seconds;
        row.CvGap = horse.Seconds == NoDayGap ? NoGap : horse.Seconds;
        row.JkBelow = rider.Short;
        row.CvBelow = horse.Short;
        row.Withdrawn = start.Withdrawn;
        // The counts are of distinct riders and horses, each one counted at its first short row
        // through flags indexed by row.Jk and row.Cv.
        if (row.JkBelow && !riderBelow[static_cast<std::size_t>(row.Jk)]) {
            riderBelow[static_cast<std::size_t>(row.Jk)] = true;
            ++list.RidersBelow;
        }
        if (row.CvBelow && !horseBelow[static_cast<std::size_t>(row.Cv)]) {
            horseBelow[static_cast<std::size_t>(row.Cv)] = true;
            ++list.HorsesBelow;
        }
    }
    return list;
}

std::vector<TArenaProgramme> DayProgramme(const TShowDay& day, const TDaySchedule& s) {
    std::vector<TArenaProgramme> arenas;
    // Arenas keep the day's order.
    for (const std::string& name : day.Arenas)
        arenas.push_back({name, {}});
    for (std::size_t k = 0; k < day.Classes.size(); ++k) {
        const TDayClass& cls = day.Classes[k];
        auto arena = std::find_if(arenas.begin(), arenas.end(),
                                  [&](const TArenaProgramme& a) { return a.Name == cls.Arena; });
        // A class that names an arena outside the day's list gets a programme of its own at the
        // end.
        if (arena == arenas.end())
            arena = arenas.insert(arenas.end(), TArenaProgramme{cls.Arena, {}});
        TProgrammeClass p;
        p.Class = static_cast<int32_t>(k);
        p.Starts = s.ClassBegin[k + 1] - s.ClassBegin[k];
        // The clamped first start stays only for a class with no starts; otherwise the first
        // scheduled time replaces it.
        p.FirstStart = std::clamp(cls.FirstStart, 0, MaxFirstStart);
        const int32_t interval = std::clamp(cls.Interval, MinStartInterval, MaxStartInterval);
        for (int32_t i = 0; i < p.Starts; ++i) {
            const int32_t time = s.At(static_cast<int32_t>(k), i).Time;
            if (i == 0) p.FirstStart = time;
            p.LastStart = time;
            // What the timeline leaves between two starts beyond the time per start is a break.
            if (i + 1 < p.Starts) {
                const int32_t next = s.At(static_cast<int32_t>(k), i + 1).Time;
                // Example: with an interval of 90 s, starts at 36000 and 36390 leave a pause of
                // 300 s, a 5-minute break before position i + 1 running from 36090 to 36390; a
                // pause under a minute is still listed, with 0 minutes.
                const int32_t pause = next - time - interval;
                if (pause > 0)
                    p.Breaks.push_back({i + 1, pause / SecondsPerMinute, time + interval, next});
            }
        }
        arena->Classes.push_back(std::move(p));
    }
    for (TArenaProgramme& arena : arenas)
        std::stable_sort(arena.Classes.begin(), arena.Classes.end(),
                         [](const TProgrammeClass& a, const TProgrammeClass& b) {
                             return a.FirstStart < b.FirstStart;
                         });
    return arenas;
}

TSheetGap StartGap(const TDayStart& start, TRole role) {
    return role == TRole::Rider ? TSheetGap{start.RiderGap, start.RiderShort}
                                : TSheetGap{start.HorseGap, start.HorseShort};
}

std::vector<TDaySheet> DaySheets(const TShowDay& day, const TDaySchedule& s, TRole role) {
    std::vector<TDaySheet> sheets;
    for (TParticipantDay& p : ParticipantDays(s, role))
        sheets.push_back({p.Num, std::move(p.Starts)});
    // A horse has no family name: its whole name sets its place.
    std::vector<TRiderSortKey> keys;
    keys.reserve(sheets.size());
    for (const TDaySheet& sheet : sheets) {
        // A bib that is not in the registry is sorted with an empty name.
        const TPerson* person = day.Registry.Find(role, sheet.Num);
        const std::string_view name = person != nullptr ? person->Name : std::string_view();
        const std::string_view family = person != nullptr && role == TRole::Rider
                                            ? std::string_view(person->FamilyName)
                                            : std::string_view();
        keys.push_back(RiderSortKey(name, family, sheet.Num));
    }
    std::vector<std::size_t> order(sheets.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indices keeps each key paired with its sheet; the sheets are then moved out in that
    // order.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<TDaySheet> sorted;
    sorted.reserve(sheets.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(sheets[i]));
    return sorted;
}

bool DayWholeMinutes(const TDaySchedule& s) {
    // Also true for a day with no starts.
    return std::all_of(s.Starts.begin(), s.Starts.end(),
                       [](const TDayStart& start) { return start.Time % SecondsPerMinute == 0; });
}

std::vector<std::string> DayStewardsNotes(const TShowDay& day) {
    std::vector<std::string> notes;
    // The note appears only when the arena-change minimum is set apart from the riders' minimum.
    if (day.Rules.ArenaChangeMinutes != SameAsRiders) {
        // As the two minimums read: 0 flags nothing.
        const int32_t minutes = std::clamp(day.Rules.ArenaChangeMinutes, 0, MaxGapMinutes);
        notes.push_back("Écart minimal entre deux pistes : " +
                        (minutes > 0 ? std::to_string(minutes) + " min" : std::string("aucun")));
    }
    // A seed of 0 adds no note.
    if (day.DrawSeed != 0)
        notes.push_back("Tirage au sort : graine " + std::to_string(day.DrawSeed));
    return notes;
}
