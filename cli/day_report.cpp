/*
 * Builds the one-line JSON report of a show day from its schedule. Each class's slice of the
 * schedule's starts comes first, then the gap figures, then each conflict with the starts it
 * names. Texts handed in by the caller are merged last into the whole object and into the matching
 * conflicts. Ordered JSON keeps members in the order they are set, and minutes become integers
 * when whole, otherwise the two-decimal text parsed back.
 */
#include "cli/day_report.h"

#include "engine/schedule/startlist_texts.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace {

// Members in the order the report lists them.
using TJson = nlohmann::ordered_json;

// Minutes as the documents write them, at most two decimals, as a JSON number: whole minutes as
// an integer.
TJson Minutes(int64_t seconds) {
    // A whole number of minutes stays an integer: 600 seconds gives 10, not 10.0.
    if (seconds % SecondsPerMinute == 0) return seconds / SecondsPerMinute;
    // Other values go through the same text the documents print, so the JSON carries the same
    // rounding. If the text does not parse, from_chars leaves minutes at 0.
    const std::string text = GapMinutesText(static_cast<int32_t>(seconds), '.');
    double minutes = 0;
    std::from_chars(text.data(), text.data() + text.size(), minutes);
    return minutes;
}

// The text is parsed without exceptions, so malformed text or text that is not an object adds
// nothing. A member whose key the object already has replaces that value in place.
void Append(TJson& object, const std::string& members) {
    if (members.empty()) return;
    const TJson more = TJson::parse(members, nullptr, false);
    if (!more.is_object()) return;
    for (const auto& [key, value] : more.items())
        object[key] = value;
}

// An enumerator not listed here gives the empty string.
const char* KindName(TConflictKind kind) {
    switch (kind) {
    case TConflictKind::Rider:
        return "rider";
    case TConflictKind::Horse:
        return "horse";
    case TConflictKind::Limit:
        return "limit";
    case TConflictKind::Request:
        return "request";
    }
    return "";
}

} // namespace

// Proven only when the short gaps equal the bound. With the default 0, a day with no short gap
// counts as proven.
TDayGapFigures DayGapFigures(const TDaySchedule& s, int32_t lowerBound) {
    return {s.Short, s.MissingSeconds, lowerBound, s.Short == lowerBound};
}

std::string DayReportJson(const TShowDay& day, const TDaySchedule& s, const TDayGapFigures& gaps,
                          const TDayJsonAdditions& additions) {
    TJson classes = TJson::array();
    for (std::size_t k = 0; k < day.Classes.size(); ++k) {
        const TDayClass& cls = day.Classes[k];
        TJson starts = TJson::array();
        // ClassBegin holds one entry more than there are classes. Class k owns the starts from
        // ClassBegin[k] up to, but not including, ClassBegin[k + 1].
        for (int32_t i = s.ClassBegin[k]; i < s.ClassBegin[k + 1]; ++i) {
            const TDayStart& st = s.Starts[static_cast<std::size_t>(i)];
            TJson start = TJson::object();
            start["time"] = ClockText(st.Time);
            start["rider"] = st.Rider;
            start["horse"] = st.Horse;
            starts.push_back(std::move(start));
        }
        TJson c = TJson::object();
        c["name"] = cls.Name;
        c["arena"] = cls.Arena;
        c["starts"] = std::move(starts);
        classes.push_back(std::move(c));
    }
    TJson g = TJson::object();
    g["short"] = gaps.Short;
    g["minutes_missing"] = Minutes(gaps.MissingSeconds);
    g["lower_bound"] = gaps.LowerBound;
    g["proven"] = gaps.Proven;

    TJson conflicts = TJson::array();
    for (std::size_t i = 0; i < s.Conflicts.size(); ++i) {
        const TDayConflict& conflict = s.Conflicts[i];
        TJson starts = TJson::array();
        // A conflict's Starts are indices into s.Starts, and each start's Class indexes
        // day.Classes.
        for (const int32_t at : conflict.Starts) {
            const TDayStart& st = s.Starts[static_cast<std::size_t>(at)];
            const TDayClass& cls = day.Classes[static_cast<std::size_t>(st.Class)];
            TJson start = TJson::object();
            start["class"] = cls.Name;
            start["arena"] = cls.Arena;
            start["time"] = ClockText(st.Time);
            starts.push_back(std::move(start));
        }
        TJson c = TJson::object();
        c["kind"] = KindName(conflict.Kind);
        c["bib"] = conflict.Num;
        c["name"] = std::string(day.Registry.NameOf(conflict.Role, conflict.Num));
        c["starts"] = std::move(starts);
        c["minutes_missing"] = Minutes(conflict.MissingSeconds);
        // Whose bib: a limit may be a rider's or a horse's, and the two series overlap.
        c["role"] = conflict.Role == TRole::Rider ? "rider" : "horse";
        // Conflicts beyond the length of additions.Conflicts get no extra members.
        if (i < additions.Conflicts.size()) Append(c, additions.Conflicts[i]);
        conflicts.push_back(std::move(c));
    }

    TJson o = TJson::object();
    o["classes"] = std::move(classes);
    o["gaps"] = std::move(g);
    o["conflicts"] = std::move(conflicts);
    Append(o, additions.Top);
    // Indent -1 gives one line, ensure_ascii false keeps UTF-8 as it is, and the replace handler
    // turns invalid bytes into U+FFFD instead of throwing.
    return o.dump(-1, ' ', false, TJson::error_handler_t::replace) + "\n";
}
