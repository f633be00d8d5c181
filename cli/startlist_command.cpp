/*
 * Reads the start-list command's options into a TStartListRequest and stops at the first bad one,
 * with a message naming the option and the form expected. The format comes first, from --format
 * and --json, which must agree. Then come the times, the interval and the gaps, with minutes and
 * starts exclusive per kind. Title, details, date, flags and breaks follow. CheckStartBreaks is a
 * later step that needs the order's passage count to reject breaks that do not fall between two
 * passages.
 */
#include "cli/startlist_command.h"

#include "engine/schedule/startlist_texts.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text).push_back('"');
    return quoted;
}

// The accepted --format names, matched exactly, so "CSV" is rejected.
constexpr std::array<std::pair<std::string_view, TStartListFormat>, 5> Formats{{
    {"text", TStartListFormat::Text},
    {"csv", TStartListFormat::Csv},
    {"html", TStartListFormat::Html},
    {"pdf", TStartListFormat::Pdf},
    {"json", TStartListFormat::Json},
}};

// With neither option given, format keeps its prior value, so the caller's default stands.
bool ReadFormat(const TCommandLine& line, TStartListFormat& format, std::string& error) {
    if (line.Has("format")) {
        const std::string& text = line.Value("format");
        const auto it = std::find_if(Formats.begin(), Formats.end(),
                                     [&](const auto& f) { return f.first == text; });
        if (it == Formats.end()) {
            error = "bad format " + Quoted(text) + ": text, csv, html, pdf or json expected";
            return false;
        }
        format = it->second;
    }
    if (line.Has("json")) {
        // Reached only after a valid --format, or with none. --json alone or with --format json
        // gives Json, while --format csv --json fails.
        if (line.Has("format") && format != TStartListFormat::Json) {
            error = "--json and --format " + line.Value("format") + " disagree";
            return false;
        }
        format = TStartListFormat::Json;
    }
    return true;
}

// One option read with its parser; a message naming the option and the form expected otherwise.
template <typename T, typename Parse>
bool ReadOne(const TCommandLine& line, std::string_view name, Parse parse, T& into,
             std::string_view expected, std::string& error) {
    // An absent option leaves into as it was and counts as success.
    if (!line.Has(name)) return true;
    const std::string& text = line.Value(name);
    if (parse(text, into)) return true;
    // For example: bad --interval "0:05": M:SS from 0:10 to 30:00 expected.
    error = "bad --" + std::string(name) + " " + Quoted(text) + ": " + std::string(expected) +
            " expected";
    return false;
}

} // namespace

bool ReadStartListOptions(const TCommandLine& line, TStartListRequest& request,
                          std::string& error) {
    TStartListSettings& s = request.Settings;
    if (!ReadFormat(line, request.Format, error)) return false;
    // The || chain stops at the first failure, so error names only that option. Both a gap and its
    // starts are parsed here, so a bad value is reported before their conflict.
    if (!ReadOne(line, "start", ParseClockTime, s.FirstStart, "a time HH:MM or HH:MM:SS", error) ||
        !ReadOne(line, "interval", ParseStartInterval, s.Interval, "M:SS from 0:10 to 30:00",
                 error) ||
        !ReadOne(line, "rider-gap", ParseGapMinutes, s.RiderGapMinutes,
                 "whole minutes from 0 to 1440", error) ||
        !ReadOne(line, "horse-gap", ParseGapMinutes, s.HorseGapMinutes,
                 "whole minutes from 0 to 1440", error) ||
        !ReadOne(line, "rider-starts", ParseGapStarts, s.RiderGapStarts,
                 "a whole number of starts from 0 to 255", error) ||
        !ReadOne(line, "horse-starts", ParseGapStarts, s.HorseGapStarts,
                 "a whole number of starts from 0 to 255", error))
        return false;
    // For each kind, the unit switches to starts only when --kind-starts is given; otherwise it is
    // left as it was.
    for (const auto& [kind, unit] :
         {std::pair{"rider", &s.RiderGapUnit}, std::pair{"horse", &s.HorseGapUnit}}) {
        const std::string minutes = std::string(kind) + "-gap";
        const std::string starts = std::string(kind) + "-starts";
        if (line.Has(minutes) && line.Has(starts)) {
            error = "--" + minutes + " and --" + starts + " exclude each other";
            return false;
        }
        if (line.Has(starts)) *unit = TGapUnit::Starts;
    }
    if (line.Has("title")) s.Title = line.Value("title");
    if (line.Has("details")) s.Details = line.Value("details");
    if (line.Has("date")) {
        TShowDate d;
        // The date goes into a local and is stored only when it parses, so a failure leaves
        // request.Date untouched.
        if (!ParseShowDate(line.Value("date"), d.Year, d.Month, d.Day)) {
            error = "bad --date " + Quoted(line.Value("date")) + ": a day YYYY-MM-DD expected";
            return false;
        }
        request.Date = d;
    }
    // Both flags are always assigned, so a missing option sets false.
    request.Posted = line.Has("public");
    request.ByRider = line.Has("by-rider");
    if (line.Has("break"))
        for (const std::string& text : line.All("break")) {
            TStartBreak b;
            if (!ParseStartBreak(text, b)) {
                error = "bad --break " + Quoted(text) +
                        ": K:MIN expected, a pause of 1 to 1440 minutes after line K";
                return false;
            }
            // Again for the same line, the later one replaces it, as in the window.
            PutStartBreak(s.Breaks, b);
        }
    return true;
}

bool CheckStartBreaks(const TStartListSettings& settings, int32_t nbPass, std::string& error) {
    for (const TStartBreak& b : settings.Breaks) {
        // A break must follow a line below nbPass. With 10 passages, K up to 9 passes and K = 10
        // fails. Only the first offending break is reported.
        if (b.AfterLine < nbPass) continue;
        error = "--break " + StartBreakText(b) + ": a break goes after a line from 1 to " +
                std::to_string(nbPass - 1) + ", between two passages of the order";
        // With fewer than two passages the range would read "1 to 0" or "1 to -1", so a plainer
        // message replaces it.
        if (nbPass < 2) error = "--break " + StartBreakText(b) + ": the order has no two passages";
        return false;
    }
    return true;
}
