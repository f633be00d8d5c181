/*
 * Runs the day sub-commands check, import, optimize, sheets and html, and hands edit sub-commands
 * to DayEditCommand. DayCommand first turns the parsed command line into a TDayRequest through
 * ReadRequest, which refuses any option the sub-command does not take and checks each value before
 * any file is read. The chosen sub-command then reads the day, either from a day file or, with
 * --classes, from two CSVs. It lays the gap options over the day's rules, schedules the day and
 * prints a text or JSON report. Commands that write a file refuse an output that names one of
 * their inputs. They print their report before writing, so a failed print leaves no file.
 */
#include "cli/day_command.h"

#include "cli/arguments.h"
#include "cli/day_edit_command.h"
#include "cli/day_report.h"
#include "cli/day_sheets.h"
#include "cli/output.h"
#include "csv/day_file.h"
#include "csv/day_import.h"
#include "engine/day/day_draw.h"
#include "engine/day/day_optimise.h"
#include "engine/day/day_texts.h"
#include "engine/schedule/day_schedule.h"
#include "engine/schedule/day_texts.h"
#include "engine/schedule/startlist_texts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

namespace {

// Exit codes: success, a failure while reading, checking or writing, and wrong usage.
constexpr int DayOk = 0;
constexpr int DayFailed = 1;
constexpr int DayUsage = 2;

// Options of each sub-command.
constexpr std::array<std::string_view, 5> CheckOptions = {"classes", "rider-gap", "horse-gap",
                                                          "arena-change", "json"};
// ImportOptions is also the fallback of ReadRequest's lookup, reached only for import because
// other sub-commands are refused first. Each array's size must keep step with its list.
constexpr std::array<std::string_view, 7> ImportOptions = {
    "classes", "rider-gap", "horse-gap", "arena-change", "title", "date", "output"};
constexpr std::array<std::string_view, 13> SheetsOptions = {
    "classes",  "rider-gap", "horse-gap", "arena-change", "output", "programme", "class",
    "by-rider", "by-horse",  "format",    "json",         "public", "sep"};
constexpr std::array<std::string_view, 12> OptimizeOptions = {
    "classes", "rider-gap", "horse-gap", "arena-change", "keep-draw", "draw",
    "seconds", "seed",      "threads",   "json",         "output",    "request"};
constexpr std::array<std::string_view, 5> HtmlOptions = {"classes", "rider-gap", "horse-gap",
                                                         "arena-change", "output"};

std::string InQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// What the command line asks of the day.
struct TDayRequest {
    // The sub-command, args[0].
    std::string Sub;
    // args[1]: the day file, or the entries CSV when Classes is set.
    std::string File;
    // Set only by --classes. Its presence makes ReadDay import File together with this classes CSV
    // instead of loading a day file.
    std::optional<std::string> Classes;
    // Minutes from --rider-gap; unset leaves the day's own rule in place.
    std::optional<int32_t> RiderGap;
    std::optional<int32_t> HorseGap;
    std::optional<int32_t> ArenaChange;
    std::optional<std::string> Title;
    std::optional<std::string> Date;
    // Empty without --output. Import requires it; optimize then saves nothing.
    std::string Output;
    bool Json = false;
    // day optimize
    TDayOptimiseOptions Optimise;
    // The seed of a new draw from --draw, never 0. When unset, the day keeps its current order.
    std::optional<uint32_t> Draw;
    std::vector<TRequest> Requests;
};

// A request of the command line: "not-before:RIDER:HH:MM", "not-after:RIDER:HH:MM",
// "apart:RIDER:OTHER:MIN" or "together:RIDER:OTHER:MIN", bibs as whole numbers.
bool ParseRequest(std::string_view text, TRequest& out) {
    // Splits at every colon, so "not-before:12:08:30" gives four parts. An empty text still gives
    // one part, so parts[0] always exists.
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t colon = text.find(':', at);
        parts.push_back(text.substr(at, colon == std::string_view::npos ? colon : colon - at));
        if (colon == std::string_view::npos) break;
        at = colon + 1;
    }
    // from_chars takes a minus sign here, but a low of 0 then refuses "-1".
    const auto number = [](std::string_view t, int32_t low, int32_t high, int32_t& n) {
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        return ec == std::errc() && end == t.data() + t.size() && n >= low && n <= high;
    };
    constexpr int32_t Biggest = std::numeric_limits<int32_t>::max();
    TRequest r;
    const std::string_view kind = parts[0];
    if ((kind == "not-before" || kind == "not-after") && parts.size() == 4) {
        r.Kind = kind == "not-before" ? TRequestKind::NotBefore : TRequestKind::NotAfter;
        int32_t h = 0;
        int32_t m = 0;
        // Hours 0 to 23, and minutes of exactly two digits from 0 to 59, so "8:05" passes and
        // "08:5" does not.
        if (!number(parts[1], 0, Biggest, r.Rider) || !number(parts[2], 0, 23, h) ||
            parts[3].size() != 2 || !number(parts[3], 0, 59, m))
            return false;
        // The time in seconds from midnight, for example 08:30 gives 8 x 3600 plus 30 minutes in
        // seconds.
        r.Time = h * 3600 + m * SecondsPerMinute;
    } else if ((kind == "apart" || kind == "together") && parts.size() == 4) {
        r.Kind = kind == "apart" ? TRequestKind::Apart : TRequestKind::Together;
        // A rider cannot be paired with themselves, and the minutes are bounded by MaxGapMinutes.
        if (!number(parts[1], 0, Biggest, r.Rider) || !number(parts[2], 0, Biggest, r.Other) ||
            r.Other == r.Rider || !number(parts[3], 0, MaxGapMinutes, r.Minutes))
            return false;
    } else {
        return false;
    }
    // out is written only when the whole text is valid.
    out = r;
    return true;
}

// The options of `day optimize`, or a usage error's message.
bool ReadOptimize(const TCommandLine& line, TDayRequest& r, std::string& error) {
    // Writes straight into r.Optimise, so options that are not given keep the defaults of
    // TDayOptimiseOptions.
    TDayOptimiseOptions& o = r.Optimise;
    o.KeepDraw = line.Has("keep-draw");
    if (line.Has("seconds") && !ParseSeconds(line.Value("seconds"), o.Seconds)) {
        error = "bad time " + InQuotes(line.Value("seconds")) +
                ": seconds above 0, at most 3600, expected";
        return false;
    }
    if (line.Has("seed") && !ParseSeed(line.Value("seed"), o.Seed)) {
        error = "bad seed " + InQuotes(line.Value("seed")) +
                ": a whole number from 0 to 4294967295 expected";
        return false;
    }
    if (line.Has("threads") && !ParseThreads(line.Value("threads"), o.Threads)) {
        error = "bad threads " + InQuotes(line.Value("threads")) +
                ": a whole number from 1 to 256 expected";
        return false;
    }
    if (line.Has("draw")) {
        uint32_t seed = 0;
        // 0 stands for a day that was not drawn: it cannot be a draw's seed.
        if (!ParseSeed(line.Value("draw"), seed) || seed == 0) {
            error = "bad --draw " + InQuotes(line.Value("draw")) +
                    ": a whole number from 1 to 4294967295 expected";
            return false;
        }
        r.Draw = seed;
    }
    // Every --request in the order given; the first bad one stops the reading.
    for (const std::string& text : line.All("request")) {
        TRequest request;
        if (!ParseRequest(text, request)) {
            error = "bad --request " + InQuotes(text) +
                    ": not-before:RIDER:HH:MM, not-after:RIDER:HH:MM, apart:RIDER:OTHER:MIN or "
                    "together:RIDER:OTHER:MIN expected";
            return false;
        }
        r.Requests.push_back(request);
    }
    return true;
}

// The request, or a usage error's message.
bool ReadRequest(const TCommandLine& line, const std::vector<std::string>& args, TDayRequest& r,
                 std::string& error) {
    // Expects args to hold at least the sub-command and the file.
    r.Sub = args[0];
    r.File = args[1];
    // Whether the sub-command accepts an option, looked up by its long name in that sub-command's
    // table.
    const auto takes = [&](std::string_view name) {
        const auto in = [&](const auto& options) {
            return std::find(options.begin(), options.end(), name) != options.end();
        };
        if (r.Sub == "check") return in(CheckOptions);
        if (r.Sub == "sheets") return in(SheetsOptions);
        if (r.Sub == "html") return in(HtmlOptions);
        if (r.Sub == "optimize") return in(OptimizeOptions);
        return in(ImportOptions);
    };
    // The sub-command is checked before any option, so an unknown command gets this message rather
    // than a complaint about its options.
    if (r.Sub != "check" && r.Sub != "import" && r.Sub != "sheets" && r.Sub != "html" &&
        r.Sub != "optimize") {
        error = "day: unknown command " + InQuotes(r.Sub) +
                ": check, import, optimize, sheets, html, publish, withdraw, add, delay, replan "
                "or changes expected";
        return false;
    }
    // Every option given is checked, so for example "day check --seed 3" is refused.
    for (const auto& [name, values] : line.Values)
        if (!takes(name)) {
            error = "day " + r.Sub + " does not take --" + name;
            return false;
        }
    // into points at the request's own field, so one loop parses and stores all three gap options.
    for (const auto& [name, into] :
         {std::pair{"rider-gap", &r.RiderGap}, std::pair{"horse-gap", &r.HorseGap},
          std::pair{"arena-change", &r.ArenaChange}}) {
        if (!line.Has(name)) continue;
        int32_t minutes = 0;
        if (!ParseGapMinutes(line.Value(name), minutes)) {
            error = "bad --" + std::string(name) + " " + InQuotes(line.Value(name)) +
                    ": whole minutes from 0 to 1440 expected";
            return false;
        }
        *into = minutes;
    }
    if (line.Has("classes")) {
        r.Classes = line.Value("classes");
        // Refuses "--classes=", which would otherwise switch ReadDay to importing without a
        // classes file.
        if (r.Classes->empty()) {
            error = "--classes needs a file name";
            return false;
        }
    }
    if (line.Has("title")) r.Title = line.Value("title");
    if (line.Has("date")) {
        int32_t y = 0;
        int32_t m = 0;
        int32_t d = 0;
        // The date is checked here but stored as the text given.
        if (!ParseShowDate(line.Value("date"), y, m, d)) {
            error = "bad --date " + InQuotes(line.Value("date")) + ": a day YYYY-MM-DD expected";
            return false;
        }
        r.Date = line.Value("date");
    }
    r.Output = line.Value("output");
    r.Json = line.Has("json");
    if (r.Sub == "optimize" && !ReadOptimize(line, r, error)) return false;
    // Import needs both the classes CSV and an output, checked after every option value has
    // passed.
    if (r.Sub == "import" && !r.Classes) {
        error = "day import: --classes CLASSES.csv is needed";
        return false;
    }
    if (r.Sub == "import" && r.Output.empty()) {
        error = "day import: -o DAY.json is needed";
        return false;
    }
    return true;
}

// Every issue of a reading, warnings and errors, each on its line; false when one is an error.
bool ReportIssues(const std::vector<TDayIssue>& issues) {
    // All warnings are printed before any error, each prefixed "warning: "; only errors make the
    // reading fail.
    std::vector<TDayIssue> warnings;
    std::vector<TDayIssue> errors;
    for (const TDayIssue& i : issues)
        (i.Warning ? warnings : errors).push_back(i);
    for (const std::string& text : IssueLines(warnings))
        SayLine(DayOk, "warning: " + text);
    for (const std::string& text : IssueLines(errors))
        SayLine(DayFailed, text);
    return errors.empty();
}

void ApplyRules(const TDayRequest& r, TDayRules& rules) {
    // Only the unit and the minutes are replaced; the day's Starts setting of that rule is kept.
    if (r.RiderGap) rules.Rider = {TGapUnit::Minutes, *r.RiderGap, rules.Rider.Starts};
    if (r.HorseGap) rules.Horse = {TGapUnit::Minutes, *r.HorseGap, rules.Horse.Starts};
    if (r.ArenaChange) rules.ArenaChangeMinutes = *r.ArenaChange;
}

// The day of the request: its day file, or its two CSVs; the rules given replace the day's.
bool ReadDay(const TDayRequest& r, TShowDay& day) {
    if (r.Classes) {
        TDayImport read = ImportDayFiles(r.File, *r.Classes);
        if (!ReportIssues(read.Issues)) return false;
        day = std::move(read.Day);
    } else {
        TDayIssue issue;
        if (!LoadDayFile(r.File, day, issue)) {
            std::string text = IssueText(issue);
            // Most likely the entries of a day without their classes.
            if (issue.Kind == TIssueKind::NotADayFile)
                text += "; an entries CSV goes with --classes CLASSES.csv";
            SayLine(DayFailed, text);
            return false;
        }
    }
    // Applied after reading, so the command line overrides the file's rules. Import and optimize
    // also save the day with those rules.
    ApplyRules(r, day.Rules);
    return true;
}

std::string CheckText(const TShowDay& day, const TDaySchedule& s) {
    std::string text = DaySummaryText(day, s) + "\n";
    // The summary first, then one line for each conflict of the schedule.
    for (const TDayConflict& c : s.Conflicts)
        text += DayConflictText(day, s, c) + "\n";
    return text;
}

int Check(const TDayRequest& r) {
    TShowDay day;
    if (!ReadDay(r, day)) return DayFailed;
    const TDaySchedule s = ScheduleDay(day);
    return PrintOut(r.Json ? DayReportJson(day, s, DayGapFigures(s)) : CheckText(day, s));
}

int Import(const TDayRequest& r) {
    // The day written over one of the files it is read from would lose them.
    for (const std::string* input : {&r.File, &*r.Classes})
        if (SameFile(*input, r.Output))
            return SayLine(DayFailed, r.Output + ": not writing the day over " + *input +
                                          ", which it is read from");
    TShowDay day;
    if (!ReadDay(r, day)) return DayFailed;
    if (r.Title) day.Title = *r.Title;
    if (r.Date) day.Date = *r.Date;
    // The summary first, then the file: when the summary cannot be written, neither is the file.
    if (const int code = PrintOut(DaySummaryText(day, ScheduleDay(day)) + "\n"); code != DayOk)
        return code;
    // Reached only once the summary was printed.
    TDayIssue issue;
    if (!SaveDayFile(r.Output, day, issue)) return SayLine(DayFailed, IssueText(issue));
    return DayOk;
}

// The outcome's own members of the JSON report: the entries moved and, when the day cannot be
// met, its cause and its fix.
std::string OutcomeJson(const TShowDay& day, const TDayOptimiseResult& result) {
    // ordered_json keeps the keys in insertion order: moved, then cause and fix. The last two
    // appear only when there is a cause, and fix is null when no fix was found.
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["moved"] = result.Moved;
    if (!result.Cause.empty()) {
        nlohmann::ordered_json who = nlohmann::ordered_json::array();
        for (const TParticipantRef& p : result.Cause) {
            nlohmann::ordered_json one = nlohmann::ordered_json::object();
            one["kind"] = p.Role == TRole::Rider ? "rider" : "horse";
            one["bib"] = p.Num;
            one["name"] = std::string(day.Registry.NameOf(p.Role, p.Num));
            who.push_back(std::move(one));
        }
        o["cause"] = {{"participants", std::move(who)}, {"text", result.CauseText}};
        if (result.Fix)
            o["fix"] = {{"class", day.Classes[static_cast<std::size_t>(result.Fix->Class)].Name},
                        {"delay_minutes", result.Fix->DelayMinutes}};
        else
            o["fix"] = nullptr;
    }
    // Compact, on one line; invalid UTF-8 in a name is replaced instead of making dump throw.
    return o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int Optimize(const TDayRequest& r) {
    // The output is compared with the inputs only when --classes is given; a day file read alone
    // may be rewritten in place.
    if (!r.Output.empty())
        for (const std::string* input : {&r.File, r.Classes ? &*r.Classes : nullptr})
            if (input != nullptr && r.Classes && SameFile(*input, r.Output))
                return SayLine(DayFailed, r.Output + ": not writing the day over " + *input +
                                              ", which it is read from");
    TShowDay day;
    if (!ReadDay(r, day)) return DayFailed;
    for (const TRequest& request : r.Requests) {
        // Every request's rider must be in the registry; the other rider is checked only for apart
        // and together.
        if (day.Registry.Find(TRole::Rider, request.Rider) == nullptr ||
            ((request.Kind == TRequestKind::Apart || request.Kind == TRequestKind::Together) &&
             day.Registry.Find(TRole::Rider, request.Other) == nullptr))
            return SayLine(DayUsage, "--request names a rider who rides in no class of the day");
        day.Requests.push_back(request);
    }
    // The new draw comes before optimising, so the search starts from it.
    if (r.Draw) DrawDay(day, *r.Draw);
    const TDayOptimiseResult result = OptimiseDay(day, r.Optimise);
    // Scheduled after OptimiseDay, so the report shows the optimised day.
    const TDaySchedule s = ScheduleDay(day);
    std::string text;
    if (r.Json) {
        // The gap figures are given the search's lower bound, and the outcome's members are added
        // to the report.
        text = DayReportJson(day, s, DayGapFigures(s, result.LowerBound),
                             {OutcomeJson(day, result), {}});
    } else {
        text = CheckText(day, s) + DayOutcomeText(result, r.Optimise.KeepDraw) + "\n";
        if (!result.CauseText.empty()) text += result.CauseText + "\n";
        if (!result.FixText.empty()) text += result.FixText + "\n";
    }
    // The report first, then the file: when the report cannot be written, neither is the file.
    if (const int code = PrintOut(text); code != DayOk) return code;
    if (r.Output.empty()) return DayOk;
    TDayIssue issue;
    if (!SaveDayFile(r.Output, day, issue)) return SayLine(DayFailed, IssueText(issue));
    return DayOk;
}

// `day sheets` and `day html`: the request of the document is read before the day, so that wrong
// usage is told before any file is read.
int Sheets(const TDayRequest& r, const TCommandLine& line) {
    // The sheets options are read before the day, so usage errors appear before any file is
    // opened.
    TDaySheetsRequest sheets;
    if (std::string error; !ReadDaySheetsRequest(line, r.Sub, sheets, error))
        return SayLine(DayUsage, error);
    if (!sheets.Output.empty())
        for (const std::string* input : {&r.File, r.Classes ? &*r.Classes : nullptr})
            if (input != nullptr && SameFile(*input, sheets.Output))
                return SayLine(DayFailed, sheets.Output + ": not writing over " + *input +
                                              ", which the day is read from");
    TShowDay day;
    if (!ReadDay(r, day)) return DayFailed;
    const TDaySheetsResult result = RunDaySheets(sheets, day);
    if (result.Code != DayOk) return SayLine(result.Code, result.Error);
    // An empty result prints nothing and succeeds.
    return result.Out.empty() ? DayOk : PrintOut(result.Out);
}

} // namespace

int DayCommand(const TCommandLine& line, const std::vector<std::string>& args) {
    // Edit sub-commands skip ReadRequest entirely and check their own options.
    if (IsDayEditCommand(args[0])) return DayEditCommand(line, args);
    TDayRequest r;
    if (std::string error; !ReadRequest(line, args, r, error)) return SayLine(DayUsage, error);
    if (r.Sub == "sheets" || r.Sub == "html") return Sheets(r, line);
    if (r.Sub == "optimize") return Optimize(r);
    // Only check and import remain, since ReadRequest refused every other sub-command.
    return r.Sub == "check" ? Check(r) : Import(r);
}
