/*
 * Builds the French texts that report the day optimiser's outcome. DayCauseText joins one
 * ParticipantLine per participant of the cause, separated by newlines. Each line walks every class
 * of the day and counts the participant's starts, the arenas used and the earliest and latest
 * start times, then adds the gap minimum, an arena-change note and the rider's requests.
 * DayFixText and DayOutcomeText read only the fix or the result, plus the class names.
 */
#include "engine/day/day_texts.h"

#include "engine/schedule/day_schedule.h"
#include "engine/schedule/day_texts.h"
#include "engine/schedule/startlist_texts.h"

#include <algorithm>
#include <utility>

namespace {

// The singular is used only for exactly 1, so 0 reads "0 départs".
std::string Plural(int32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "un écart de 20 min", "un écart de 3 départs"
std::string MinimumText(const TDayRules& rules, TRole role) {
    const TGapMinimum& g = rules.Of(role);
    if (g.Unit == TGapUnit::Starts) return "un écart de " + Plural(g.Starts, "départ", "départs");
    return "un écart de " + std::to_string(g.Minutes) + " min";
}

std::string ParticipantLine(const TShowDay& day, const TParticipantRef& who) {
    std::string line(day.Registry.NameOf(who.Role, who.Num));
    line += " (" + std::to_string(who.Num) + ") : ";
    int32_t starts = 0;
    int32_t first = -1;
    int32_t last = -1;
    bool any = false;
    std::vector<std::string> arenas;
    for (const TDayClass& cls : day.Classes) {
        const auto mine =
            std::count_if(cls.Entries.begin(), cls.Entries.end(), [&](const TEntry& e) {
                // The role decides whether an entry is matched on its rider or on its horse.
                return (who.Role == TRole::Rider ? e.Rider : e.Horse) == who.Num;
            });
        if (mine == 0) continue;
        starts += static_cast<int32_t>(mine);
        const std::vector<int32_t> times = ClassStartTimes(cls);
        if (any) line += " et ";
        any = true;
        if (std::find(arenas.begin(), arenas.end(), cls.Arena) == arenas.end())
            arenas.push_back(cls.Arena);
        line += cls.Name + " (" + cls.Arena + ", " + ClockMinutesText(times.front()) + "–" +
                ClockMinutesText(times.back()) + ")";
        // first uses -1 as "not set yet", so the first class found sets it directly.
        first = first < 0 ? times.front() : std::min(first, times.front());
        last = std::max(last, times.back());
    }
    // Rounds the span up to whole minutes: with SecondsPerMinute at 60, a span of 5401 s gives
    // (5401 + 59) / 60 = 91 min.
    const int32_t span = (last - first + SecondsPerMinute - 1) / SecondsPerMinute;
    line += " — " + Plural(starts, "départ", "départs") + " en " + std::to_string(span) + " min, " +
            MinimumText(day.Rules, who.Role);
    // A rider on two arenas is held to the change of arena's minimum between them.
    if (who.Role == TRole::Rider && arenas.size() > 1 &&
        day.Rules.ArenaChangeMinutes != SameAsRiders)
        line += " (" + std::to_string(day.Rules.ArenaChangeMinutes) + " min en changeant de piste)";
    // What was asked for the rider weighs in the proof as much as the minimums.
    std::vector<std::string> asked;
    for (TRequest r : day.Requests) {
        // Only riders have requests here, so a horse's line leaves the loop on the first request.
        if (who.Role != TRole::Rider) break;
        // Apart and together read the same from either rider.
        if (r.Rider != who.Num && r.Other == who.Num) std::swap(r.Rider, r.Other);
        if (r.Rider == who.Num) asked.push_back("« " + DayRequestText(day, r) + " »");
    }
    for (std::size_t i = 0; i < asked.size(); ++i)
        line += (i == 0 ? " et demandé " : ", ") + asked[i];
    return line + " impossible";
}

} // namespace

std::string DayCauseText(const TShowDay& day, const std::vector<TParticipantRef>& cause) {
    std::string text;
    for (const TParticipantRef& who : cause) {
        if (!text.empty()) text += "\n";
        text += ParticipantLine(day, who);
    }
    return text;
}

std::string DayFixText(const TShowDay& day, const std::optional<TDayFix>& fix) {
    // A missing fix and a class index out of range both give the sentence that no delay up to
    // MaxFixDelayMinutes works.
    if (!fix || fix->Class < 0 || fix->Class >= static_cast<int32_t>(day.Classes.size()))
        return "Aucun retard d'une épreuve jusqu'à " + std::to_string(MaxFixDelayMinutes) +
               " min ne rend la journée possible";
    return "Retarder " + day.Classes[fix->Class].Name + " de " + std::to_string(fix->DelayMinutes) +
           " min rend la journée possible";
}

std::string DayOutcomeText(const TDayOptimiseResult& r, bool keepDraw) {
    std::string text;
    // Zero short gaps is checked before Proven. An unproven result shows the bound, e.g. Short 3
    // and LowerBound 1 give "3 écarts courts, au moins 1".
    if (r.Best.Short == 0)
        text = "Tous les écarts respectés";
    else if (r.Proven)
        text = Plural(r.Best.Short, "écart court", "écarts courts") + ", le moins possible";
    else
        text = Plural(r.Best.Short, "écart court", "écarts courts") + ", au moins " +
               std::to_string(r.LowerBound);
    // The moved count is shown only when the draw was kept.
    if (keepDraw)
        text += " · " + Plural(r.Moved, "entrée déplacée", "entrées déplacées") + " du tirage";
    if (r.Cancelled) text += " · interrompu";
    return text;
}
