/*
 * Turns a show day's timeline into the French lines that the window and the command-line tool
 * print: times, starts, participants, requests, conflicts and the day's summary. DayStartText and
 * DayParticipantText are the pieces that DayConflictText and DayRequestText put together.
 * Durations and clock forms come from the start list's texts (GapDurationText, ClockText,
 * ClockMinutesText), so a gap reads the same for the whole day as it does in one class. Callers
 * pass starts as indices into s.Starts, and each start's Class must index day.Classes.
 */
#include "engine/schedule/day_texts.h"

#include "engine/schedule/startlist_texts.h"

#include <algorithm>

namespace {

// Joins a count to the noun form that agrees with it. Only 1 takes the singular; any other value,
// 0 included, takes the plural, so Count(0, "départ", "départs") gives "0 départs".
std::string Count(int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

} // namespace

// Each time picks its own form: 39480 s gives "10:58" and 39510 s gives "10:58:30". One line may
// therefore mix both forms, unlike the documents, which use one form throughout.
std::string DayTimeText(int32_t seconds) {
    return seconds % SecondsPerMinute == 0 ? ClockMinutesText(seconds) : ClockText(seconds);
}

std::string DayStartText(const TShowDay& day, const TDaySchedule& s, int32_t start) {
    const TDayStart& st = s.Starts[static_cast<std::size_t>(start)];
    const TDayClass& cls = day.Classes[static_cast<std::size_t>(st.Class)];
    return cls.Name + " (" + cls.Arena + ", " + DayTimeText(st.Time) + ")";
}

std::string DayParticipantText(const TShowDay& day, TRole role, int32_t num) {
    const std::string_view name = day.Registry.NameOf(role, num);
    const std::string bib = std::to_string(num);
    // Without a registry name the role word comes first, so a horse still reads as a horse:
    // "cheval 1003".
    if (name.empty()) return (role == TRole::Rider ? "cavalier " : "cheval ") + bib;
    // A horse's bib is written as "cheval 1003" inside the brackets because horses number their
    // own series, and a bare number would read like a rider's bib.
    return std::string(name) + (role == TRole::Rider ? " (" : " (cheval ") + bib + ")";
}

std::string DayRequestText(const TShowDay& day, const TRequest& r) {
    // Only Apart and Together use this text. For both of them, Other is read as a rider's bib
    // whatever role the conflict has.
    const auto minutes = std::to_string(r.Minutes) + " min";
    switch (r.Kind) {
    case TRequestKind::NotBefore:
        return "pas avant " + DayTimeText(r.Time);
    case TRequestKind::NotAfter:
        return "pas après " + DayTimeText(r.Time);
    case TRequestKind::Apart:
        return "à " + minutes + " au moins de " + DayParticipantText(day, TRole::Rider, r.Other);
    case TRequestKind::Together:
        return "à " + minutes + " au plus de " + DayParticipantText(day, TRole::Rider, r.Other);
    }
    // Reached only for a kind outside the four handled above; gives an empty text.
    return {};
}

std::string DayConflictText(const TShowDay& day, const TDaySchedule& s, const TDayConflict& c) {
    std::string text = DayParticipantText(day, c.Role, c.Num) + " : ";
    // A request conflict is worded as one only when its index falls inside day.Requests. An
    // out-of-range index falls through to the gap wording below.
    if (c.Kind == TConflictKind::Request && c.Request >= 0 &&
        c.Request < static_cast<int32_t>(day.Requests.size())) {
        const TRequest& r = day.Requests[static_cast<std::size_t>(c.Request)];
        for (std::size_t i = 0; i < c.Starts.size(); ++i)
            text += (i == 0 ? "" : " et ") + DayStartText(day, s, c.Starts[i]);
        // MissingSeconds says how far off the start is: 600 with NotBefore gives "10 min trop
        // tôt". The last branch covers Together, where the starts are too far apart.
        const char* how = r.Kind == TRequestKind::NotBefore  ? " trop tôt"
                          : r.Kind == TRequestKind::NotAfter ? " trop tard"
                          : r.Kind == TRequestKind::Apart    ? " de trop près"
                                                             : " de trop loin";
        return text + " — demandé « " + DayRequestText(day, r) + " », " +
               GapDurationText(c.MissingSeconds) + how;
    }
    if (c.Kind == TConflictKind::Limit) {
        // The limit shown is the day's rule for the conflict's role and is set beside the number
        // of starts listed, for example "5 départs pour 4 au plus".
        const int32_t limit =
            c.Role == TRole::Rider ? day.Rules.MaxRiderStarts : day.Rules.MaxHorseStarts;
        text += Count(static_cast<int64_t>(c.Starts.size()), "départ", "départs") + " pour " +
                std::to_string(limit) + " au plus —";
        for (std::size_t i = 0; i < c.Starts.size(); ++i)
            text += (i == 0 ? " " : ", ") + DayStartText(day, s, c.Starts[i]);
        return text;
    }
    // A gap conflict needs two starts; with fewer, only the participant and the colon are left.
    if (c.Starts.size() < 2) return text;
    const int32_t gap = s.Starts[static_cast<std::size_t>(c.Starts[1])].Time -
                        s.Starts[static_cast<std::size_t>(c.Starts[0])].Time;
    // The gap is the second start's time minus the first's. A gap of 0 is worded "et … en même
    // temps" instead of "puis … d'écart".
    text += DayStartText(day, s, c.Starts[0]) + (gap == 0 ? " et " : " puis ") +
            DayStartText(day, s, c.Starts[1]) + " — ";
    text += gap == 0 ? "en même temps" : GapDurationText(gap) + " d'écart";
    if (c.MissingSeconds > 0)
        text += ", " + GapDurationText(c.MissingSeconds) + " de moins que le minimum";
    return text;
}

std::string DaySummaryText(const TShowDay& day, const TDaySchedule& s) {
    if (day.Classes.empty()) return "Aucune épreuve";
    std::string text = Count(static_cast<int64_t>(day.Classes.size()), "épreuve", "épreuves") +
                       " sur " + Count(static_cast<int64_t>(day.Arenas.size()), "piste", "pistes");
    if (s.Starts.empty()) return text + ", aucun départ";
    // The earliest and latest starts are found by time over all starts rather than read from the
    // two ends of the vector.
    const auto [first, last] =
        std::minmax_element(s.Starts.begin(), s.Starts.end(),
                            [](const TDayStart& a, const TDayStart& b) { return a.Time < b.Time; });
    text += ", " + Count(static_cast<int64_t>(s.Starts.size()), "départ", "départs");
    // When every start has the same time, the text reads "à 09:00" rather than "de 09:00 à 09:00".
    text += first->Time == last->Time
                ? " à " + DayTimeText(first->Time)
                : " de " + DayTimeText(first->Time) + " à " + DayTimeText(last->Time);
    // Only a day with neither short gaps nor exceeded limits gets NoShortGapText. Otherwise each
    // nonzero count adds its own " · " part.
    if (s.Short == 0 && s.LimitsExceeded == 0) return text + " · " + std::string(NoShortGapText);
    // "manquante" is singular only for exactly 60 missing seconds ("1 min manquante"). Unmet
    // requests are worded as part of the short gaps, in brackets after "dont".
    if (s.Short > 0)
        text += " · " + Count(s.Short, "écart court", "écarts courts") + ", " +
                GapDurationText(static_cast<int32_t>(s.MissingSeconds)) +
                (s.MissingSeconds == SecondsPerMinute ? " manquante" : " manquantes") +
                (s.UnmetRequests > 0 ? " (dont " +
                                           Count(s.UnmetRequests, "demande non respectée",
                                                 "demandes non respectées") +
                                           ")"
                                     : std::string());
    if (s.LimitsExceeded > 0)
        text += " · " + Count(s.LimitsExceeded, "limite de départs dépassée",
                              "limites de départs dépassées");
    return text;
}
