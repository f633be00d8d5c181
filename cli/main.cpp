// concours-cli: the running order's figures, optimisation, test sets and the Segment
// calculation, for scripts and batch work. Exit codes: 0 done, 1 failed, 2 wrong usage.
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/day_command.h"
#include "cli/report.h"
#include "cli/startlist_command.h"
#include "csv/runorder_file.h"
#include "engine/model/edits.h"
#include "engine/gaps/gap_search.h"
#include "engine/gaps/gap_texts.h"
#include "engine/model/generator.h"
#include "engine/neighbour/optimizer.h"
#include "engine/neighbour/search_order.h"
#include "engine/neighbour/segment.h"
#include "engine/neighbour/texts.h"
#include "startlist/startlist_csv.h"
#include "startlist/startlist_file.h"
#include "startlist/startlist_html.h"
#include "startlist/startlist_json.h"
#include "startlist/startlist_pdf.h"
#include "startlist/startlist_table.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Exit codes of the whole tool, returned by main: success, a failed read or write, wrong usage.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
// The optimiser leaves orders of 3 passages or fewer alone: no step chooses a line there.
constexpr int32_t MinOptimizedPassages = 4;

// Printed as it is by --help once the command line parses, before any command is checked. The
// options and commands it names have to be kept in step with Options and Syntax by hand.
const char* const Help =
    "Usage: concours-cli [options] command [args...]\n"
    "Running orders of an equestrian competition: the same rider or horse should not come back\n"
    "too soon.\n"
    "\n"
    "Commands:\n"
    "  stats    FILE [--sep SEP] [--depth N] [--pin LINE]... [--json]\n"
    "           Loads FILE and prints its cost figures.\n"
    "  optimize FILE [--sep SEP] [--depth N] [--pin LINE]... [-o OUT] [--json]\n"
    "               [--deep [--seconds S] [--seed N] [--threads N]]\n"
    "  optimize FILE --gaps [--start HH:MM[:SS]] [--interval M:SS] [--break K:MIN]...\n"
    "               [--rider-gap MIN | --rider-starts N] [--horse-gap MIN | --horse-starts N]\n"
    "               [--seconds S] [--seed N] [--threads N] [--pin LINE]... [-o OUT] [--json]\n"
    "           Loads FILE, optimises the order, prints the figures, then writes OUT when\n"
    "           given. --deep searches further after the optimiser, for S seconds (default 2).\n"
    "           --gaps optimises the start list's gaps instead: fewest short gaps, then fewest\n"
    "           minutes missing, then the neighbourhood cost; with the start list's settings.\n"
    "           --deep and --gaps exclude each other.\n"
    "           A pinned line keeps its passage where it is.\n"
    "  startlist FILE [--sep SEP] [--start HH:MM[:SS]] [--interval M:SS] [--break K:MIN]...\n"
    "               [--title TEXT] [--details TEXT] [--date YYYY-MM-DD]\n"
    "               [--rider-gap MIN | --rider-starts N] [--horse-gap MIN | --horse-starts N]\n"
    "               [--public] [--by-rider]\n"
    "               [--format text|csv|html|pdf|json] [--json] [-o OUT]\n"
    "           Prints the start list of FILE's order (a time for every passage, breaks,\n"
    "           each rider's and horse's minutes between two starts), or writes it to OUT;\n"
    "           pdf needs -o. Defaults: 08:00, 1:45, thresholds 10 and 30 minutes, today.\n"
    "           The stewards' version unless --public; --by-rider: each rider's timetable.\n"
    "  generate [N] [--seed S] [--sep SEP] [-o OUT]\n"
    "           Writes a random order of N passages (1 to 256, default 48) to OUT or stdout.\n"
    "  segment  X Y\n"
    "           Prints the Segment calculation of X and Y (0 to 255).\n"
    "  day check DAY [--rider-gap MIN] [--horse-gap MIN] [--arena-change MIN] [--json]\n"
    "  day check ENTRIES --classes CLASSES [--rider-gap MIN] [--horse-gap MIN]\n"
    "               [--arena-change MIN] [--json]\n"
    "           Prints the show day's summary and each conflict across its classes (a rider\n"
    "           or a horse starting again too soon, a limit of starts exceeded). DAY is a day\n"
    "           file; ENTRIES and CLASSES the CSVs of the entries and of the classes. The\n"
    "           minimums given replace the day's. Conflicts are no failure: exit code 0.\n"
    "  day import ENTRIES --classes CLASSES [--rider-gap MIN] [--horse-gap MIN]\n"
    "               [--arena-change MIN] [--title TEXT] [--date YYYY-MM-DD] -o DAY\n"
    "           Reads the entries and the classes and writes them as the day file DAY.\n"
    "  day sheets DAY (--programme | --class NAME | --by-rider | --by-horse)\n"
    "               [--format text|csv|html|pdf|json] [--json] [--public] [--sep SEP]\n"
    "               [-o OUT] [--classes CLASSES] [--rider-gap MIN] [--horse-gap MIN]\n"
    "               [--arena-change MIN]\n"
    "           Prints a document of the show day, or writes it to OUT (pdf needs -o): the\n"
    "           programme of each arena, a class's start list (--public: the version for the\n"
    "           board), or every rider's or horse's starts of the day, each with the gap\n"
    "           since the previous one.\n"
    "  day optimize DAY [--keep-draw] [--draw SEED] [--request REQUEST]... [--seconds S]\n"
    "               [--seed N] [--threads N] [--json] [-o DAY] [--classes CLASSES]\n"
    "               [--rider-gap MIN] [--horse-gap MIN] [--arena-change MIN]\n"
    "           Orders every class so that no rider or horse starts again too soon anywhere\n"
    "           in the day, or proves it cannot be done, names the cause and the delay of one\n"
    "           class that would fix it. --draw draws the classes from SEED first; --keep-draw\n"
    "           moves as few entries from the draw as it can. REQUEST: not-before:RIDER:HH:MM,\n"
    "           not-after:RIDER:HH:MM, apart:RIDER:OTHER:MIN or together:RIDER:OTHER:MIN.\n"
    "  day html DAY -o FOLDER [--classes CLASSES] [--rider-gap MIN] [--horse-gap MIN]\n"
    "               [--arena-change MIN]\n"
    "           Writes the day's web pages into FOLDER, new or empty: index.html (the\n"
    "           programme), a page per class, the riders' and the horses' pages, and once\n"
    "           the day is posted the page of what changed since (changements.html).\n"
    "  day publish DAY [--now HH:MM] [--json]\n"
    "           Records the day as posted: version 1, 2, ... at the clock's time (or --now).\n"
    "           Every document of the day then says its version.\n"
    "  day withdraw DAY --class NAME --rider BIB --horse BIB [--close-up] [--json]\n"
    "           Withdraws a start. Once the day is posted it keeps its slot as Forfait and\n"
    "           every later time holds; --close-up (the default before) moves the later\n"
    "           starts of its class up.\n"
    "  day add DAY --class NAME --rider BIB [--rider-name TEXT] --horse BIB\n"
    "               [--horse-name TEXT] [--json]\n"
    "           Enters a late start where it adds no short gap and moves the fewest starts:\n"
    "           a withdrawn start's slot, the end of the class, else the fewest moved; when\n"
    "           every place adds one, the least bad, naming the gap. A new bib needs a name.\n"
    "  day delay DAY --arena NAME --minutes M --from HH:MM [--json]\n"
    "           Every start of the arena at or after HH:MM moves M minutes later.\n"
    "  day replan DAY [--now HH:MM] [--seconds S] [--seed N] [--threads N] [--json]\n"
    "           Removes the short gaps the changes brought with the fewest moves from the\n"
    "           posted orders; starts before now (default: the clock on the show's day) and\n"
    "           withdrawn starts stay where they are.\n"
    "  day changes DAY [--json]\n"
    "           Lists what changed since the last posting: starts moved, withdrawn, added.\n"
    "           publish, withdraw, add, delay and replan write DAY in place.\n"
    "\n"
    "At most 256 passages are read from FILE. Lines that are no passage, text after a Ctrl-Z\n"
    "and passages after the 256th are not read: a warning says so, and optimize refuses to\n"
    "write OUT over FILE itself. A FILE with lines but no passage is an error.\n"
    "Exit codes: 0 done, 1 failed (a file that cannot be read or written), 2 wrong usage.\n"
    "\n"
    "Options (each at most once, but --pin and --break):\n"
    "  -h, --help          Displays this help.\n"
    "  --sep <SEP>         Field separator: ; (default), tab, , or :.\n"
    "  --depth <N>         Neighbourhood depth, 1 to 48 (default 4).\n"
    "  --json              Print one JSON object instead of the figures.\n"
    "  -o, --output <OUT>  Write the order to OUT.\n"
    "  --seed <S>          Seed of the random generator (default: the clock).\n"
    "  --deep              After the optimiser, search further for a better order.\n"
    "  --seconds <S>       Time of the deep search in seconds (default 2).\n"
    "  --threads <N>       Searches side by side, 1 to 256 (default: one per core).\n"
    "  --gaps              Optimise the start list's gaps (short gaps, minutes missing).\n"
    "  --pin <LINE>        Keep the passage of LINE (from 1) at its place.\n"
    "  --start <TIME>      First start time, HH:MM or HH:MM:SS (default 08:00).\n"
    "  --interval <M:SS>   Time per start, 0:10 to 30:00 (default 1:45).\n"
    "  --break <K:MIN>     A pause of MIN minutes after line K (again for K: replaces it).\n"
    "  --title <TEXT>      Title of the start list.\n"
    "  --details <TEXT>    A second line under the title (arena, class, height, judge).\n"
    "  --date <DAY>        The show's day, YYYY-MM-DD (default: today).\n"
    "  --public            The version for the board: no gaps, no summary.\n"
    "  --by-rider          Each rider's timetable, riders in alphabetical order.\n"
    "  --rider-gap <MIN>   Flag a rider starting again within MIN minutes (default 10).\n"
    "  --horse-gap <MIN>   Flag a horse starting again within MIN minutes (default 30).\n"
    "  --rider-starts <N>  Instead: flag a rider with fewer than N other passages since its\n"
    "                      previous start (breaks change no count).\n"
    "  --horse-starts <N>  The same for a horse.\n"
    "  --format <FORMAT>   text (default), csv, html, pdf or json.\n"
    "  --classes <FILE>    The classes of the day: Épreuve;Piste;Début;Intervalle;Pauses.\n"
    "  --arena-change <MIN>\n"
    "                      A rider's minimum between two arenas (default: --rider-gap).\n"
    "  --programme         The day's programme: each arena's classes, their starts, breaks.\n"
    "  --class <NAME>      The start list of the class NAME of the day.\n"
    "  --by-horse          Each horse's starts of the day, horses in alphabetical order.\n"
    "  --rider <BIB>       The rider of the start (day withdraw, day add).\n"
    "  --horse <BIB>       The horse of the start.\n"
    "  --rider-name <TEXT> The name of a rider new to the day.\n"
    "  --horse-name <TEXT> The name of a horse new to the day.\n"
    "  --close-up          The class closes up after a withdrawal.\n"
    "  --arena <NAME>      The arena running late.\n"
    "  --minutes <M>       The delay, 1 to 1440 minutes.\n"
    "  --from <HH:MM>      The delay applies to the starts from then on.\n"
    "  --now <HH:MM>       The time now: of a posting, or before which starts have run.\n";

// Every option of every command; which command takes which is in Syntax.
constexpr std::array<TOptionSpec, 41> Options{{
    {"help", 'h', false, false},      {"sep", 0, true, false},
    {"depth", 0, true, false},        {"json", 0, false, false},
    {"output", 'o', true, false},     {"seed", 0, true, false},
    {"deep", 0, false, false},        {"seconds", 0, true, false},
    {"pin", 0, true, true},           {"start", 0, true, false},
    {"interval", 0, true, false},     {"break", 0, true, true},
    {"title", 0, true, false},        {"rider-gap", 0, true, false},
    {"horse-gap", 0, true, false},    {"format", 0, true, false},
    {"gaps", 0, false, false},        {"threads", 0, true, false},
    {"rider-starts", 0, true, false}, {"horse-starts", 0, true, false},
    {"details", 0, true, false},      {"date", 0, true, false},
    {"public", 0, false, false},      {"by-rider", 0, false, false},
    {"classes", 0, true, false},      {"arena-change", 0, true, false},
    {"programme", 0, false, false},   {"class", 0, true, false},
    {"by-horse", 0, false, false},    {"keep-draw", 0, false, false},
    {"draw", 0, true, false},         {"request", 0, true, true},
    {"rider", 0, true, false},        {"horse", 0, true, false},
    {"rider-name", 0, true, false},   {"horse-name", 0, true, false},
    {"close-up", 0, false, false},    {"arena", 0, true, false},
    {"minutes", 0, true, false},      {"from", 0, true, false},
    {"now", 0, true, false},
}};

// One line on standard error, the bytes of file names as they are.
int Fail(int code, std::string_view message) {
    // Returns the code it is given, so callers can write `return Fail(code, message)` in one step.
    // The message is written by a single fwrite, with no format string applied to it.
    std::string line = "concours-cli: ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    return code;
}

void Warn(std::string_view message) {
    // Reuses Fail for the prefix and line end. The ExitOk it returns is dropped, so a warning
    // never changes the exit code.
    Fail(ExitOk, "warning: " + std::string(message));
}

// Adds quotes around the text without escaping any quote inside it.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Writes to standard output; a full disk or a closed pipe is a failed operation.
int Print(const std::string& text) {
    // The flush makes a write error show up now rather than at exit. errno then names it, e.g.
    // EPIPE once a reader has gone, since SIGPIPE is ignored in main.
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fail(ExitFailed, "standard output: " + std::generic_category().message(errno));
    return ExitOk;
}

// The parsed command line. CheckSyntax fills Name and Args, and ReadValues fills the rest. Every
// field keeps its default when its option is absent.
struct TCommand {
    std::string Name;
    std::vector<std::string> Args;
    char Sep = DefaultSep;
    int32_t Deep = DefaultDeep;
    bool Json = false;
    std::string Output; // empty: none
    int32_t Count = DefaultGenerateCount;
    // Replaced in ReadValues by the clock, then by --seed when given.
    uint32_t Seed = 0;
    bool Search = false; // --deep
    bool Gaps = false;   // --gaps
    double Seconds = DefaultSearchSeconds;
    int32_t Threads = 0;       // 0: one per core
    // Lines as typed, counting from 1. LoadFile subtracts 1 and checks them against the order it
    // has just read.
    std::vector<int32_t> Pins; // 1-based lines
    TStartListRequest StartList;
};

// "FILE: no passage read with --sep X: what was skipped; the separator that reads the most".
std::string NoPassageText(const std::string& file, const TReadStats& stats, char sep) {
    // Built in two parts: what the read left, then the separator that would have read the most
    // passages.
    std::string text = file + ": no passage read with --sep " + Quoted(SeparatorOption(sep)) +
                       ": " + LeftText(stats) + "; ";
    int32_t passages = 0;
    // BetterSeparator returns 0 when no separator reads any passage, and otherwise sets passages
    // to the count that separator reads.
    const char better = stats.BetterSeparator(sep, passages);
    if (better == 0) return text + "no separator reads any passage";
    // e.g. a count of 1 gives "reads 1 passage", a count of 12 gives "reads 12 passages".
    return text + "--sep " + Quoted(SeparatorOption(better)) + " reads " +
           std::to_string(passages) + (passages == 1 ? " passage" : " passages");
}

// Loads FILE into c and records the read in run. It fails with code 1 for an unreadable file, for
// a file with lines but no passage, or for writing OUT over FILE after something was left unread.
// It fails with code 2 for a pin outside the order.
int LoadFile(const TCommand& cmd, TCompetition& c, TRunReport& run) {
    // The separator and the depth come first, as in the window: CostRef is the loaded total at that
    // depth.
    c.Sep = cmd.Sep;
    c.SetDeep(cmd.Deep);
    const std::string& file = cmd.Args.front();
    TReadStats stats;
    // The stats count what the read skipped: lines that are no passage, text after a Ctrl-Z,
    // passages after the 256th.
    const TFileResult r = LoadRunOrder(file, c, &stats);
    if (!r.Ok) return Fail(ExitFailed, r.Error);
    run.Read = stats;
    // Both checks below apply only when something was left unread. A complete read may be written
    // back over its own file.
    if (stats.LeftSomething()) {
        // A file with lines of which none is a passage: most likely the wrong separator.
        if (c.NbPass == 0) return Fail(ExitFailed, NoPassageText(file, stats, c.Sep));
        // Writing the order back over the file it came from would lose what was not read.
        if (!cmd.Output.empty() && SameFile(file, cmd.Output))
            return Fail(ExitFailed, file + ": " + LeftText(stats) +
                                        "; not writing the order over the file it was read from");
    }
    // Pins name lines of the file just read, so they are checked against it.
    for (const int32_t line : cmd.Pins)
        if (!SetPinned(c, line - 1, true))
            return Fail(ExitUsage, "--pin " + std::to_string(line) + ": the order has lines 1 to " +
                                       std::to_string(c.NbPass));
    TCliHost(c).ShowResults();
    return ExitOk;
}

// Once the command line is known to be right: what the read of FILE left behind, in one line.
void WarnWhatWasLeft(const TCommand& cmd, const TRunReport& run) {
    // Called only after every later usage check has passed, so a run that stops on wrong usage
    // prints no warning first.
    if (run.Read.LeftSomething()) Warn(cmd.Args.front() + ": " + LeftText(run.Read));
}

// The text form is the phase lines, then the figures with the system's separators, then the gaps
// line when a gaps run filled it.
int Report(const TCompetition& c, const TRunReport& run, bool json) {
    if (json) return Print(JsonReport(c, run));
    std::string text = PhaseLines(run.Phase) + FiguresText(c, SystemSeparators());
    if (run.Gaps) text += run.Gaps->Line + "\n";
    return Print(text);
}

// The report first, then OUT: when the report cannot be written, OUT is not written either.
int ReportAndWrite(const TCommand& cmd, const TCompetition& c, const TRunReport& run) {
    // A failed report returns at once, so OUT is left untouched.
    if (const int code = Report(c, run, cmd.Json); code != ExitOk) return code;
    if (cmd.Output.empty()) return ExitOk;
    const TFileResult r = SaveRunOrder(cmd.Output, c);
    return r.Ok ? ExitOk : Fail(ExitFailed, r.Error);
}

// `stats` loads the file, warns about what was left unread, and reports, without changing the
// order.
int Stats(const TCommand& cmd) {
    auto c = std::make_unique<TCompetition>();
    TRunReport run;
    if (const int code = LoadFile(cmd, *c, run); code != ExitOk) return code;
    WarnWhatWasLeft(cmd, run);
    return Report(*c, run, cmd.Json);
}

// The gaps of the start list as the goal: the search, its outcome and its figures.
int GapsRun(const TCommand& cmd, TCompetition& c, TRunReport& run) {
    const TStartListSettings& settings = cmd.StartList.Settings;
    if (std::string error; !CheckStartBreaks(settings, c.NbPass, error))
        return Fail(ExitUsage, error);
    TGapSearchOptions options;
    options.Seconds = cmd.Seconds;
    options.Seed = cmd.Seed;
    options.Threads = cmd.Threads;
    // The search runs on c itself.
    const TGapSearchResult result = SearchGaps(c, settings, options);
    // The start list is built after the search, so the counts of riders and horses below their
    // thresholds describe the order the search leaves in c.
    const TStartList list = BuildStartList(c, settings);
    run.Phase = GapOutcomeText(result);
    // Orders of 3 passages or fewer have no highest-cost passage reported.
    if (c.NbPass >= MinOptimizedPassages) run.Highest = HighestCostPassage(c);
    // Short gaps and minutes missing of the best order found, the bound and whether it was
    // reached, the counts below threshold, and the one-line text made from them with the system's
    // decimal separator.
    run.Gaps = TGapsReport{
        result.Best.Short,
        result.Best.MissingSeconds,
        result.LowerBound,
        result.Proven,
        list.RidersBelow,
        list.HorsesBelow,
        GapFiguresText(result, list.RidersBelow, list.HorsesBelow, SystemSeparators().Decimal)};
    return ExitOk;
}

// Picks one of three mutually exclusive runs: the gap search (--gaps), the deep search (--deep),
// or the plain optimiser. All three end in the same report and optional write.
int OptimizeFile(const TCommand& cmd) {
    auto c = std::make_unique<TCompetition>();
    TRunReport run;
    if (const int code = LoadFile(cmd, *c, run); code != ExitOk) return code;
    WarnWhatWasLeft(cmd, run);
    if (cmd.Gaps) {
        if (const int code = GapsRun(cmd, *c, run); code != ExitOk) return code;
    } else if (cmd.Search) {
        TSearchOptions options;
        options.Seconds = cmd.Seconds;
        options.Seed = cmd.Seed;
        options.Threads = cmd.Threads;
        const TSearchResult result = SearchOrder(*c, options);
        // The last argument tells the summary whether any line was pinned.
        run.Phase = SearchSummaryText(result, SystemSeparators(), !cmd.Pins.empty());
        // What the phase text says: proven by the bound or by weighing every order.
        run.ProvenOptimal = result.ProvenOptimal;
        if (c->NbPass >= MinOptimizedPassages) run.Highest = HighestCostPassage(*c);
    } else {
        TCliHost host(*c);
        const TOptimizeResult result = Optimize(*c, host, false);
        run.Phase = host.Phase;
        // The highest passage is taken only when the optimiser actually ran.
        if (result.Ran) run.Highest = result.Highest;
        run.Swaps = host.Swaps;
    }
    return ReportAndWrite(cmd, *c, run);
}

int GenerateOrder(const TCommand& cmd) {
    auto c = std::make_unique<TCompetition>();
    c->Sep = cmd.Sep;
    // The engine is seeded with the 32-bit seed, so the same --seed always gives the generator the
    // same random sequence.
    std::mt19937 rng(cmd.Seed);
    Generate(*c, cmd.Count, rng);
    // Without -o the order is printed in FILE format with the chosen separator.
    if (cmd.Output.empty()) return Print(FormatRunOrder(*c));
    const TFileResult r = SaveRunOrder(cmd.Output, *c);
    return r.Ok ? ExitOk : Fail(ExitFailed, r.Error);
}

// The show's day: --date, or today.
QDate ShowDate(const TStartListRequest& request) {
    // Without --date the show's day is today by the local clock, read at the time of the call.
    if (!request.Date) return QDate::currentDate();
    return {request.Date->Year, request.Date->Month, request.Date->Day};
}

// The document of a start list, or of each rider's timetable, in the form asked for.
std::string StartListDocument(const TStartList& list, const TCommand& cmd) {
    // The date text goes into the document options, and the ISO form "YYYY-MM-DD" is passed to the
    // JSON writers.
    const TStartListRequest& r = cmd.StartList;
    const QDate day = ShowDate(r);
    TDocumentOptions doc;
    doc.Date = StartListDateText(day).toStdString();
    doc.Version = r.Posted ? TStartListVersion::Posted : TStartListVersion::Stewards;
    const std::string isoDay = day.toString(Qt::ISODate).toStdString();
    switch (r.Format) {
    case TStartListFormat::Csv:
        return r.ByRider ? RiderTimesCsv(list, cmd.Sep)
                         : StartListCsv(list, cmd.Sep, SystemSeparators().Decimal);
    case TStartListFormat::Html:
        return r.ByRider ? RiderTimesHtml(list, doc) : StartListHtml(list, doc);
    case TStartListFormat::Pdf:
        return r.ByRider ? RiderTimesPdf(list, doc) : StartListPdf(list, doc);
    case TStartListFormat::Json:
        return r.ByRider ? RiderTimesJson(list, isoDay) : StartListJson(list, isoDay);
    case TStartListFormat::Text:
        break;
    }
    return r.ByRider ? RiderTimesTable(list, doc) : StartListTable(list, doc);
}

// The same-file check runs before loading, so it holds even when the read leaves nothing out.
int StartListFile(const TCommand& cmd) {
    // A start list written over its own running order would lose the order.
    if (!cmd.Output.empty() && SameFile(cmd.Args.front(), cmd.Output))
        return Fail(ExitFailed, cmd.Output + ": not writing a start list over the order it is "
                                             "made from");
    auto c = std::make_unique<TCompetition>();
    TRunReport run;
    if (const int code = LoadFile(cmd, *c, run); code != ExitOk) return code;
    // The breaks are checked before the warning, so wrong usage stops without one.
    if (std::string error; !CheckStartBreaks(cmd.StartList.Settings, c->NbPass, error))
        return Fail(ExitUsage, error);
    WarnWhatWasLeft(cmd, run);
    // The start list is built from the order as loaded; startlist never optimises it.
    const std::string document = StartListDocument(BuildStartList(*c, cmd.StartList.Settings), cmd);
    if (cmd.Output.empty()) return Print(document);
    const TFileResult r = SaveDocument(cmd.Output, document);
    return r.Ok ? ExitOk : Fail(ExitFailed, r.Error);
}

int Segment(const TCommand& cmd) {
    int32_t x = 0;
    int32_t y = 0;
    // Syntax guarantees exactly two arguments. X is checked before Y, and the first one that fails
    // is the one named.
    for (const auto& [text, value] : {std::pair{&cmd.Args[0], &x}, std::pair{&cmd.Args[1], &y}})
        if (!ParseSegmentInput(*text, *value))
            return Fail(ExitUsage,
                        "segment: " + Quoted(*text) + " is not a whole number from 0 to 255");
    SegmentFit(x, y);
    return Print(std::to_string(x) + " " + std::to_string(y) + "\n");
}

// Each command's range of positional arguments and the long option names it accepts. std::less<>
// lets string_view keys look up the set without building a std::string.
struct TSyntax {
    std::size_t MinArgs, MaxArgs;
    std::set<std::string, std::less<>> Options; // long names
};

// "help" appears in no set because main handles it before CheckSyntax. "day" takes its subcommand
// and DAY as its two arguments and accepts the union of every subcommand's options; DayCommand
// receives the raw line.
const std::map<std::string, TSyntax, std::less<>> Syntax{
    {"stats", {1, 1, {"sep", "depth", "json", "pin"}}},
    {"optimize",
     {1,
      1,
      {"sep", "depth", "json", "output", "deep", "seconds", "seed", "pin", "threads", "gaps",
       "start", "interval", "break", "rider-gap", "horse-gap", "rider-starts", "horse-starts"}}},
    {"startlist",
     {1,
      1,
      {"sep", "start", "interval", "break", "title", "details", "date", "rider-gap", "horse-gap",
       "rider-starts", "horse-starts", "public", "by-rider", "format", "json", "output"}}},
    {"generate", {0, 1, {"sep", "seed", "output"}}},
    {"segment", {2, 2, {}}},
    {"day",
     {2,
      2,
      {"classes", "rider-gap", "horse-gap", "arena-change", "json", "output", "title", "date",
       "programme", "class", "by-rider", "by-horse", "format", "public", "sep", "keep-draw",
       "draw", "seconds", "seed", "threads", "request", "rider", "horse", "rider-name",
       "horse-name", "close-up", "arena", "minutes", "from", "now"}}},
};

// The command, its arguments and the options it allows; ExitUsage after a message otherwise.
int CheckSyntax(const TCommandLine& line, TCommand& cmd) {
    // Order of checks: a command is present, it is known, every option given is one it takes, then
    // the count of its arguments.
    if (line.Arguments.empty()) return Fail(ExitUsage, "missing command (see --help)");
    cmd.Name = line.Arguments.front();
    cmd.Args.assign(line.Arguments.begin() + 1, line.Arguments.end());
    const auto known = Syntax.find(cmd.Name);
    if (known == Syntax.end())
        return Fail(ExitUsage, "unknown command " + Quoted(cmd.Name) + " (see --help)");
    const TSyntax& s = known->second;
    // The first option the command does not take is reported, whatever came after it.
    for (const auto& [name, values] : line.Values)
        if (!s.Options.contains(name))
            return Fail(ExitUsage, cmd.Name + " does not take --" + name);
    if (cmd.Args.size() < s.MinArgs)
        return Fail(ExitUsage, cmd.Name + ": missing argument (see --help)");
    // Only the last surplus argument is quoted in the message.
    if (cmd.Args.size() > s.MaxArgs)
        return Fail(ExitUsage,
                    cmd.Name + ": unexpected " + Quoted(cmd.Args.back()) + " (see --help)");
    return ExitOk;
}

// The values of the options; ExitUsage after a message for one out of its range.
int ReadValues(const TCommandLine& line, TCommand& cmd) {
    // Values are checked in the order written here, so the first bad value on this list is the one
    // reported, whatever its place on the command line.
    const std::string& sep = line.Value("sep");
    if (line.Has("sep") && !ParseSeparatorName(sep, cmd.Sep))
        return Fail(ExitUsage, "bad separator " + Quoted(sep) + ": ; tab , or : expected");
    const std::string& depth = line.Value("depth");
    if (line.Has("depth") && !ParseDepth(depth, cmd.Deep))
        return Fail(ExitUsage,
                    "bad depth " + Quoted(depth) + ": a whole number from 1 to 48 expected");
    cmd.Json = line.Has("json");
    cmd.Output = line.Value("output");
    // An empty name is no file: wrong usage, whether it is FILE or OUT.
    if (line.Has("output") && cmd.Output.empty()) return Fail(ExitUsage, "-o: empty file name");
    // Each of these commands takes at least one argument, so front() exists.
    if (cmd.Name != "generate" && cmd.Name != "segment" && cmd.Args.front().empty())
        return Fail(ExitUsage, cmd.Name + ": empty file name");
    if (cmd.Name == "generate" && !cmd.Args.empty() &&
        !ParsePassageCount(cmd.Args.front(), cmd.Count))
        return Fail(ExitUsage, "generate: " + Quoted(cmd.Args.front()) +
                                   " is not a whole number from 1 to 256");
    // The clock's milliseconds, cut to 32 bits, seed the run unless --seed replaces them.
    cmd.Seed = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
    const std::string& seed = line.Value("seed");
    if (line.Has("seed") && !ParseSeed(seed, cmd.Seed))
        return Fail(ExitUsage,
                    "bad seed " + Quoted(seed) + ": a whole number from 0 to 4294967295 expected");
    cmd.Search = line.Has("deep");
    cmd.Gaps = line.Has("gaps");
    // Two goals for one run: neither may quietly win.
    if (cmd.Search && cmd.Gaps) return Fail(ExitUsage, "--deep and --gaps exclude each other");
    // The seed, the time and the threads of optimize belong to its searches, the start list's
    // settings to the gaps.
    if (cmd.Name == "optimize" && !cmd.Search && !cmd.Gaps)
        for (const char* name : {"seed", "seconds", "threads"})
            if (line.Has(name))
                return Fail(ExitUsage, "--" + std::string(name) + " goes with --deep or --gaps");
    // Start-list settings only mean something to the gaps search, so they are refused on a plain
    // or deep optimisation.
    if (cmd.Name == "optimize" && !cmd.Gaps)
        for (const char* name : {"start", "interval", "break", "rider-gap", "horse-gap",
                                 "rider-starts", "horse-starts"})
            if (line.Has(name))
                return Fail(ExitUsage, "--" + std::string(name) + " goes with --gaps");
    const std::string& threads = line.Value("threads");
    if (line.Has("threads") && !ParseThreads(threads, cmd.Threads))
        return Fail(ExitUsage,
                    "bad threads " + Quoted(threads) + ": a whole number from 1 to 256 expected");
    const std::string& seconds = line.Value("seconds");
    if (line.Has("seconds") && !ParseSeconds(seconds, cmd.Seconds))
        return Fail(ExitUsage,
                    "bad time " + Quoted(seconds) + ": seconds above 0, at most 3600, expected");
    // --pin may repeat. Values are kept in the order given, duplicates included; their upper limit
    // against the file is checked later in LoadFile.
    if (line.Has("pin"))
        for (const std::string& text : line.All("pin")) {
            int32_t pin = 0;
            if (!ParseLineNumber(text, pin))
                return Fail(ExitUsage,
                            "bad line " + Quoted(text) + ": a whole number from 1 to 256 expected");
            cmd.Pins.push_back(pin);
        }
    // Both `startlist` and `optimize --gaps` need start-list settings. For optimize, --format is
    // not an accepted option, so the PDF check only comes into play for startlist.
    if (cmd.Name == "startlist" || cmd.Gaps) {
        if (std::string error; !ReadStartListOptions(line, cmd.StartList, error))
            return Fail(ExitUsage, error);
        if (cmd.StartList.Format == TStartListFormat::Pdf && cmd.Output.empty())
            return Fail(ExitUsage, "startlist: --format pdf needs -o OUT");
    }
    return ExitOk;
}

// CheckSyntax has accepted only names listed in Syntax, so anything reaching the last line is
// `segment`.
int Run(const TCommand& cmd, const TCommandLine& line) {
    if (cmd.Name == "day") return DayCommand(line, cmd.Args);
    if (cmd.Name == "stats") return Stats(cmd);
    if (cmd.Name == "optimize") return OptimizeFile(cmd);
    if (cmd.Name == "generate") return GenerateOrder(cmd);
    if (cmd.Name == "startlist") return StartListFile(cmd);
    return Segment(cmd);
}

// Qt's own notes (a missing XDG_RUNTIME_DIR, font lookups) are no business of a script's; what
// stops Qt still reaches standard error.
void QtMessages(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    // Only critical and fatal messages are shown, with the tool's prefix. Debug, info and warning
    // messages are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg) Fail(ExitFailed, message.toStdString());
}

} // namespace

// Order matters: arguments are parsed and checked with no Qt object, then Qt is set up for the
// locale and possibly fonts, then the command runs.
int main(int argc, char** argv) {
    // A reader that goes away (`| head`) makes the next write fail with EPIPE, reported as a
    // failed operation in one line, rather than end the program by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // The arguments are read from argv byte for byte, before Qt is set up.
    TCommandLine line;
    std::string error;
    const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
    // A malformed command line stops here with code 2, before --help is even looked at.
    if (!ParseCommandLine(args, Options, line, error)) return Fail(ExitUsage, error);
    // --help outranks everything after parsing, so it needs no command and ignores every other
    // option.
    if (line.Has("help")) return Print(Help);
    TCommand cmd;
    if (const int code = CheckSyntax(line, cmd); code != ExitOk) return code;
    if (const int code = ReadValues(line, cmd); code != ExitOk) return code;

    // Qt sets up the locale; it sees only the program's name, none of our options. A PDF needs
    // Qt's fonts, hence a QGuiApplication, on the offscreen platform: no display is needed.
    int qtArgc = 1;
    // For `day`, PDF is detected from the raw --format value, since `day` reads its own options
    // later.
    const bool pdf = (cmd.Name == "startlist" && cmd.StartList.Format == TStartListFormat::Pdf) ||
                     (cmd.Name == "day" && line.Value("format") == "pdf");
    // The platform is read when the application object is built, so it has to be set before.
    if (pdf) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application exists, so messages raised while Qt sets up go through the
    // filter too.
    qInstallMessageHandler(QtMessages);
    // A GUI application only when a PDF needs fonts; otherwise a core one. Qt keeps a reference to
    // qtArgc, which is declared before app and so outlives it.
    const std::unique_ptr<QCoreApplication> app =
        pdf ? std::make_unique<QGuiApplication>(qtArgc, argv)
            : std::make_unique<QCoreApplication>(qtArgc, argv);
    // Qt took the locale of the environment. The tool's lines are English, so the system's
    // messages in them are too, whatever the language of the locale; the numbers follow it.
    std::setlocale(LC_MESSAGES, "C");
    // The command runs while app is alive; app is destroyed on return.
    return Run(cmd, line);
}
