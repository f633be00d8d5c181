// concours-cli: the running order's figures, optimisation, test sets and the Segment
// calculation, for scripts and batch work. Exit codes: 0 done, 1 failed, 2 wrong usage.
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/report.h"
#include "csv/runorder_file.h"
#include "engine/generator.h"
#include "engine/optimizer.h"
#include "engine/search.h"
#include "engine/segment.h"
#include "engine/texts.h"

#include <QCoreApplication>
#include <QDateTime>

#include <array>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
// The optimiser leaves orders of 3 passages or fewer alone: no step chooses a line there.
constexpr int32_t MinOptimizedPassages = 4;

const char* const Help =
    "Usage: concours-cli [options] command [args...]\n"
    "Running orders of an equestrian competition: the same rider or horse should not come back\n"
    "too soon.\n"
    "\n"
    "Commands:\n"
    "  stats    FILE [--sep SEP] [--depth N] [--json]\n"
    "           Loads FILE and prints its cost figures.\n"
    "  optimize FILE [--sep SEP] [--depth N] [-o OUT] [--json]\n"
    "               [--deep [--seconds S] [--seed N]]\n"
    "           Loads FILE, optimises the order, prints the figures, then writes OUT when\n"
    "           given. --deep searches further after the optimiser, for S seconds (default 2).\n"
    "  generate [N] [--seed S] [--sep SEP] [-o OUT]\n"
    "           Writes a random order of N passages (1 to 256, default 48) to OUT or stdout.\n"
    "  segment  X Y\n"
    "           Prints the Segment calculation of X and Y (0 to 255).\n"
    "\n"
    "At most 256 passages are read from FILE; when more may follow, a warning says so, and\n"
    "optimize refuses to write OUT over FILE itself.\n"
    "Exit codes: 0 done, 1 failed (a file that cannot be read or written), 2 wrong usage.\n"
    "\n"
    "Options (each at most once):\n"
    "  -h, --help          Displays this help.\n"
    "  --sep <SEP>         Field separator: ; (default), tab, , or :.\n"
    "  --depth <N>         Neighbourhood depth, 1 to 48 (default 4).\n"
    "  --json              Print one JSON object instead of the figures.\n"
    "  -o, --output <OUT>  Write the order to OUT.\n"
    "  --seed <S>          Seed of the random generator (default: the clock).\n"
    "  --deep              After the optimiser, search further for a better order.\n"
    "  --seconds <S>       Time of the deep search in seconds (default 2).\n";

// Every option of every command; which command takes which is in Syntax.
constexpr std::array<TOptionSpec, 8> Options{{
    {"help", 'h', false, false},
    {"sep", 0, true, false},
    {"depth", 0, true, false},
    {"json", 0, false, false},
    {"output", 'o', true, false},
    {"seed", 0, true, false},
    {"deep", 0, false, false},
    {"seconds", 0, true, false},
}};

// One line on standard error, the bytes of file names as they are.
int Fail(int code, std::string_view message) {
    std::string line = "concours-cli: ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    return code;
}

void Warn(std::string_view message) {
    Fail(ExitOk, "warning: " + std::string(message));
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Writes to standard output; a full disk or a closed pipe is a failed operation.
int Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fail(ExitFailed, "standard output: " + std::generic_category().message(errno));
    return ExitOk;
}

struct TCommand {
    std::string Name;
    std::vector<std::string> Args;
    char Sep = DefaultSep;
    int32_t Deep = DefaultDeep;
    bool Json = false;
    std::string Output; // empty: none
    int32_t Count = DefaultGenerateCount;
    uint32_t Seed = 0;
    bool Search = false; // --deep
    double Seconds = DefaultSearchSeconds;
};

int LoadFile(const TCommand& cmd, TCompetition& c, TRunReport& run) {
    // The separator and the depth come first, as in the window: CostRef is the loaded total at that
    // depth.
    c.Sep = cmd.Sep;
    c.SetDeep(cmd.Deep);
    const std::string& file = cmd.Args.front();
    TReadStats stats;
    const TFileResult r = LoadRunOrder(file, c, &stats);
    if (!r.Ok) return Fail(ExitFailed, r.Error);
    run.SkippedLines = stats.Skipped;
    run.UnreadPassages = stats.UnreadPassages;
    if (stats.UnreadPassages) {
        // Writing the order back over the file it came from would lose what was not read.
        if (!cmd.Output.empty() && SameFile(file, cmd.Output))
            return Fail(ExitFailed, file + ": only the first 256 passages were read; not "
                                           "writing them over the file they came from");
        Warn(file + ": only the first 256 passages were read");
    }
    TCliHost(c).ShowResults();
    return ExitOk;
}

int Report(const TCompetition& c, const TRunReport& run, bool json) {
    if (json) return Print(JsonReport(c, run));
    return Print(PhaseLines(run.Phase) + FiguresText(c, SystemSeparators()));
}

// The report first, then OUT: when the report cannot be written, OUT is not written either.
int ReportAndWrite(const TCommand& cmd, const TCompetition& c, const TRunReport& run) {
    if (const int code = Report(c, run, cmd.Json); code != ExitOk) return code;
    if (cmd.Output.empty()) return ExitOk;
    const TFileResult r = SaveRunOrder(cmd.Output, c);
    return r.Ok ? ExitOk : Fail(ExitFailed, r.Error);
}

int Stats(const TCommand& cmd) {
    auto c = std::make_unique<TCompetition>();
    TRunReport run;
    if (const int code = LoadFile(cmd, *c, run); code != ExitOk) return code;
    return Report(*c, run, cmd.Json);
}

int OptimizeFile(const TCommand& cmd) {
    auto c = std::make_unique<TCompetition>();
    TRunReport run;
    if (const int code = LoadFile(cmd, *c, run); code != ExitOk) return code;
    if (cmd.Search) {
        TSearchOptions options;
        options.Seconds = cmd.Seconds;
        options.Seed = cmd.Seed;
        const TSearchResult result = SearchOrder(*c, options);
        run.Phase = SearchSummaryText(result, SystemSeparators());
        // What the phase text says: proven by the bound or by weighing every order.
        run.ProvenOptimal = result.ProvenOptimal;
        if (c->NbPass >= MinOptimizedPassages) run.Highest = HighestCostPassage(*c);
    } else {
        TCliHost host(*c);
        const TOptimizeResult result = Optimize(*c, host, false);
        run.Phase = host.Phase;
        if (result.Ran) run.Highest = result.Highest;
        run.Swaps = host.Swaps;
    }
    return ReportAndWrite(cmd, *c, run);
}

int GenerateOrder(const TCommand& cmd) {
    auto c = std::make_unique<TCompetition>();
    c->Sep = cmd.Sep;
    std::mt19937 rng(cmd.Seed);
    Generate(*c, cmd.Count, rng);
    if (cmd.Output.empty()) return Print(FormatRunOrder(*c));
    const TFileResult r = SaveRunOrder(cmd.Output, *c);
    return r.Ok ? ExitOk : Fail(ExitFailed, r.Error);
}

int Segment(const TCommand& cmd) {
    int32_t x = 0;
    int32_t y = 0;
    for (const auto& [text, value] : {std::pair{&cmd.Args[0], &x}, std::pair{&cmd.Args[1], &y}})
        if (!ParseSegmentInput(*text, *value))
            return Fail(ExitUsage,
                        "segment: " + Quoted(*text) + " is not a whole number from 0 to 255");
    SegmentFit(x, y);
    return Print(std::to_string(x) + " " + std::to_string(y) + "\n");
}

struct TSyntax {
    std::size_t MinArgs, MaxArgs;
    std::set<std::string, std::less<>> Options; // long names
};

const std::map<std::string, TSyntax, std::less<>> Syntax{
    {"stats", {1, 1, {"sep", "depth", "json"}}},
    {"optimize", {1, 1, {"sep", "depth", "json", "output", "deep", "seconds", "seed"}}},
    {"generate", {0, 1, {"sep", "seed", "output"}}},
    {"segment", {2, 2, {}}},
};

// The command, its arguments and the options it allows; ExitUsage after a message otherwise.
int CheckSyntax(const TCommandLine& line, TCommand& cmd) {
    if (line.Arguments.empty()) return Fail(ExitUsage, "missing command (see --help)");
    cmd.Name = line.Arguments.front();
    cmd.Args.assign(line.Arguments.begin() + 1, line.Arguments.end());
    const auto known = Syntax.find(cmd.Name);
    if (known == Syntax.end())
        return Fail(ExitUsage, "unknown command " + Quoted(cmd.Name) + " (see --help)");
    const TSyntax& s = known->second;
    for (const auto& [name, values] : line.Values)
        if (!s.Options.contains(name))
            return Fail(ExitUsage, cmd.Name + " does not take --" + name);
    if (cmd.Args.size() < s.MinArgs)
        return Fail(ExitUsage, cmd.Name + ": missing argument (see --help)");
    if (cmd.Args.size() > s.MaxArgs)
        return Fail(ExitUsage,
                    cmd.Name + ": unexpected " + Quoted(cmd.Args.back()) + " (see --help)");
    return ExitOk;
}

// The values of the options; ExitUsage after a message for one out of its range.
int ReadValues(const TCommandLine& line, TCommand& cmd) {
    const std::string& sep = line.Value("sep");
    if (line.Has("sep") && !ParseSeparatorName(sep, cmd.Sep))
        return Fail(ExitUsage, "bad separator " + Quoted(sep) + ": ; tab , or : expected");
    const std::string& depth = line.Value("depth");
    if (line.Has("depth") && !ParseDepth(depth, cmd.Deep))
        return Fail(ExitUsage,
                    "bad depth " + Quoted(depth) + ": a whole number from 1 to 48 expected");
    cmd.Json = line.Has("json");
    cmd.Output = line.Value("output");
    if (line.Has("output") && cmd.Output.empty()) return Fail(ExitUsage, "-o needs a file name");
    if (cmd.Name == "generate" && !cmd.Args.empty() &&
        !ParsePassageCount(cmd.Args.front(), cmd.Count))
        return Fail(ExitUsage, "generate: " + Quoted(cmd.Args.front()) +
                                   " is not a whole number from 1 to 256");
    cmd.Seed = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
    const std::string& seed = line.Value("seed");
    if (line.Has("seed") && !ParseSeed(seed, cmd.Seed))
        return Fail(ExitUsage,
                    "bad seed " + Quoted(seed) + ": a whole number from 0 to 4294967295 expected");
    cmd.Search = line.Has("deep");
    // The seed and the time of optimize belong to its deep search.
    if (cmd.Name == "optimize" && !cmd.Search)
        for (const char* name : {"seed", "seconds"})
            if (line.Has(name))
                return Fail(ExitUsage, "--" + std::string(name) + " goes with --deep");
    const std::string& seconds = line.Value("seconds");
    if (line.Has("seconds") && !ParseSeconds(seconds, cmd.Seconds))
        return Fail(ExitUsage,
                    "bad time " + Quoted(seconds) + ": seconds above 0, at most 3600, expected");
    return ExitOk;
}

int Run(const TCommand& cmd) {
    if (cmd.Name == "stats") return Stats(cmd);
    if (cmd.Name == "optimize") return OptimizeFile(cmd);
    if (cmd.Name == "generate") return GenerateOrder(cmd);
    return Segment(cmd);
}

} // namespace

int main(int argc, char** argv) {
    // The arguments are read from argv byte for byte; Qt only sets up the locale, as before.
    std::vector<char*> qtArgs(argv, argv + argc);
    int qtArgc = argc;
    QCoreApplication app(qtArgc, qtArgs.data());

    TCommandLine line;
    std::string error;
    const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
    if (!ParseCommandLine(args, Options, line, error)) return Fail(ExitUsage, error);
    if (line.Has("help")) return Print(Help);
    TCommand cmd;
    if (const int code = CheckSyntax(line, cmd); code != ExitOk) return code;
    if (const int code = ReadValues(line, cmd); code != ExitOk) return code;
    return Run(cmd);
}
