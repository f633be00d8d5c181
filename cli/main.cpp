// concours-cli: the running order's figures, optimisation, test sets and the Segment
// calculation, for scripts and batch work. Exit codes: 0 done, 1 failed, 2 wrong usage.
#include "arguments.h"
#include "deep_search.h"
#include "generator.h"
#include "optimizer.h"
#include "report.h"
#include "runorder_file.h"
#include "segment.h"
#include "texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <system_error>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const Description =
    "Running orders of an equestrian competition: the same rider or horse should not come back\n"
    "too soon.\n"
    "\n"
    "Commands:\n"
    "  stats    FILE [--sep SEP] [--depth N] [--json]\n"
    "           Loads FILE and prints its cost figures.\n"
    "  optimize FILE [--sep SEP] [--depth N] [-o OUT] [--json]\n"
    "               [--deep [--seconds S] [--seed N]]\n"
    "           Loads FILE, optimises the order, prints the figures, writes OUT when given.\n"
    "           --deep searches further after the optimiser, for S seconds (default 2).\n"
    "  generate [N] [--seed S] [--sep SEP] [-o OUT]\n"
    "           Writes a random order of N passages (1 to 256, default 48) to OUT or stdout.\n"
    "  segment  X Y\n"
    "           Prints the Segment calculation of X and Y (0 to 255).\n"
    "\n"
    "Exit codes: 0 done, 1 failed (a file that cannot be read or written), 2 wrong usage.";

int Fail(int code, const QString& message) {
    std::fprintf(stderr, "concours-cli: %s\n", message.toUtf8().constData());
    return code;
}

int Fail(int code, const std::string& message) {
    return Fail(code, QString::fromStdString(message));
}

// Writes to standard output; a full disk or a closed pipe is a failed operation.
int Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fail(ExitFailed, "standard output: " + std::generic_category().message(errno));
    return ExitOk;
}

struct TCommand {
    QString Name;
    QStringList Args;
    char Sep = DefaultSep;
    int32_t Deep = DefaultDeep;
    bool Json = false;
    QString Output; // empty: none
    int32_t Count = DefaultGenerateCount;
    uint32_t Seed = 0;
    bool DeepSearch = false;
    double Seconds = DefaultDeepSeconds;
};

int LoadFile(const TCommand& cmd, TCompetition& c, TRunReport& run) {
    // The separator and the depth come first, as in the window: CostRef is the loaded total at that
    // depth.
    c.Sep = cmd.Sep;
    c.SetDeep(cmd.Deep);
    TReadStats stats;
    const TFileResult r = LoadRunOrder(cmd.Args.front().toStdString(), c, &stats);
    if (!r.Ok) return Fail(ExitFailed, r.Error);
    run.SkippedLines = stats.Skipped;
    TCliHost(c).ShowResults();
    return ExitOk;
}

int Report(const TCompetition& c, const TRunReport& run, bool json) {
    if (json) return Print(JsonReport(c, run));
    return Print(PhaseLines(run.Phase) + FiguresText(c, SystemSeparators()));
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
    if (cmd.DeepSearch) {
        TDeepSearchOptions options;
        options.Seconds = cmd.Seconds;
        options.Seed = cmd.Seed;
        const TDeepSearchResult result = DeepSearch(*c, options);
        run.Phase = DeepSummaryText(result, SystemSeparators());
        if (c->NbPass > 0) run.Highest = HighestCostPassage(*c);
    } else {
        TCliHost host(*c);
        const TOptimizeResult result = Optimize(*c, host, false);
        run.Phase = host.Phase;
        if (result.Ran) run.Highest = result.Highest;
        run.Swaps = host.Swaps;
    }
    if (!cmd.Output.isEmpty()) {
        const TFileResult r = SaveRunOrder(cmd.Output.toStdString(), *c);
        if (!r.Ok) return Fail(ExitFailed, r.Error);
    }
    return Report(*c, run, cmd.Json);
}

int GenerateOrder(const TCommand& cmd) {
    auto c = std::make_unique<TCompetition>();
    c->Sep = cmd.Sep;
    std::mt19937 rng(cmd.Seed);
    Generate(*c, cmd.Count, rng);
    if (cmd.Output.isEmpty()) return Print(FormatRunOrder(*c));
    const TFileResult r = SaveRunOrder(cmd.Output.toStdString(), *c);
    return r.Ok ? ExitOk : Fail(ExitFailed, r.Error);
}

int Segment(const TCommand& cmd) {
    int32_t x = 0;
    int32_t y = 0;
    for (const auto& [text, value] : {std::pair{cmd.Args[0], &x}, std::pair{cmd.Args[1], &y}})
        if (!ParseSegmentInput(text.toStdString(), *value))
            return Fail(
                ExitUsage,
                QStringLiteral("segment: \"%1\" is not a whole number from 0 to 255").arg(text));
    SegmentFit(x, y);
    return Print(std::to_string(x) + " " + std::to_string(y) + "\n");
}

struct TOptions {
    QCommandLineOption Help{"h"};
    QCommandLineOption Sep{"sep", "Field separator: ; (default), tab, , or :.", "SEP"};
    QCommandLineOption Depth{"depth", "Neighbourhood depth, 1 to 48 (default 4).", "N"};
    QCommandLineOption Json{"json", "Print one JSON object instead of the figures."};
    QCommandLineOption Output{QStringList{"o", "output"}, "Write the order to OUT.", "OUT"};
    QCommandLineOption Seed{"seed", "Seed of the random generator (default: the clock).", "S"};
    QCommandLineOption Deep{"deep", "After the optimiser, search further for a better order."};
    QCommandLineOption Seconds{"seconds", "Time of the deep search in seconds (default 2).", "S"};
};

struct TSyntax {
    qsizetype MinArgs, MaxArgs;
    std::set<QString> Options; // long names
};

const std::map<QString, TSyntax> Syntax{
    {"stats", {1, 1, {"sep", "depth", "json"}}},
    {"optimize", {1, 1, {"sep", "depth", "json", "output", "deep", "seconds", "seed"}}},
    {"generate", {0, 1, {"sep", "seed", "output"}}},
    {"segment", {2, 2, {}}},
};

// The command, its arguments and the options it allows; ExitUsage after a message otherwise.
int CheckSyntax(const QCommandLineParser& parser, const TOptions& o, TCommand& cmd) {
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return Fail(ExitUsage, QStringLiteral("missing command (see --help)"));
    cmd.Name = positional.front();
    cmd.Args = positional.mid(1);
    const auto known = Syntax.find(cmd.Name);
    if (known == Syntax.end())
        return Fail(ExitUsage, QStringLiteral("unknown command \"%1\" (see --help)").arg(cmd.Name));
    const TSyntax& s = known->second;
    for (const QCommandLineOption* opt :
         {&o.Sep, &o.Depth, &o.Json, &o.Output, &o.Seed, &o.Deep, &o.Seconds}) {
        const QString name = opt->names().back();
        if (parser.isSet(*opt) && !s.Options.contains(name))
            return Fail(ExitUsage, QStringLiteral("%1 does not take --%2").arg(cmd.Name, name));
    }
    if (cmd.Args.size() < s.MinArgs)
        return Fail(ExitUsage, QStringLiteral("%1: missing argument (see --help)").arg(cmd.Name));
    if (cmd.Args.size() > s.MaxArgs)
        return Fail(
            ExitUsage,
            QStringLiteral("%1: unexpected \"%2\" (see --help)").arg(cmd.Name, cmd.Args.last()));
    return ExitOk;
}

// The values of the options; ExitUsage after a message for one out of its range.
int ReadValues(const QCommandLineParser& parser, const TOptions& o, TCommand& cmd) {
    const QString sep = parser.value(o.Sep);
    if (parser.isSet(o.Sep) && !ParseSeparatorName(sep.toStdString(), cmd.Sep))
        return Fail(ExitUsage,
                    QStringLiteral("bad separator \"%1\": ; tab , or : expected").arg(sep));
    const QString depth = parser.value(o.Depth);
    if (parser.isSet(o.Depth) && !ParseDepth(depth.toStdString(), cmd.Deep))
        return Fail(
            ExitUsage,
            QStringLiteral("bad depth \"%1\": a whole number from 1 to 48 expected").arg(depth));
    cmd.Json = parser.isSet(o.Json);
    cmd.Output = parser.value(o.Output);
    if (parser.isSet(o.Output) && cmd.Output.isEmpty())
        return Fail(ExitUsage, QStringLiteral("-o needs a file name"));
    if (cmd.Name == "generate" && !cmd.Args.isEmpty() &&
        !ParsePassageCount(cmd.Args.front().toStdString(), cmd.Count))
        return Fail(ExitUsage,
                    QStringLiteral("generate: \"%1\" is not a whole number from 1 to 256")
                        .arg(cmd.Args.front()));
    cmd.Seed = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
    const QString seed = parser.value(o.Seed);
    if (parser.isSet(o.Seed) && !ParseSeed(seed.toStdString(), cmd.Seed))
        return Fail(ExitUsage,
                    QStringLiteral("bad seed \"%1\": a whole number from 0 to 4294967295 expected")
                        .arg(seed));
    cmd.DeepSearch = parser.isSet(o.Deep);
    // The seed and the time of optimize belong to its deep search.
    if (cmd.Name == "optimize" && !cmd.DeepSearch)
        for (const QCommandLineOption* opt : {&o.Seed, &o.Seconds})
            if (parser.isSet(*opt))
                return Fail(ExitUsage,
                            QStringLiteral("--%1 goes with --deep").arg(opt->names().back()));
    const QString seconds = parser.value(o.Seconds);
    if (parser.isSet(o.Seconds) && !ParseSeconds(seconds.toStdString(), cmd.Seconds))
        return Fail(ExitUsage,
                    QStringLiteral("bad time \"%1\": seconds above 0, at most 3600, expected")
                        .arg(seconds));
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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("concours-cli");

    QCommandLineParser parser;
    parser.setApplicationDescription(Description);
    TOptions o;
    o.Help = parser.addHelpOption();
    parser.addOptions({o.Sep, o.Depth, o.Json, o.Output, o.Seed, o.Deep, o.Seconds});
    parser.addPositionalArgument("command", "stats, optimize, generate or segment.",
                                 "command [args...]");

    if (!parser.parse(QCoreApplication::arguments())) return Fail(ExitUsage, parser.errorText());
    if (parser.isSet(o.Help) || parser.isSet("help-all")) {
        // Qt names the program by the path it was started with; the usage reads better without.
        QString text = parser.helpText();
        text.replace(0, text.indexOf(" [options]"), "Usage: concours-cli");
        return Print(text.toStdString());
    }
    TCommand cmd;
    if (const int code = CheckSyntax(parser, o, cmd); code != ExitOk) return code;
    if (const int code = ReadValues(parser, o, cmd); code != ExitOk) return code;
    return Run(cmd);
}
