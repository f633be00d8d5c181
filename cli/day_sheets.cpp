/*
 * Turns the options of `day sheets` and `day html` into a request, then produces the one document
 * it names. RunDaySheets schedules the day once and works out its date once, then picks a path.
 * The HTML folder is written whole. A class's start list goes out in the chosen format. The
 * programme and the rider or horse sheets are built here as ordered JSON, or go through a grouped
 * table for the other formats. The result is either text for standard output or a file written by
 * SaveDocument, with exit codes 0, 1 and 2.
 */
#include "cli/day_sheets.h"

#include "cli/arguments.h"
#include "cli/report.h"
#include "engine/schedule/day_schedule.h"
#include "engine/schedule/day_sheets.h"
#include "engine/schedule/startlist_texts.h"
#include "startlist/day_documents.h"
#include "startlist/startlist_csv.h"
#include "startlist/startlist_file.h"
#include "startlist/startlist_html.h"
#include "startlist/startlist_json.h"
#include "startlist/startlist_pdf.h"
#include "startlist/startlist_table.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <utility>

namespace {

// The same three exit codes as the tool's main program: done, a file that cannot be written, wrong
// usage.
constexpr int SheetsOk = 0;
constexpr int SheetsFailed = 1;
constexpr int SheetsUsage = 2;

// The options that name the document, with the document each names.
constexpr std::array<std::pair<std::string_view, TDayDocument>, 4> DocumentOptions{{
    {"programme", TDayDocument::Programme},
    {"class", TDayDocument::Class},
    {"by-rider", TDayDocument::Riders},
    {"by-horse", TDayDocument::Horses},
}};

// The names --format accepts. Any other value is rejected with a message listing these five.
constexpr std::array<std::pair<std::string_view, TStartListFormat>, 5> SheetFormats{{
    {"text", TStartListFormat::Text},
    {"csv", TStartListFormat::Csv},
    {"html", TStartListFormat::Html},
    {"pdf", TStartListFormat::Pdf},
    {"json", TStartListFormat::Json},
}};

// Adds quotes around the text without escaping any quote inside it.
std::string Quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The show's day written out ("dimanche 18 mai 2025", with the posted version after it), and as
// "YYYY-MM-DD"; the date's parts empty when the day has no date.
struct TDayDate {
    // Always filled, from DayDocumentDate, even when the date does not parse.
    std::string Text;
    // The day's Date text as stored, kept only when it parses; empty otherwise.
    std::string Iso;
};

// When ParseShowDate fails, DayDocumentDate receives an empty date text and Iso stays empty, so
// the JSON "date" member becomes "".
TDayDate DateOf(const TShowDay& day) {
    int32_t y = 0;
    int32_t m = 0;
    int32_t d = 0;
    // A posted day's documents say their version beside the date.
    if (!ParseShowDate(day.Date, y, m, d)) return {DayDocumentDate(day, ""), {}};
    return {DayDocumentDate(day, StartListDateText(QDate(y, m, d)).toStdString()), day.Date};
}

// --- JSON, in the order of the day's report (day check --json).
using TSheetJson = nlohmann::ordered_json;

// A two-element array, bib then name, e.g. [12, "name"].
TSheetJson Person(int32_t bib, std::string_view name) {
    return TSheetJson::array({bib, std::string(name)});
}

// A negative time becomes JSON null instead of a clock text.
TSheetJson TimeOrNull(int32_t seconds) {
    return seconds < 0 ? TSheetJson() : TSheetJson(ClockText(seconds));
}

// Same settings as the day report: one line, UTF-8 kept, bad bytes replaced, then a line end.
std::string Dump(const TSheetJson& o) {
    return o.dump(-1, ' ', false, TSheetJson::error_handler_t::replace) + "\n";
}

// Arenas come in the order DayProgramme gives them. Each class lists its breaks with the start
// they follow, their minutes, and the clock times of pause and resumption.
std::string ProgrammeJson(const TShowDay& day, const TDaySchedule& s, const TDayDate& date) {
    TSheetJson arenas = TSheetJson::array();
    for (const TArenaProgramme& arena : DayProgramme(day, s)) {
        TSheetJson classes = TSheetJson::array();
        for (const TProgrammeClass& p : arena.Classes) {
            TSheetJson breaks = TSheetJson::array();
            for (const TProgrammeBreak& b : p.Breaks) {
                TSheetJson brk = TSheetJson::object();
                brk["after"] = b.AfterStart;
                brk["minutes"] = b.Minutes;
                brk["begin"] = ClockText(b.Begin);
                brk["resume"] = ClockText(b.Resume);
                breaks.push_back(std::move(brk));
            }
            TSheetJson c = TSheetJson::object();
            c["name"] = day.Classes[static_cast<std::size_t>(p.Class)].Name;
            c["starts"] = p.Starts;
            c["first_start"] = ClockText(p.FirstStart);
            c["last_start"] = TimeOrNull(p.LastStart);
            c["breaks"] = std::move(breaks);
            classes.push_back(std::move(c));
        }
        TSheetJson a = TSheetJson::object();
        a["name"] = arena.Name;
        a["classes"] = std::move(classes);
        arenas.push_back(std::move(a));
    }
    TSheetJson o = TSheetJson::object();
    o["title"] = day.Title;
    o["date"] = date.Iso;
    o["arenas"] = std::move(arenas);
    return Dump(o);
}

// Minutes as the documents write them, at most two decimals, as a JSON number; null for none.
TSheetJson GapJson(int32_t seconds) {
    // NoDayGap, meaning no previous start, becomes null. A multiple of 60 becomes whole minutes,
    // e.g. 1800 seconds gives 30. Other values are parsed from the two-decimal text and stay 0 if
    // it does not parse.
    if (seconds == NoDayGap) return {};
    if (seconds % SecondsPerMinute == 0) return seconds / SecondsPerMinute;
    const std::string text = GapMinutesText(seconds, '.');
    double minutes = 0;
    std::from_chars(text.data(), text.data() + text.size(), minutes);
    return minutes;
}

std::string SheetsJson(const TShowDay& day, const TDaySchedule& s, TRole role,
                       const TDayDate& date) {
    // The role picks the sheet's owner. The partner shown on each start is the other role: a
    // rider's sheet names horses, a horse's sheet names riders.
    const bool riders = role == TRole::Rider;
    const TRole partner = riders ? TRole::Horse : TRole::Rider;
    TSheetJson sheets = TSheetJson::array();
    for (const TDaySheet& sheet : DaySheets(day, s, role)) {
        TSheetJson starts = TSheetJson::array();
        for (const int32_t i : sheet.Starts) {
            const TDayStart& st = s.Starts[static_cast<std::size_t>(i)];
            const TDayClass& cls = day.Classes[static_cast<std::size_t>(st.Class)];
            const int32_t other = riders ? st.Horse : st.Rider;
            const TSheetGap gap = StartGap(st, role);
            TSheetJson start = TSheetJson::object();
            start["time"] = ClockText(st.Time);
            start["class"] = cls.Name;
            start["arena"] = cls.Arena;
            // Position counts from 0, and the printed line counts from 1.
            start["line"] = st.Position + 1;
            // The member is named after the partner, and its name is looked up in the partner's
            // series of bibs.
            start[riders ? "horse" : "rider"] = Person(other, day.Registry.NameOf(partner, other));
            start["gap_min"] = GapJson(gap.Seconds);
            start["short"] = gap.Short;
            starts.push_back(std::move(start));
        }
        TSheetJson entry = TSheetJson::object();
        entry[riders ? "rider" : "horse"] = Person(sheet.Num, day.Registry.NameOf(role, sheet.Num));
        entry["starts"] = std::move(starts);
        sheets.push_back(std::move(entry));
    }
    TSheetJson o = TSheetJson::object();
    o["title"] = day.Title;
    o["date"] = date.Iso;
    o[riders ? "riders" : "horses"] = std::move(sheets);
    return Dump(o);
}

// Today's start list's JSON with the class's name, its arena and the day's draw.
std::string ClassJson(const TShowDay& day, const TStartList& list, int32_t k,
                      const TDayDate& date) {
    // StartListJson's text is parsed back so the three members below can be added. Qt keeps a
    // QJsonObject's keys sorted, so they land in key order, not at the end. Text that fails to
    // parse gives an empty object.
    QJsonObject o =
        QJsonDocument::fromJson(QByteArray::fromStdString(StartListJson(list, date.Iso))).object();
    const TDayClass& cls = day.Classes[static_cast<std::size_t>(k)];
    o["class"] = QString::fromStdString(ValidUtf8(cls.Name));
    o["arena"] = QString::fromStdString(ValidUtf8(cls.Arena));
    // A DrawSeed of 0 is written as null, not as the number 0.
    o["draw_seed"] =
        day.DrawSeed == 0 ? QJsonValue() : QJsonValue(static_cast<qint64>(day.DrawSeed));
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

// A grouped document of the day in the form asked for (not JSON).
std::string GroupedDocument(const TDaySheetsRequest& r, const TShowDay& day, const TDaySchedule& s,
                            const TDocumentOptions& doc) {
    // CSV receives cells in data form and the other formats full cells. The decimal separator
    // comes from the system's settings.
    const TCellForm form = r.Format == TStartListFormat::Csv ? TCellForm::Data : TCellForm::Full;
    const char decimal = SystemSeparators().Decimal;
    const TGroupedTable table =
        r.Document == TDayDocument::Programme
            ? ProgrammeTable(day, s, doc, form)
            : DaySheetsTable(day, s,
                             r.Document == TDayDocument::Riders ? TRole::Rider : TRole::Horse, doc,
                             form, decimal);
    // JSON never reaches this switch from RunDaySheets, which builds it separately. Both JSON and
    // text fall through to the text table.
    switch (r.Format) {
    case TStartListFormat::Csv:
        return GroupedTableCsv(table, r.Sep);
    case TStartListFormat::Html:
        return GroupedTableHtml(table);
    case TStartListFormat::Pdf:
        return GroupedTablePdf(table);
    case TStartListFormat::Json:
    case TStartListFormat::Text:
        break;
    }
    return GroupedTableText(table);
}

std::string ClassDocument(const TDaySheetsRequest& r, const TShowDay& day, const TDaySchedule& s,
                          int32_t k, const TDayDate& date) {
    // The options start from the date text and the version asked for, then DayClassOptions adjusts
    // them for class k.
    const TStartList list = DayClassList(day, s, k);
    TDocumentOptions doc(date.Text,
                         r.Posted ? TStartListVersion::Posted : TStartListVersion::Stewards);
    doc = DayClassOptions(day, k, doc);
    switch (r.Format) {
    case TStartListFormat::Csv:
        return StartListCsv(list, r.Sep, SystemSeparators().Decimal);
    case TStartListFormat::Html:
        return StartListHtml(list, doc);
    case TStartListFormat::Pdf:
        return StartListPdf(list, doc);
    case TStartListFormat::Json:
        return ClassJson(day, list, k, date);
    case TStartListFormat::Text:
        break;
    }
    return StartListTable(list, doc);
}

// The day's classes, for a message: "Club 2", "Club 1", ... at most a few.
std::string ClassNames(const TShowDay& day) {
    // With 10 classes, the first 8 are quoted and followed by ", ...".
    constexpr std::size_t Shown = 8;
    std::string names;
    for (std::size_t k = 0; k < day.Classes.size() && k < Shown; ++k)
        names += (k > 0 ? ", " : "") + Quote(day.Classes[k].Name);
    if (day.Classes.size() > Shown) names += ", ...";
    return names;
}

} // namespace

// The checks run in a fixed order, and the first one that fails sets the message. An empty -o is
// rejected before anything else.
bool ReadDaySheetsRequest(const TCommandLine& line, std::string_view sub, TDaySheetsRequest& r,
                          std::string& error) {
    r.Output = line.Value("output");
    if (line.Has("output") && r.Output.empty()) {
        error = "-o: empty file name";
        return false;
    }
    // `day html` needs only a folder. Its other options are not read here.
    if (sub == "html") {
        r.Document = TDayDocument::Folder;
        r.Format = TStartListFormat::Html;
        if (r.Output.empty()) {
            error = "day html: -o FOLDER is needed";
            return false;
        }
        return true;
    }
    std::string_view chosen;
    // Each document option present is checked in table order. A second one names both options in
    // the message, so exactly one document ends up chosen.
    for (const auto& [name, document] : DocumentOptions) {
        if (!line.Has(name)) continue;
        if (!chosen.empty()) {
            error =
                "--" + std::string(chosen) + " and --" + std::string(name) + " exclude each other";
            return false;
        }
        chosen = name;
        r.Document = document;
    }
    if (chosen.empty()) {
        error = "day sheets: one of --programme, --class NAME, --by-rider or --by-horse is needed";
        return false;
    }
    // Empty unless --class is given. Since "class" is also in the table above, a --class sets the
    // Class document.
    r.ClassName = line.Value("class");
    if (line.Has("format")) {
        const std::string& text = line.Value("format");
        const auto it = std::find_if(SheetFormats.begin(), SheetFormats.end(),
                                     [&](const auto& f) { return f.first == text; });
        if (it == SheetFormats.end()) {
            error = "bad format " + Quote(text) + ": text, csv, html, pdf or json expected";
            return false;
        }
        r.Format = it->second;
    }
    // --json alone means JSON. It is rejected only when --format names some other format.
    if (line.Has("json")) {
        if (line.Has("format") && r.Format != TStartListFormat::Json) {
            error = "--json and --format " + line.Value("format") + " disagree";
            return false;
        }
        r.Format = TStartListFormat::Json;
    }
    if (line.Has("sep") && !ParseSeparatorName(line.Value("sep"), r.Sep)) {
        error = "bad separator " + Quote(line.Value("sep")) + ": ; tab , or : expected";
        return false;
    }
    // The board's version exists only for a single class's list.
    r.Posted = line.Has("public");
    if (r.Posted && r.Document != TDayDocument::Class) {
        error = "--public goes with --class";
        return false;
    }
    // PDF bytes are not sent to standard output.
    if (r.Format == TStartListFormat::Pdf && r.Output.empty()) {
        error = "day sheets: --format pdf needs -o FILE";
        return false;
    }
    return true;
}

// The schedule and the date are computed once and shared by every branch below.
TDaySheetsResult RunDaySheets(const TDaySheetsRequest& r, const TShowDay& day) {
    const TDaySchedule s = ScheduleDay(day);
    const TDayDate date = DateOf(day);
    if (r.Document == TDayDocument::Folder) {
        // The folder's documents receive only the date text as their options.
        const TFileResult written = WriteFolder(r.Output, DayHtmlFolder(day, s, {date.Text}));
        return {written.Ok ? SheetsOk : SheetsFailed, {}, written.Error};
    }
    std::string document;
    if (r.Document == TDayDocument::Class) {
        // A negative index means no class matched. The message lists up to eight class names to
        // choose from.
        const int32_t k = FindClass(day, r.ClassName);
        if (k < 0)
            return {SheetsUsage,
                    {},
                    "--class " + Quote(r.ClassName) + ": the day has no such class (" +
                        ClassNames(day) + ")"};
        document = ClassDocument(r, day, s, k, date);
    } else if (r.Format == TStartListFormat::Json) {
        document =
            r.Document == TDayDocument::Programme
                ? ProgrammeJson(day, s, date)
                : SheetsJson(day, s,
                             r.Document == TDayDocument::Riders ? TRole::Rider : TRole::Horse,
                             date);
    } else {
        document = GroupedDocument(r, day, s, {date.Text});
    }
    // With no -o, the document goes back in Out for the caller to print.
    if (r.Output.empty()) return {SheetsOk, std::move(document), {}};
    const TFileResult written = SaveDocument(r.Output, document);
    return {written.Ok ? SheetsOk : SheetsFailed, {}, written.Error};
}
