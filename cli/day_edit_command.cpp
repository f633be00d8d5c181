/*
 * Applies one editing sub-command (publish, withdraw, add, delay, replan or changes) to a show day
 * held in a day file and prints what it did, as a French line or as one JSON object.
 * DayEditCommand reads the command line into a TEditRequest, loads the day file, hands the request
 * and the loaded day to the matching sub-command function, and gets back a TDone with an exit
 * code, an error or output text, and whether the day must be saved. The edited day is written back
 * before the text is printed, and the read-only changes sub-command never writes. Exit codes are 0
 * done, 1 failed, 2 wrong usage.
 */
#include "cli/day_edit_command.h"

#include "cli/output.h"

#include "cli/arguments.h"
#include "csv/day_file.h"
#include "engine/day/day_changes.h"
#include "engine/schedule/day_texts.h"
#include "engine/schedule/startlist_texts.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QTime>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

// Named apart from the other commands' helpers, which the build may compile in one unit.
namespace {
namespace edit {

constexpr int EditOk = 0;
constexpr int EditFailed = 1;
constexpr int EditUsage = 2;

using TJson = nlohmann::ordered_json;

// The options each sub-command takes.
struct TEditSyntax {
    std::string_view Sub;
    std::vector<std::string_view> Options;
};
// The one table of sub-commands and the options each takes: ReadEditRequest rejects any option not
// listed for its sub-command, and IsDayEditCommand accepts only these names. A new sub-command
// also needs a branch in DayEditCommand, whose last branch sends any other name to Changes.
const std::array<TEditSyntax, 6> EditSyntax{{
    {"publish", {"now", "json"}},
    {"withdraw", {"class", "rider", "horse", "close-up", "json"}},
    {"add", {"class", "rider", "rider-name", "horse", "horse-name", "json"}},
    {"delay", {"arena", "minutes", "from", "json"}},
    {"replan", {"now", "seconds", "seed", "threads", "json"}},
    {"changes", {"json"}},
}};

std::string Quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Indent -1 gives one compact line; the replace handler writes invalid UTF-8 in names as a
// replacement character instead of throwing. ordered_json keeps keys in the order they were
// inserted.
std::string Dump(const TJson& o) {
    return o.dump(-1, ' ', false, TJson::error_handler_t::replace) + "\n";
}

// A bib: any 32-bit whole number but -1, as the day file allows.
bool ParseBib(std::string_view text, int32_t& bib) {
    // from_chars accepts no leading '+' or spaces, and the end check makes the whole text count:
    // "12a" fails, "-5" passes, "-1" is refused.
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n == -1) return false;
    bib = n;
    return true;
}

// "HH:MM" of a day, 00:00 to 23:59.
bool ParseMinuteOfDay(std::string_view text, int32_t& seconds) {
    // The length check asks for two-digit hours, so "9:30" fails where "09:30" is read by
    // ParseClockTime.
    int32_t t = 0;
    if (text.size() != 5 || !ParseClockTime(text, t)) return false;
    seconds = t;
    return true;
}

// What the command line asks.
struct TEditRequest {
    std::string Sub;
    std::string File;
    bool Json = false;
    std::string Class;
    int32_t Rider = 0;
    int32_t Horse = 0;
    std::string RiderName;
    std::string HorseName;
    // The Has flags tell an option that is absent from one given with empty text; Add needs this
    // to require a name for a new bib.
    bool HasRiderName = false;
    bool HasHorseName = false;
    bool CloseUp = false;
    std::string Arena;
    int32_t Minutes = 0;
    int32_t From = 0;
    // -1 with HasNow false means --now was not given, so Publish and Replan work out their own
    // time.
    int32_t Now = -1;
    bool HasNow = false;
    TReplanOptions Replan;
};

// Expects args to hold the sub-command and the file, with a sub-command IsDayEditCommand accepts,
// since the found syntax entry is dereferenced unchecked. Checks run in order: unknown options,
// required options, then each value, stopping at the first error written to error.
bool ReadEditRequest(const TCommandLine& line, const std::vector<std::string>& args,
                     TEditRequest& r, std::string& error) {
    r.Sub = args[0];
    r.File = args[1];
    const auto syntax = std::find_if(EditSyntax.begin(), EditSyntax.end(),
                                     [&](const TEditSyntax& s) { return s.Sub == r.Sub; });
    for (const auto& [name, values] : line.Values)
        if (std::find(syntax->Options.begin(), syntax->Options.end(), name) ==
            syntax->Options.end()) {
            error = "day " + r.Sub + " does not take --" + name;
            return false;
        }
    // Sets error as a side effect, so a chain of needed calls stops at, and reports, the first
    // missing option.
    const auto needed = [&](std::string_view name) {
        if (line.Has(name)) return true;
        error = "day " + r.Sub + ": --" + std::string(name) + " is needed";
        return false;
    };
    r.Json = line.Has("json");
    if (r.Sub == "withdraw" || r.Sub == "add") {
        if (!needed("class") || !needed("rider") || !needed("horse")) return false;
        r.Class = line.Value("class");
        for (const auto& [name, into] :
             {std::pair{"rider", &r.Rider}, std::pair{"horse", &r.Horse}})
            if (!ParseBib(line.Value(name), *into)) {
                error = "bad --" + std::string(name) + " " + Quote(line.Value(name)) +
                        ": a bib expected (a whole number, not -1)";
                return false;
            }
        r.CloseUp = line.Has("close-up");
        r.HasRiderName = line.Has("rider-name");
        r.HasHorseName = line.Has("horse-name");
        r.RiderName = line.Value("rider-name");
        r.HorseName = line.Value("horse-name");
        // Both names are checked even when not given; an absent one is presumably empty text and
        // passes.
        for (const std::string* name : {&r.RiderName, &r.HorseName})
            if (name->size() > static_cast<std::size_t>(MaxNameLen)) {
                error = "a name of at most 255 bytes expected";
                return false;
            }
    }
    if (r.Sub == "delay") {
        if (!needed("arena") || !needed("minutes") || !needed("from")) return false;
        r.Arena = line.Value("arena");
        // Anything ParseGapMinutes accepts below 1 is refused here, so a zero delay is a usage
        // error.
        if (!ParseGapMinutes(line.Value("minutes"), r.Minutes) || r.Minutes < 1) {
            error = "bad --minutes " + Quote(line.Value("minutes")) +
                    ": whole minutes from 1 to 1440 expected";
            return false;
        }
        if (!ParseMinuteOfDay(line.Value("from"), r.From)) {
            error = "bad --from " + Quote(line.Value("from")) + ": a time HH:MM expected";
            return false;
        }
    }
    // Read for any sub-command, but the option table lets --now through only for publish and
    // replan.
    r.HasNow = line.Has("now");
    if (r.HasNow && !ParseMinuteOfDay(line.Value("now"), r.Now)) {
        error = "bad --now " + Quote(line.Value("now")) + ": a time HH:MM expected";
        return false;
    }
    if (r.Sub == "replan") {
        if (line.Has("seconds") && !ParseSeconds(line.Value("seconds"), r.Replan.Seconds)) {
            error = "bad time " + Quote(line.Value("seconds")) +
                    ": seconds above 0, at most 3600, expected";
            return false;
        }
        if (line.Has("seed") && !ParseSeed(line.Value("seed"), r.Replan.Seed)) {
            error = "bad seed " + Quote(line.Value("seed")) +
                    ": a whole number from 0 to 4294967295 expected";
            return false;
        }
        if (line.Has("threads") && !ParseThreads(line.Value("threads"), r.Replan.Threads)) {
            error = "bad threads " + Quote(line.Value("threads")) +
                    ": a whole number from 1 to 256 expected";
            return false;
        }
    }
    return true;
}

// The time of day on the clock, to the minute.
int32_t ClockNow() {
    // Seconds after midnight with the seconds dropped: 14:37:52 gives 14*3600 + 37*60 = 52620.
    const QTime t = QTime::currentTime();
    return t.hour() * 3600 + t.minute() * SecondsPerMinute;
}

// "Now" for a replanning without --now: the clock on the show's day (or a day without a date);
// before the day, nothing has run; after it, everything has.
int32_t DefaultNow(const TShowDay& day) {
    // When the date cannot be parsed the clock is used. A future day gives -1, before any start; a
    // past day gives the largest int32, after every start, so Replan's JSON prints null for both.
    int32_t y = 0;
    int32_t m = 0;
    int32_t d = 0;
    if (!ParseShowDate(day.Date, y, m, d)) return ClockNow();
    const QDate date(y, m, d);
    const QDate today = QDate::currentDate();
    if (date == today) return ClockNow();
    return date > today ? -1 : std::numeric_limits<int32_t>::max();
}

// The classes of the day, for a message.
std::string ClassList(const TShowDay& day) {
    // At most 8 quoted names: a day of 10 classes lists the first 8 and then ", ...".
    std::string names;
    for (std::size_t k = 0; k < day.Classes.size() && k < 8; ++k)
        names += (k > 0 ? ", " : "") + Quote(day.Classes[k].Name);
    if (day.Classes.size() > 8) names += ", ...";
    return names;
}

TJson PersonJson(const TShowDay& day, TRole role, int32_t bib) {
    // A pair [bib, name] with the name the registry gives for that role and bib.
    return TJson::array({bib, std::string(day.Registry.NameOf(role, bib))});
}

TJson TimeJson(int32_t seconds) {
    // Negative times, used for a side with no time, become JSON null.
    return seconds < 0 ? TJson() : TJson(ClockText(seconds));
}

// Pluralises both the noun and the participle passed in what: 0 gives "0 départ avancé", 3 gives
// "3 départs avancés".
std::string StartsText(int32_t n, const char* what) {
    // French counts 0 and 1 in the singular.
    return std::to_string(n) + (n <= 1 ? " départ " : " départs ") + what + (n <= 1 ? "" : "s");
}

// --- Each sub-command changes `day` and says what it did; a usage error's message otherwise.
struct TDone {
    // A code other than EditOk makes DayEditCommand print Error and skip both saving and Text.
    int Code = EditOk;
    std::string Error;
    std::string Text; // the line, or the JSON
    // Only Changes sets this false, so it never rewrites the file.
    bool Write = true;
};

TDone Publish(const TEditRequest& r, TShowDay& day) {
    // PublishDay returns the new version number, which is both printed and put in JSON with the
    // time used.
    const int32_t time = r.HasNow ? r.Now : ClockNow();
    const int32_t number = PublishDay(day, time);
    if (r.Json) return {EditOk, {}, Dump({{"version", number}, {"time", ClockText(time)}})};
    return {EditOk,
            {},
            "Version " + std::to_string(number) + " publiée à " + DayTimeText(time) + " : " +
                DaySummaryText(day, ScheduleDay(day)) + "\n"};
}

// The class and start named by --class, --rider and --horse.
bool FindNamedStart(const TEditRequest& r, const TShowDay& day, int32_t& k, int32_t& position,
                    TDone& done) {
    // On failure done carries a usage code and message, and k and position must not be used.
    k = FindClass(day, r.Class);
    if (k < 0) {
        done = {EditUsage,
                "--class " + Quote(r.Class) + ": the day has no such class (" + ClassList(day) +
                    ")",
                {}};
        return false;
    }
    position = FindStart(day.Classes[static_cast<std::size_t>(k)], r.Rider, r.Horse);
    if (position < 0) {
        done = {EditUsage,
                "class " + Quote(r.Class) + " has no start of rider " + std::to_string(r.Rider) +
                    " on horse " + std::to_string(r.Horse) + " (or it is withdrawn already)",
                {}};
        return false;
    }
    return true;
}

TDone Withdraw(const TEditRequest& r, TShowDay& day) {
    TDone done;
    int32_t k = 0;
    int32_t position = 0;
    if (!FindNamedStart(r, day, k, position, done)) return done;
    // --close-up forces closing up; without it the day's default mode decides, which may also be
    // close-up.
    const TWithdrawMode mode = r.CloseUp ? TWithdrawMode::CloseUp : DefaultWithdrawMode(day);
    // The start's time is read before WithdrawStart changes the day, so the message shows the time
    // the start had.
    const int32_t time = ScheduleDay(day).At(k, position).Time;
    // The names first: closing up may take them from the registry of a day never posted.
    const std::string who = DayParticipantText(day, TRole::Rider, r.Rider) + " / " +
                            DayParticipantText(day, TRole::Horse, r.Horse);
    // Counted before the withdrawal: the starts after position that are still running, which move
    // up when the class closes up. Entries after position 2 at 3 to 6 with one of them withdrawn
    // give 3.
    int32_t moved = 0;
    if (mode == TWithdrawMode::CloseUp)
        for (std::size_t i = static_cast<std::size_t>(position) + 1;
             i < day.Classes[static_cast<std::size_t>(k)].Entries.size(); ++i)
            moved += day.Classes[static_cast<std::size_t>(k)].Entries[i].Withdrawn ? 0 : 1;
    WithdrawStart(day, k, position, mode);
    const bool closed = mode == TWithdrawMode::CloseUp;
    if (r.Json)
        return {EditOk,
                {},
                Dump({{"class", r.Class},
                      {"rider", PersonJson(day, TRole::Rider, r.Rider)},
                      {"horse", PersonJson(day, TRole::Horse, r.Horse)},
                      {"time", ClockText(time)},
                      {"line", position + 1},
                      {"close_up", closed},
                      {"moved", moved}})};
    std::string text = r.Class + " : " + who + ", forfait (" + DayTimeText(time) + ")";
    text += closed ? " ; l'épreuve se resserre, " + StartsText(moved, "avancé")
                   : " ; sa place reste, les heures suivantes tiennent";
    return {EditOk, {}, text + "\n"};
}

TDone Add(const TEditRequest& r, TShowDay& day) {
    const int32_t k = FindClass(day, r.Class);
    if (k < 0)
        return {EditUsage,
                "--class " + Quote(r.Class) + ": the day has no such class (" + ClassList(day) +
                    ")",
                {}};
    // A bib already in the registry keeps its name; a bib new to the day needs its --rider-name or
    // --horse-name, rider checked first.
    for (const auto& [role, bib, named] : {std::tuple(TRole::Rider, r.Rider, r.HasRiderName),
                                           std::tuple(TRole::Horse, r.Horse, r.HasHorseName)})
        if (day.Registry.Find(role, bib) == nullptr && !named) {
            const bool rider = role == TRole::Rider;
            return {EditUsage,
                    std::string(rider ? "rider " : "horse ") + std::to_string(bib) +
                        " is new to the day: --" + (rider ? "rider-name" : "horse-name") +
                        " TEXT is needed",
                    {}};
        }
    // A class at MaxPass entries is refused only when none of them is withdrawn; with a withdrawn
    // entry AddLateEntry is still tried and reports a negative position if it finds no place.
    if (static_cast<int32_t>(day.Classes[static_cast<std::size_t>(k)].Entries.size()) >= MaxPass &&
        std::none_of(day.Classes[static_cast<std::size_t>(k)].Entries.begin(),
                     day.Classes[static_cast<std::size_t>(k)].Entries.end(),
                     [](const TEntry& e) { return e.Withdrawn; }))
        return {EditFailed, "class " + Quote(r.Class) + " holds 256 starts already", {}};
    const TLatePlace place = AddLateEntry(day, k, {r.Rider, r.Horse}, r.RiderName, r.HorseName);
    if (place.Position < 0) return {EditFailed, "no place for the entry", {}};
    // The time is read from a schedule rebuilt after the entry was added.
    const int32_t time = ScheduleDay(day).At(k, place.Position).Time;
    if (r.Json) {
        TJson gaps = TJson::array();
        for (const std::string& g : place.Gaps)
            gaps.push_back(g);
        return {EditOk,
                {},
                Dump({{"class", r.Class},
                      {"rider", PersonJson(day, TRole::Rider, r.Rider)},
                      {"horse", PersonJson(day, TRole::Horse, r.Horse)},
                      {"time", ClockText(time)},
                      {"line", place.Position + 1},
                      {"freed_slot", place.FreedSlot},
                      {"moved", place.Moved},
                      {"added_short", place.AddedShort},
                      {"gaps", std::move(gaps)}})};
    }
    // Counted after the add, so the entry is last when its 1-based line equals n: 12 entries with
    // Position 11 gives "à la fin de l'épreuve".
    const int32_t n = static_cast<int32_t>(day.Classes[static_cast<std::size_t>(k)].Entries.size());
    std::string text = r.Class + " : " + DayParticipantText(day, TRole::Rider, r.Rider) + " / " +
                       DayParticipantText(day, TRole::Horse, r.Horse) + ", engagé à " +
                       DayTimeText(time) + " (N° " + std::to_string(place.Position + 1) + ")";
    if (place.FreedSlot)
        text += ", à la place d'un forfait";
    else if (place.Position + 1 == n)
        text += ", à la fin de l'épreuve";
    else
        text += ", " + StartsText(place.Moved, "décalé");
    // AddedShort above 0 means every place left a short gap; the gaps are then listed one after
    // another, split by " ; ".
    if (place.AddedShort > 0) {
        text += " ; aucune place sans écart court : ";
        for (std::size_t i = 0; i < place.Gaps.size(); ++i)
            text += (i > 0 ? " ; " : "") + place.Gaps[i];
    }
    return {EditOk, {}, text + "\n"};
}

TDone Delay(const TEditRequest& r, TShowDay& day) {
    const TDelayResult d = DelayArena(day, r.Arena, r.Minutes, r.From);
    // An unknown arena or another refusal from DelayArena counts as wrong usage, code 2, and the
    // day is not saved.
    if (!d.Ok) return {EditUsage, d.Error, {}};
    if (r.Json)
        return {EditOk,
                {},
                Dump({{"arena", r.Arena},
                      {"minutes", r.Minutes},
                      {"from", ClockText(r.From)},
                      {"classes", d.Classes},
                      {"moved", d.Moved},
                      {"short", ScheduleDay(day).Short}})};
    // Short is the count of short gaps over the whole day after the delay, not only in this arena.
    const TDaySchedule s = ScheduleDay(day);
    return {EditOk,
            {},
            r.Arena + " : " + std::to_string(r.Minutes) + " min de retard à partir de " +
                DayTimeText(r.From) + " ; " + std::to_string(d.Classes) +
                (d.Classes == 1 ? " épreuve, " : " épreuves, ") + StartsText(d.Moved, "décalé") +
                " ; " +
                (s.Short == 0 ? std::string("aucun écart court dans la journée")
                              : std::to_string(s.Short) +
                                    (s.Short == 1 ? " écart court dans la journée"
                                                  : " écarts courts dans la journée")) +
                "\n"};
}

TDone Replan(const TEditRequest& r, TShowDay& day) {
    TReplanOptions o = r.Replan;
    // --now wins; otherwise DefaultNow picks the clock, -1 or the largest int32 from the day's
    // date.
    o.Now = r.HasNow ? r.Now : DefaultNow(day);
    const TReplanResult result = ReplanDay(day, o);
    if (r.Json)
        return {EditOk,
                {},
                Dump({{"moved", result.Moved},
                      {"short_before", result.ShortBefore},
                      {"short_after", result.ShortAfter},
                      {"lower_bound", result.Search.LowerBound},
                      {"frozen", result.Frozen},
                      {"now", o.Now < 0 || o.Now >= SecondsPerDay ? TJson() : TimeJson(o.Now)}})};
    std::string text = "Replanifié : " + StartsText(result.Moved, "déplacé") +
                       " par rapport aux listes affichées ; écarts courts " +
                       std::to_string(result.ShortBefore) + " → " +
                       std::to_string(result.ShortAfter);
    // The search is proven optimal: with short gaps left the line says no fewer are possible, with
    // none it adds nothing.
    if (result.Search.Proven) text += result.ShortAfter == 0 ? "" : " (pas moins possible)";
    text +=
        " ; " + std::to_string(result.Frozen) +
        (result.Frozen <= 1 ? " départ passé reste en place" : " départs passés restent en place");
    return {EditOk, {}, text + "\n"};
}

TDone Changes(const TEditRequest& r, const TShowDay& day) {
    // Compares the day with its last posted version; version 0 means it was never published, so
    // there is nothing to compare and the command fails with code 1.
    const TDayChanges changes = DayChanges(day);
    if (changes.Version == 0) return {EditFailed, r.File + ": the day was never posted", {}};
    if (r.Json) {
        TJson list = TJson::array();
        for (const TDayChange& c : changes.List) {
            TJson o = TJson::object();
            // Kinds other than Moved and Withdrawn are reported as "added".
            o["kind"] = c.Kind == TChangeKind::Moved       ? "moved"
                        : c.Kind == TChangeKind::Withdrawn ? "withdrawn"
                                                           : "added";
            o["class"] = c.Class;
            o["rider"] = PersonJson(day, TRole::Rider, c.Rider);
            o["horse"] = PersonJson(day, TRole::Horse, c.Horse);
            o["from"] = TimeJson(c.FromTime);
            o["to"] = TimeJson(c.ToTime);
            // A line of 0 means that side has no place, such as the before side of an added start,
            // and prints as null like a missing time.
            o["from_line"] = c.FromLine == 0 ? TJson() : TJson(c.FromLine);
            o["to_line"] = c.ToLine == 0 ? TJson() : TJson(c.ToLine);
            list.push_back(std::move(o));
        }
        TJson o = TJson::object();
        o["version"] = changes.Version;
        o["posted_time"] = ClockText(changes.PostedTime);
        o["moved"] = changes.Moved;
        o["withdrawn"] = changes.Withdrawn;
        o["added"] = changes.Added;
        o["changes"] = std::move(list);
        return {EditOk, {}, Dump(o), false};
    }
    std::string text = DayChangesSummary(changes) + "\n";
    for (const TDayChange& c : changes.List)
        text += DayChangeText(day, c) + "\n";
    return {EditOk, {}, text, false};
}

} // namespace edit
} // namespace

// Decides, from the EditSyntax table alone, whether a day sub-command belongs to this command.
bool IsDayEditCommand(std::string_view sub) {
    return std::any_of(edit::EditSyntax.begin(), edit::EditSyntax.end(),
                       [&](const edit::TEditSyntax& s) { return s.Sub == sub; });
}

// Usage errors exit 2 before the file is touched; a file that cannot be loaded or saved exits 1.
int DayEditCommand(const TCommandLine& line, const std::vector<std::string>& args) {
    edit::TEditRequest r;
    if (std::string error; !edit::ReadEditRequest(line, args, r, error))
        return SayLine(edit::EditUsage, error);
    TShowDay day;
    TDayIssue issue;
    if (!LoadDayFile(r.File, day, issue)) return SayLine(edit::EditFailed, IssueText(issue));
    edit::TDone done;
    if (r.Sub == "publish")
        done = edit::Publish(r, day);
    else if (r.Sub == "withdraw")
        done = edit::Withdraw(r, day);
    else if (r.Sub == "add")
        done = edit::Add(r, day);
    else if (r.Sub == "delay")
        done = edit::Delay(r, day);
    else if (r.Sub == "replan")
        done = edit::Replan(r, day);
    else
        done = edit::Changes(r, day);
    if (done.Code != edit::EditOk) return SayLine(done.Code, done.Error);
    // The file first, then the line: a line says what is done.
    if (done.Write && !SaveDayFile(r.File, day, issue))
        return SayLine(edit::EditFailed, IssueText(issue));
    return PrintOut(done.Text);
}
