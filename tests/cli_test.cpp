// The command-line tool, run as a program: its outputs, files and exit codes.
#include "cli/arguments.h"
#include "csv/runorder.h"
#include "engine/model/generator.h"
#include "engine/neighbour/texts.h"
#include "tests/support/csv_fixtures.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// The outcome of one run of the tool: its exit status, everything it wrote to standard output and
// standard error, and the peak resident set reported by wait4.
struct TRun {
    // Stays -1 when the tool did not exit normally, for instance when a signal ended it; otherwise
    // it holds WEXITSTATUS.
    int Code = -1;
    std::string Out;
    std::string Err;
    long MaxRssKb = 0; // the tool's peak resident memory
};

// Options for one run of the tool. Several callers fill it by position, as {locale, stdout file,
// input, prefix, closed stdout, environment}, so reordering these fields silently changes what
// those calls mean.
struct TRunOptions {
    // The value given to LC_ALL in the tool's environment. Any LC_ALL this process inherited is
    // dropped, so this one is the only LC_ALL the tool sees.
    std::string Locale = "C.UTF-8";
    std::string StdoutFile; // standard output into this file rather than a pipe
    // Writes the standard input, on a thread of its own; the input is closed after it.
    std::function<void(int fd)> Input;
    // The tool run by another program, such as setpriv, with these arguments first.
    std::vector<std::string> Prefix;
    // Standard output is a pipe whose reader has gone away.
    bool ClosedStdout = false;
    // More of the environment, NAME=VALUE.
    std::vector<std::string> Environment;
};

// Reads both pipes to their ends, so that neither side waits for the other.
void Drain(int outFd, int errFd, std::string& out, std::string& err) {
    // The pipe read ends for standard output and standard error. poll ignores an entry whose fd is
    // negative, so an end that is already closed, or was never opened, simply drops out of the
    // set.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    // into[i] is the string that receives the bytes read from fds[i], so index 0 is standard
    // output and index 1 is standard error.
    std::string* into[2] = {&out, &err};
    // Counts the ends still open. With ClosedStdout the output end is already -1, so only standard
    // error is drained, and the loop ends once that end reaches end of file.
    int open = (outFd >= 0) + (errFd >= 0);
    while (open > 0) {
        // An infinite timeout: the loop waits until one side has data or has closed. A failed
        // poll, such as one cut short by a signal, is simply retried.
        if (::poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            // Skips ends that are closed or have nothing to report this round. POLLHUP and POLLERR
            // also set revents, so a hang-up is still read, and the read returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            // Each read takes at most 64 KiB into a stack buffer; large outputs arrive over many
            // rounds of the loop.
            char buffer[65536];
            // This read does not block, because poll has just reported the descriptor as readable
            // or hung up.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // A positive count is appended to the matching string. Zero (end of file) or an error
            // closes that end for good.
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // Marking the slot -1 makes the next poll ignore it and makes the check above skip
                // it.
                fds[i].fd = -1;
                // End of file comes only when every writer has closed the pipe. That is why
                // RunCliBytes closes its own copies of the write ends before calling Drain.
                --open;
            }
        }
    }
}

// Runs the built tool with arguments taken byte for byte; the locale is pinned, as the figures
// follow it.
TRun RunCliBytes(const std::vector<std::string>& args, const TRunOptions& o = {}) {
    // The test process ignores SIGPIPE, so a stdin writer whose reader has gone gets EPIPE from
    // write instead of killing the whole test binary. The child is given the default disposition
    // back further down.
    std::signal(SIGPIPE, SIG_IGN);
    // argv is the prefix program and its arguments, then the tool's path, then the tool's own
    // arguments. The const_casts only satisfy posix_spawn's char* const[] parameter; the strings
    // outlive the spawn.
    std::vector<char*> argv;
    for (const std::string& a : o.Prefix)
        argv.push_back(const_cast<char*>(a.c_str()));
    // CONCOURS_CLI_PATH is a macro naming the built tool. With a prefix it becomes an argument of
    // the prefix program; without one it is the program spawned.
    argv.push_back(const_cast<char*>(CONCOURS_CLI_PATH));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn needs argv to end with a null pointer.
    argv.push_back(nullptr);
    // The pinned LC_ALL comes first, then the caller's extra NAME=VALUE entries, then everything
    // this process inherited except its own LC_ALL.
    std::vector<std::string> env{"LC_ALL=" + o.Locale};
    env.insert(env.end(), o.Environment.begin(), o.Environment.end());
    // environ is the process's own environment, copied so the tool sees the same PATH, HOME and so
    // on as the tests do.
    for (char** e = environ; *e != nullptr; ++e)
        if (!std::string_view(*e).starts_with("LC_ALL=")) env.emplace_back(*e);
    // envp points into the strings held by env, which stays alive in this frame until the spawn
    // has returned.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Both ends start at -1 so that, when standard output goes to a file, the later close loop and
    // Drain skip them.
    int out[2] = {-1, -1};
    // Standard error is always a pipe, so every run's messages are captured.
    int err[2];
    int in[2] = {-1, -1};
    // O_CLOEXEC keeps these pipe ends from leaking into the child beyond the descriptors that dup2
    // places. dup2 clears close-on-exec on its target, so descriptors 0, 1 and 2 survive the exec.
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A pipe whose read end is closed before the spawn. Every write the tool makes to its standard
    // output then fails with EPIPE, as it would after `| head` has exited.
    if (o.ClosedStdout) {
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        ::close(std::exchange(out[0], -1));
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    } else if (o.StdoutFile.empty()) {
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    } else {
        // Opened write-only, with neither O_CREAT nor O_TRUNC, so the file must already exist; the
        // callers pass device copies. run.Out then stays empty.
        posix_spawn_file_actions_addopen(&actions, 1, o.StdoutFile.c_str(), O_WRONLY, 0);
    }
    // Standard error always goes to the err pipe, whatever was chosen for standard output.
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // With an Input callback, standard input is a pipe fed by a writer thread.
    if (o.Input) {
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    } else {
        // Without one, standard input is /dev/null, so the tool reads end of file at once and
        // never waits on the test runner's own standard input.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    // The tool starts as a shell starts it: SIGPIPE as the system sets it, not ignored as here.
    posix_spawnattr_t attributes;
    // Signals ignored in the parent stay ignored across exec. Listing SIGPIPE in the setsigdefault
    // set, and turning that set on with POSIX_SPAWN_SETSIGDEF, resets it to its default in the
    // child only.
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // posix_spawn does not search PATH, so argv.front() must be a full path: the tool's own path,
    // or a prefix program such as /usr/bin/setpriv. A spawn that fails is reported but not
    // stopped.
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), envp.data()),
              0);
    // The attributes and file actions are needed only for the spawn call itself.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copies of the child's pipe ends. Otherwise Drain would never see end
    // of file on standard output or standard error, and the stdin writer would never get EPIPE
    // once the tool stopped reading.
    for (const int fd : {out[1], err[1], in[0]})
        if (fd >= 0) ::close(fd);
    // The writer runs on its own thread so that filling standard input and draining both outputs
    // go on at once. A tool that writes while it reads can therefore not block the test.
    std::thread writer;
    if (o.Input)
        writer = std::thread([&o, fd = in[1]] {
            o.Input(fd);
            ::close(fd);
        });
    TRun run;
    // Draining comes before waiting: a child blocked on a full output pipe would otherwise never
    // exit.
    Drain(out[0], err[0], run.Out, run.Err);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    // The join comes after the wait. Once the tool has exited, its read end is gone, so a writer
    // that is still busy gets EPIPE and returns.
    if (writer.joinable()) writer.join();
    // A tool ended by a signal fails this expectation, and Code stays -1.
    EXPECT_TRUE(WIFEXITED(status)) << status;
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // On Linux ru_maxrss is in kilobytes, which is the unit MaxRssKb promises.
    run.MaxRssKb = usage.ru_maxrss;
    return run;
}

// A shorthand for the common case: the QString arguments become UTF-8 bytes, and only the locale
// and the standard output file may be chosen.
TRun RunCli(const QStringList& args, const QString& locale = "C.UTF-8",
            const QString& stdoutFile = {}) {
    std::vector<std::string> bytes;
    for (const QString& a : args)
        bytes.push_back(a.toStdString());
    // The fields are given by position: locale, stdout file, no input, no prefix, stdout open, no
    // extra environment.
    return RunCliBytes(bytes, {locale.toStdString(), stdoutFile.toStdString(), {}, {}, false, {}});
}

// Writes bytes until the reader goes away or `limit` bytes are written; returns how many.
uint64_t WriteUntilClosed(int fd, std::string_view head, char filler, uint64_t limit) {
    // Counts the bytes accepted so far, across head and filler alike.
    uint64_t written = 0;
    // The filler is written in 64 KiB blocks, so each write call can move a lot of data.
    const std::string block(1 << 16, filler);
    while (written < limit) {
        // While `head` is not yet fully written, its remainder is sent; after that, filler blocks.
        // For example, a 12-byte head with a limit of 13 is followed by exactly one filler byte.
        const std::string_view part =
            written < head.size() ? head.substr(written) : std::string_view(block);
        // Each write is capped at the bytes left before `limit`, so the total never passes it.
        const ssize_t n =
            ::write(fd, part.data(), std::min<uint64_t>(part.size(), limit - written));
        // With SIGPIPE ignored, a reader that has gone makes write return -1 (EPIPE), and the loop
        // stops there.
        if (n <= 0) break;
        written += static_cast<uint64_t>(n);
    }
    return written;
}

// A copy of the full device in `folder`, made by root; empty elsewhere.
std::string FullDeviceCopy(const std::string& folder) {
    // The node is made inside the test's temporary folder, so it goes away along with that folder.
    const std::string path = folder + "/full";
    // A character device of major 1, minor 7 with mode 0666. Making device nodes needs root, so
    // for other users, or on any mknod failure, the empty string tells the caller to skip.
    if (::geteuid() != 0 || ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return {};
    return path;
}

// The worked order A/X, A/Y, B/X, C/Z, A/Z, B/Y under a header line.
const std::string WorkedFile =
    "Cavalier;Nom;Cheval;Nom\r\n1;A;1;X\r\n1;A;2;Y\r\n2;B;1;X\r\n3;C;3;Z\r\n"
    "1;A;3;Z\r\n2;B;2;Y\r\n";

// Parses the tool's standard output as one JSON document. A parse error is a non-fatal failure,
// and the empty object returned makes the later field checks fail instead of crashing.
QJsonObject Json(const TRun& run) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.Out;
    return doc.object();
}

// A JSON array of arrays of integers or booleans (as 0 and 1), as nested vectors.
std::vector<std::vector<qint64>> Rows(const QJsonValue& value) {
    // The outer array becomes the rows. A value that is not an array yields no rows at all.
    std::vector<std::vector<qint64>> out;
    for (const QJsonValue& row : value.toArray()) {
        std::vector<qint64> cells;
        for (const QJsonValue& cell : row.toArray())
            cells.push_back(cell.isBool() ? cell.toBool() : cell.toInteger());
        out.push_back(cells);
    }
    return out;
}

// The fixture gives each test a fresh temporary folder, which is removed when the fixture is
// destroyed. SetUp writes worked.csv into it, so every test starts from the same six-passage
// order.
class Cli : public testing::Test {
  protected:
    void SetUp() override { WriteFile(Path("worked.csv"), WorkedFile); }
    // The full path of `name` inside the test's folder, as bytes for RunCliBytes and the file
    // helpers.
    std::string Path(const char* name) const { return Dir.filePath(name).toStdString(); }
    // The same path as a QString, for RunCli and QFile.
    QString QPath(const char* name) const { return Dir.filePath(name); }
    // What a read of worked.csv says of its header line.
    std::string HeaderWarning() const {
        // The exact warning, a single line, that the tool writes to standard error before anything
        // else it has to say about worked.csv.
        return "concours-cli: warning: " + Path("worked.csv") + ": 1 line skipped (line 1)\n";
    }
    // The folder is created when the fixture is constructed, before SetUp writes into it.
    QTemporaryDir Dir;
};

} // namespace

// These call the argument parsers directly, without running the tool, and pin down the edges of
// every accepted range.
TEST(CliArguments, ValuesAcceptedAndRefused) {
    // Each separator name maps to one character. "tab" and a literal tab both mean a tab.
    char sep = 0;
    for (const auto& [text, expected] : std::vector<std::pair<std::string, char>>{
             {";", ';'}, {"tab", '\t'}, {"\t", '\t'}, {",", ','}, {":", ':'}}) {
        EXPECT_TRUE(ParseSeparatorName(text, sep)) << text;
        EXPECT_EQ(sep, expected);
    }
    // Refused: the empty name, upper-case "TAB", a doubled separator, '|', a space, and a word
    // other than "tab".
    for (const char* text : {"", "TAB", ";;", "|", " ", "semicolon"})
        EXPECT_FALSE(ParseSeparatorName(text, sep)) << text;
    int32_t value = 0;
    // Depth runs from 1 to 48. Only plain digits are taken: no sign, no surrounding spaces, no
    // suffix, no '$' prefix. A value too large for int32_t is refused as well.
    EXPECT_TRUE(ParseDepth("1", value));
    EXPECT_TRUE(ParseDepth("48", value));
    EXPECT_EQ(value, 48);
    for (const char* text : {"0", "49", "-3", "+4", " 4", "4 ", "4x", "", "$4", "99999999999"})
        EXPECT_FALSE(ParseDepth(text, value)) << text;
    // Passage counts run from 1 to 256; 257 and 0 are refused.
    EXPECT_TRUE(ParsePassageCount("256", value));
    EXPECT_FALSE(ParsePassageCount("257", value));
    EXPECT_FALSE(ParsePassageCount("0", value));
    // Segment inputs run from 0 to 255, a narrower range than the passage count.
    EXPECT_TRUE(ParseSegmentInput("0", value));
    EXPECT_TRUE(ParseSegmentInput("255", value));
    EXPECT_FALSE(ParseSegmentInput("256", value));
    EXPECT_FALSE(ParseSegmentInput("-1", value));
    double seconds = 0;
    // Seconds must be above 0 and at most 3600. Decimals are allowed, but exponents, nan, inf,
    // units and leading spaces are not.
    EXPECT_TRUE(ParseSeconds("0.5", seconds));
    EXPECT_EQ(seconds, 0.5);
    EXPECT_TRUE(ParseSeconds("3600", seconds));
    for (const char* text : {"0", "0.0", "-1", "3600.5", "nan", "inf", "1e2", "", " 1", "2s"})
        EXPECT_FALSE(ParseSeconds(text, seconds)) << text;
    uint32_t seed = 0;
    // The seed covers the whole uint32_t range; one past 4294967295 is refused, and so is a
    // negative value.
    EXPECT_TRUE(ParseSeed("4294967295", seed));
    EXPECT_EQ(seed, 4294967295u);
    EXPECT_FALSE(ParseSeed("4294967296", seed));
    EXPECT_FALSE(ParseSeed("-1", seed));
}

// Every usage error must exit with 2, print nothing on standard output, write exactly one line on
// standard error that starts with the tool's name and names the fault, and create no output file.
TEST_F(Cli, WrongUsageSaysWhatIsWrongAndWritesNothing) {
    const QString file = QPath("worked.csv");
    const QString out = QPath("out.csv");
    // One refused command line, and the text its error message must contain.
    struct Case {
        QStringList args;
        std::string named; // what the message must name
    };
    for (const auto& [args, named] : {
             // With no arguments at all, the message names the missing command.
             Case{{}, "missing command"},
             Case{{"frobnicate"}, "\"frobnicate\""},
             Case{{"stats"}, "missing"},
             Case{{"stats", file, "extra"}, "\"extra\""},
             Case{{"stats", file, "--depth", "0"}, "depth \"0\""},
             Case{{"optimize", file, "--depth", "49", "-o", out}, "depth \"49\""},
             Case{{"stats", file, "--depth", "four"}, "depth \"four\""},
             Case{{"stats", file, "--depth"}, "--depth"},
             Case{{"optimize", file, "--sep", "|", "-o", out}, "separator \"|\""},
             Case{{"stats", file, "-o", out}, "--output"},
             Case{{"segment", "3"}, "missing"},
             Case{{"segment", "3", "256"}, "\"256\""},
             Case{{"segment", "3", "4", "--json"}, "--json"},
             Case{{"generate", "0", "-o", out}, "\"0\""},
             Case{{"generate", "257"}, "\"257\""},
             Case{{"generate", "--seed", "x"}, "seed \"x\""},
             Case{{"generate", "--depth", "5"}, "--depth"},
             Case{{"stats", file, "--bogus"}, "bogus"},
             Case{{"stats", file, "--deep"}, "--deep"},
             Case{{"optimize", file, "--seconds", "1", "-o", out}, "--seconds goes with --deep"},
             Case{{"optimize", file, "--seed", "4"}, "--seed goes with --deep"},
             Case{{"optimize", file, "--deep", "--seconds", "0", "-o", out}, "time \"0\""},
             Case{{"optimize", file, "--deep", "--seconds", "1e3"}, "time \"1e3\""},
             // Each option at most once: a second one is no "last wins".
             Case{{"stats", file, "--depth", "4", "--depth", "9"}, "'--depth'"},
             Case{{"optimize", file, "-o", out, "--output", QPath("other.csv")}, "'--output'"},
             Case{{"stats", file, "--json", "--json"}, "'--json'"},
             Case{{"generate", "--seed=1", "--seed", "1", "-o", out}, "'--seed'"},
             // Pins: lines of the order read, from 1.
             Case{{"optimize", file, "--pin", "x", "-o", out}, "line \"x\""},
             Case{{"optimize", file, "--pin", "0", "-o", out}, "line \"0\""},
             Case{{"optimize", file, "--pin", "1", "--pin", "7", "-o", out}, "--pin 7"},
             Case{{"stats", file, "--pin", "257"}, "line \"257\""},
             Case{{"generate", "--pin", "1"}, "--pin"},
             // The start list's settings.
             Case{{"startlist", file, "--start", "25:00", "-o", out}, "--start \"25:00\""},
             Case{{"startlist", file, "--start", "8h"}, "--start \"8h\""},
             Case{{"startlist", file, "--interval", "0:05"}, "--interval \"0:05\""},
             Case{{"startlist", file, "--interval", "31:00"}, "--interval \"31:00\""},
             Case{{"startlist", file, "--interval", "1:45:00"}, "--interval \"1:45:00\""},
             Case{{"startlist", file, "--break", "0:15"}, "--break \"0:15\""},
             Case{{"startlist", file, "--break", "3:0"}, "--break \"3:0\""},
             Case{{"startlist", file, "--break", "6:15", "-o", out}, "--break 6:15"},
             Case{{"startlist", file, "--rider-gap", "-1"}, "--rider-gap \"-1\""},
             Case{{"startlist", file, "--horse-gap", "1441"}, "--horse-gap \"1441\""},
             Case{{"startlist", file, "--format", "xls"}, "format \"xls\""},
             Case{{"startlist", file, "--format", "pdf"}, "needs -o"},
             Case{{"startlist", file, "--format", "csv", "--json"}, "disagree"},
             Case{{"startlist", file, "--title", "A", "--title", "B"}, "'--title'"},
             Case{{"startlist", file, "--depth", "4"}, "--depth"},
             Case{{"stats", file, "--break", "3:15"}, "--break"},
             Case{{"startlist", file, "--date", "2025-02-29", "-o", out}, "--date \"2025-02-29\""},
             Case{{"startlist", file, "--date", "12/04/2025"}, "--date \"12/04/2025\""},
             Case{{"startlist", file, "--public", "--public"}, "'--public'"},
             Case{{"startlist", file, "--details", "A", "--details", "B"}, "'--details'"},
             Case{{"stats", file, "--by-rider"}, "--by-rider"},
             // An empty name is no file, whether FILE or OUT.
             Case{{"stats", ""}, "stats: empty file name"},
             Case{{"optimize", "", "-o", out}, "optimize: empty file name"},
             Case{{"startlist", "", "--format", "csv"}, "startlist: empty file name"},
             Case{{"optimize", file, "-o", ""}, "-o: empty file name"},
             Case{{"generate", "--output="}, "-o: empty file name"},
             // Two goals for one run.
             Case{{"optimize", file, "--deep", "--gaps", "-o", out}, "--deep and --gaps"},
         }) {
        // Each case runs the tool itself, so argument parsing is checked end to end.
        const TRun run = RunCli(args);
        // The joined arguments label any failure with the command line that caused it.
        const std::string shown = args.join(' ').toStdString();
        // Exit status 2 marks a usage error, kept apart from status 1, which marks a failed
        // operation.
        EXPECT_EQ(run.Code, 2) << shown;
        EXPECT_EQ(run.Out, "") << shown;
        // rfind(..., 0) == 0 checks that the message starts with the prefix, and nowhere else.
        EXPECT_EQ(run.Err.rfind("concours-cli: ", 0), 0u) << shown << ": " << run.Err;
        EXPECT_NE(run.Err.find(named), std::string::npos) << shown << ": " << run.Err;
        // Exactly one newline: the whole diagnosis fits on one line, with no usage text after it.
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << shown << ": " << run.Err;
        // Cases such as depth 49 with -o would have a valid output name, yet nothing may be
        // created before the arguments are all accepted.
        EXPECT_FALSE(QFile::exists(out)) << shown;
    }
}

// Both spellings of help print the usage on standard output and exit 0.
TEST_F(Cli, HelpPrintsTheUsage) {
    for (const char* help : {"--help", "-h"}) {
        const TRun run = RunCli({help});
        EXPECT_EQ(run.Code, 0);
        // The output must begin with the usage line itself.
        EXPECT_EQ(run.Out.rfind("Usage: concours-cli", 0), 0u) << run.Out;
        // Each command and a sample of the options must each appear somewhere in the usage text.
        for (const char* word : {"stats", "optimize", "generate", "segment", "startlist", "--sep",
                                 "--depth", "--json", "--seed", "--pin", "--break", "--format"})
            EXPECT_NE(run.Out.find(word), std::string::npos) << word;
        // Help writes nothing to standard error.
        EXPECT_EQ(run.Err, "");
    }
}

// A missing input file is a failed operation (exit 1), not a usage error. The message is the path
// followed by the system's text for the error.
TEST_F(Cli, MissingFileIsAFailedOperation) {
    const std::string missing = Path("absent.csv");
    for (const char* command : {"stats", "optimize"}) {
        QStringList args{command, QString::fromStdString(missing)};
        // optimize is given -o, to show that no output file is made when the input cannot be read.
        if (std::string_view(command) == "optimize") args << "-o" << QPath("out.csv");
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Code, 1) << command;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "concours-cli: " + missing + ": No such file or directory\n");
        EXPECT_FALSE(QFile::exists(QPath("out.csv")));
    }
}

// The tool must print system error texts in English even when the C library would give them in
// French, while its own figures still follow the French locale.
TEST_F(Cli, SystemMessagesStayEnglishUnderAFrenchCLibrary) {
    // The tests' own French locale, and whether the C library speaks French there (asked of
    // another program: the C library keeps what it reads of LOCPATH to the end).
    const std::string locales = "LOCPATH=" CONCOURS_TEST_LOCALES;
    // Collects what cat writes under the test locales when asked for a missing file.
    std::string said;
    // popen runs the line through a shell, so LOCPATH and LC_ALL apply to cat alone, and 2>&1
    // captures its error message.
    if (FILE* cat = ::popen(
            (locales + " LC_ALL=fr_FR.UTF-8 cat /nonexistent/concours 2>&1").c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, cat) != nullptr)
            said += line;
        ::pclose(cat);
    }
    // No output, or the English text, means French messages are not available here, so the
    // comparison below would prove nothing.
    if (said.empty() || said.find("No such file or directory") != std::string::npos)
        GTEST_SKIP() << "no French messages of the C library here (locales, libc-l10n): " << said;

    const std::string missing = Path("absent.csv");
    // The folder "gone" does not exist, so saving there must fail with "No such file or
    // directory".
    const std::string out = Path("gone/out.csv");
    // By position: the French locale, standard output on a pipe, no input, no prefix, stdout open,
    // and LOCPATH as the extra environment entry.
    TRunOptions o{"fr_FR.UTF-8", {}, {}, {}, false, {locales}};
    TRun run = RunCliBytes({"stats", missing}, o);
    EXPECT_EQ(run.Code, 1);
    // Under LC_ALL=fr_FR.UTF-8 the error text is still the English one.
    EXPECT_EQ(run.Err, "concours-cli: " + missing + ": No such file or directory\n");
    // A save's failure too; the figures keep the locale's decimal comma.
    run = RunCliBytes({"optimize", Path("worked.csv"), "-o", out}, o);
    EXPECT_EQ(run.Code, 1);
    // The report is printed before the save is tried, and it uses the decimal comma: 8,000.
    EXPECT_NE(run.Out.find("Coût moyen : 8,000"), std::string::npos) << run.Out;
    // First the header warning from the read, then the failed save, on one line each.
    EXPECT_EQ(run.Err, HeaderWarning() + "concours-cli: " + out + ": No such file or directory\n");
}

// The report and the save are separate steps: either may fail, and the exit status tells it,
// without touching what the other did.
TEST_F(Cli, OptimizePrintsItsReportThenWritesOut) {
    // OUT cannot be written: the report is out already, the failure is the exit code.
    const std::string out = Path("gone/out.csv");
    // OUT lies in a folder that does not exist, so only the save fails.
    TRun run = RunCli({"optimize", QPath("worked.csv"), "-o", QString::fromStdString(out)});
    EXPECT_EQ(run.Code, 1);
    // The optimiser's report is already on standard output when the save fails.
    EXPECT_EQ(run.Out.rfind("Passe : 2\n", 0), 0u) << run.Out;
    EXPECT_EQ(run.Err, HeaderWarning() + "concours-cli: " + out + ": No such file or directory\n");
    // A failed save does not touch the input.
    EXPECT_EQ(ReadFile(Path("worked.csv")), WorkedFile);

    // The report cannot be written: OUT is left as it was.
    const std::string full = FullDeviceCopy(Dir.path().toStdString());
    if (full.empty()) GTEST_SKIP() << "only root makes a copy of the full device";
    // Known old contents, to detect any write to OUT.
    WriteFile(Path("out.csv"), "old\r\n");
    // Standard output goes to the full device, so writing the JSON report fails with "No space
    // left on device".
    run = RunCliBytes({"optimize", Path("worked.csv"), "-o", Path("out.csv"), "--json"},
                      {"C.UTF-8", full, {}, {}, false, {}});
    EXPECT_EQ(run.Code, 1);
    // The failure is named "standard output", since there is no file name for it.
    EXPECT_EQ(run.Err,
              HeaderWarning() + "concours-cli: standard output: No space left on device\n");
    // out.csv keeps its old bytes: a report that could not be written means no save.
    EXPECT_EQ(ReadFile(Path("out.csv")), "old\r\n");
}

TEST_F(Cli, OutThatIsNoRegularFileIsWrittenThroughAndNeverReplaced) {
    // Builds the generator's order inside this process, from an mt19937 seeded the same way, so
    // the tool's output can be compared byte for byte.
    auto expected = [](int32_t n, uint32_t seed) {
        auto c = std::make_unique<TCompetition>();
        std::mt19937 rng(seed);
        Generate(*c, n, rng);
        return FormatRunOrder(*c);
    };
    // A FIFO whose reader is this test.
    const std::string fifo = Path("pipe");
    // A FIFO in the test's folder, standing for an OUT that is not a regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Non-blocking, so this open returns at once. The waiting reader also lets the tool's open for
    // writing go ahead instead of blocking.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The tool has exited by the time RunCliBytes returns, so its bytes wait in the FIFO's buffer.
    TRun run = RunCliBytes({"generate", "5", "--seed", "7", "-o", fifo});
    EXPECT_EQ(run.Code, 0) << run.Err;
    // A single read of up to 64 KiB takes the five-passage order whole.
    std::string got(65536, '\0');
    // A failed read counts as zero bytes, so the comparison below fails plainly instead of
    // resizing to a huge size.
    got.resize(
        static_cast<std::size_t>(std::max<ssize_t>(0, ::read(reader, got.data(), got.size()))));
    ::close(reader);
    EXPECT_EQ(got, expected(5, 7));
    struct stat st {};
    // lstat shows the name is still a FIFO: the order was written through it, not put in its place
    // as a regular file.
    EXPECT_TRUE(::lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));

    // The standard output, a pipe here.
    run = RunCliBytes({"generate", "5", "--seed", "7", "-o", "/dev/stdout"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, expected(5, 7));
    run = RunCliBytes({"optimize", Path("worked.csv"), "-o", "/dev/stdout"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    // The report comes first on the same pipe; the written order begins at its first passage, A/Z.
    EXPECT_EQ(run.Out.substr(run.Out.find("1;A;3;Z")),
              "1;A;3;Z\r\n2;B;1;X\r\n1;A;2;Y\r\n3;C;3;Z\r\n2;B;2;Y\r\n1;A;1;X\r\n");

    // Devices made here: a copy of the null device takes the order, one of the full device fails.
    if (::geteuid() != 0) GTEST_SKIP() << "only root makes device nodes";
    const std::string null = Path("null");
    // A copy of the null device, made with major 1, minor 3 and mode 0666.
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const std::string full = FullDeviceCopy(Dir.path().toStdString());
    // Writing through the null copy succeeds and leaves the node as it was.
    run = RunCliBytes({"generate", "5", "-o", null});
    EXPECT_EQ(run.Code, 0) << run.Err;
    // Writing through the full copy fails with ENOSPC, so the optimisation exits with 1.
    run = RunCliBytes({"optimize", Path("worked.csv"), "-o", full});
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Err, HeaderWarning() + "concours-cli: " + full + ": No space left on device\n");
    // Neither node was replaced by a regular file.
    for (const std::string& device : {null, full})
        EXPECT_TRUE(::lstat(device.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) << device;
}

// Reading must stop at the end of the order and must hold at most a bounded slice of the input,
// however much more is offered.
TEST_F(Cli, ReadsNoFurtherThanTheOrderAndInLittleMemory) {
    // (cat worked.csv; printf '\x1a'; cat /dev/zero) | concours-cli stats /dev/stdin
    constexpr uint64_t Limit = 256u << 20;
    uint64_t written = 0;
    TRunOptions zeros;
    // WorkedFile, then one Ctrl-Z byte, then NUL bytes until the tool closes its standard input or
    // the limit is reached. `written` records how far it got.
    zeros.Input = [&](int fd) { written = WriteUntilClosed(fd, WorkedFile + "\x1A", '\0', Limit); };
    TRun run = RunCliBytes({"stats", "/dev/stdin"}, zeros);
    EXPECT_EQ(run.Code, 0) << run.Err;
    // The figures are those of the six passages before the Ctrl-Z.
    EXPECT_EQ(run.Out.rfind("Coût global : 90\n", 0), 0u) << run.Out;
    // Less than a quarter of the offer was taken: the tool stopped reading soon after the Ctrl-Z,
    // and its exit made the writer's next write fail.
    EXPECT_LT(written, Limit / 4) << "the bytes after the Ctrl-Z were read";

    // One line of 256 MB: its rider name is kept to 255 bytes, and the line is never held whole.
    TRunOptions longLine;
    // A passage line whose rider name is 256 MiB minus 2 bytes of 'n'.
    longLine.Input = [&](int fd) {
        // The head "7;" plus 'n' filler, up to the 256 MiB limit.
        WriteUntilClosed(fd, "7;", 'n', Limit);
        // The rest of the line: a 12-byte head, then one NUL filler byte to reach the limit of 13.
        WriteUntilClosed(fd, ";8;Tornado\r\n", 0, 13);
    };
    run = RunCliBytes({"stats", "/dev/stdin", "--json"}, longLine);
    EXPECT_EQ(run.Code, 0) << run.Err;
    const QJsonObject json = Json(run);
    // Only the first 255 bytes of the name are kept.
    EXPECT_EQ(json["riders"].toArray()[0].toArray()[2].toString(), QString(255, 'n'));
    // Peak memory stays under 100 MiB while the line is 256 MiB, so the line was never held in
    // memory whole.
    EXPECT_LT(run.MaxRssKb, 100 * 1024) << "peak memory in kB";
}

TEST_F(Cli, PassagesLeftUnreadAreToldAndNeverWrittenOverTheirFile) {
    std::string full;
    // 300 passages, numbered 0 to 299, riding horses 0 to 8 in turn.
    for (int i = 0; i < 300; ++i)
        full += std::to_string(i) + ";R;" + std::to_string(i % 9) + ";H\r\n";
    const std::string first256 = full.substr(0, full.find("\n256;") + 1);
    WriteFile(Path("300.csv"), full);
    // The extra empty line does not count as an unread passage.
    WriteFile(Path("256.csv"), first256 + "\r\n");
    // The one-line warning given when a file holds more passages than the 256 that can be read.
    const std::string warning =
        "concours-cli: warning: " + Path("300.csv") + ": only the first 256 passages were read\n";

    TRun run = RunCli({"stats", QPath("300.csv"), "--json"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    // Passages were left unread, so unread_passages is true and the same warning goes to standard
    // error.
    EXPECT_TRUE(Json(run)["unread_passages"].toBool());
    EXPECT_EQ(run.Err, warning);
    run = RunCli({"stats", QPath("256.csv"), "--json"});
    // All 256 passages were read: the field is present, and false.
    EXPECT_FALSE(Json(run)["unread_passages"].toBool());
    EXPECT_TRUE(Json(run)["unread_passages"].isBool());
    EXPECT_EQ(run.Err, "");

    // Onto the file itself, by its name or by another link to it: refused, nothing written.
    ASSERT_EQ(::link(Path("300.csv").c_str(), Path("hard.csv").c_str()), 0);
    // Writing the order back over a file that was only partly read would lose passages. The tool
    // refuses under either name, prints nothing even with --json, and gives one line.
    for (const char* out : {"300.csv", "hard.csv"}) {
        run = RunCli({"optimize", QPath("300.csv"), "-o", QPath(out), "--json"});
        EXPECT_EQ(run.Code, 1) << out;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_NE(run.Err.find("only the first 256 passages were read"), std::string::npos);
        EXPECT_EQ(ReadFile(Path("300.csv")), full);
    }
    // Onto another file: written, with the warning.
    run = RunCli({"optimize", QPath("300.csv"), "-o", QPath("out.csv")});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Err, warning);
    EXPECT_EQ(Parse(ReadFile(Path("out.csv")))->NbPass, 256);
    // All read: its own file may be replaced.
    run = RunCli({"optimize", QPath("256.csv"), "-o", QPath("256.csv")});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
}

TEST_F(Cli, FileNamesAreTakenByteForByte) {
    // Bytes that are not valid UTF-8 in the name. RunCliBytes passes them unchanged, with no round
    // trip through QString.
    const std::string name = Path("ordre\xFF\xFE.csv");
    WriteFile(name, WorkedFile);
    TRun run = RunCliBytes({"optimize", name, "-o", Path("sortie\xE9.csv"), "--json"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    // Reading, optimising and saving all work under such names: cost 48, six passages.
    EXPECT_EQ(Json(run)["cost"].toInteger(), 48);
    EXPECT_EQ(Parse(ReadFile(Path("sortie\xE9.csv")))->NbPass, 6);
    const std::string missing = Path("absent\xFF.csv");
    run = RunCliBytes({"stats", missing});
    EXPECT_EQ(run.Code, 1);
    // The error message repeats the name's bytes unchanged.
    EXPECT_EQ(run.Err, "concours-cli: " + missing + ": No such file or directory\n");
}

TEST_F(Cli, StatsPrintsTheWindowsFiguresInTheLocale) {
    TRun run = RunCli({"stats", QPath("worked.csv")});
    EXPECT_EQ(run.Code, 0) << run.Err;
    // At the default depth of 4 the worked order costs 90, an average of 90/6 = 15.000. The C
    // locale gives a decimal point.
    EXPECT_EQ(run.Out, "Coût global : 90\n"
                       "Coût moyen : 15.000\n"
                       "Plus proche voisin : 0 OK  vs  6 KO\n"
                       "1.50 dans [1...4]\n");
    EXPECT_EQ(run.Err, HeaderWarning());
    // French separators: decimal comma, and the narrow no-break space as a plain space.
    auto deep = WorkedOrder(30);
    deep->Cost = deep->CalcAllCosts();
    const TResultsTexts expected = ResultsTexts(*deep, {',', ' '});
    // Checks that the total at depth 30 is large enough to show a thousands separator, so grouping
    // is really exercised.
    ASSERT_NE(expected.Cost.find(' '), std::string::npos) << expected.Cost;
    // The same file under the French locale, at depth 30.
    run = RunCli({"stats", QPath("worked.csv"), "--depth", "30"}, "fr_FR.UTF-8");
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "Coût global : " + expected.Cost + "\nCoût moyen : " + expected.CostAvg +
                           "\nPlus proche voisin : 0 OK  vs  6 KO\n1,50 dans [1...30]\n");
}

TEST_F(Cli, StatsOfAnEmptyOrderShowsTheLabelsAlone) {
    // Empty lines only: nothing was left unread.
    WriteFile(Path("empty.csv"), "\r\n");
    const TRun run = RunCli({"stats", QPath("empty.csv")});
    EXPECT_EQ(run.Code, 0);
    // With no passage, each label is printed without a figure.
    EXPECT_EQ(run.Out, "Coût global :\nCoût moyen :\nPlus proche voisin :\n");
    // The JSON still gives an empty passage list, a cost of 0, and one skipped line.
    const QJsonObject json = Json(RunCli({"stats", QPath("empty.csv"), "--json"}));
    EXPECT_EQ(json["passes"].toArray().size(), 0);
    EXPECT_EQ(json["cost"].toInteger(), 0);
    EXPECT_EQ(json["skipped_lines"].toInteger(), 1);
}

TEST_F(Cli, OptimizeTheWorkedOrderFrom90To48) {
    TRun run = RunCli({"optimize", QPath("worked.csv")});
    EXPECT_EQ(run.Code, 0) << run.Err;
    // Two passes with three exchanges bring the cost from 90 down to 48, an average of 48/6 =
    // 8.000.
    EXPECT_EQ(run.Out, "Passe : 2\nPermutation : 3\n"
                       "Coût global : 48\n"
                       "Coût moyen : 8.000\n"
                       "Plus proche voisin : 0 OK  vs  6 KO\n"
                       "2.50 dans [1...4]\n");
    // Without -o the optimised order is only reported; the input is left alone.
    EXPECT_EQ(ReadFile(Path("worked.csv")), WorkedFile) << "nothing written without -o";

    run = RunCli({"optimize", QPath("worked.csv"), "--json"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    const QJsonObject json = Json(run);
    EXPECT_EQ(json["cost"].toInteger(), 48);
    EXPECT_EQ(json["cost_ref"].toInteger(), 90);
    // Zero-based exchanges. Starting from A/X A/Y B/X C/Z A/Z B/Y, swapping 0 and 4 gives A/Z A/Y
    // B/X C/Z A/X B/Y, swapping 1 and 2 gives A/Z B/X A/Y C/Z A/X B/Y, and swapping 4 and 5 gives
    // the final order.
    EXPECT_EQ(Rows(json["swaps"]), (std::vector<std::vector<qint64>>{{0, 4}, {1, 2}, {4, 5}}));
    EXPECT_EQ(json["highest"].toInteger(-1), 2);
    // In JSON the two phase lines are joined by "\n\r".
    EXPECT_EQ(json["phase"].toString(), "Passe : 2\n\rPermutation : 3");
    // A/Z, B/X, A/Y, C/Z, B/Y, A/X with their costs, none pinned.
    EXPECT_EQ(Rows(json["passes"]), (std::vector<std::vector<qint64>>{{1, 3, 10, 0},
                                                                      {2, 1, 4, 0},
                                                                      {1, 2, 17, 0},
                                                                      {3, 3, 3, 0},
                                                                      {2, 2, 10, 0},
                                                                      {1, 1, 4, 0}}));
    EXPECT_EQ(json["ok"].toInteger(), 0);
    EXPECT_EQ(json["ko"].toInteger(), 6);
    // dist_sum and deep describe the neighbour figures and the depth used, 4 by default.
    EXPECT_EQ(json["dist_sum"].toInteger(), 15);
    EXPECT_EQ(json["deep"].toInteger(), 4);
    EXPECT_EQ(json["skipped_lines"].toInteger(), 1);
    // Riders and horses are [number, passages, name]: A rides three times, and each horse is
    // ridden twice.
    EXPECT_EQ(QJsonDocument(json["riders"].toArray()).toJson(QJsonDocument::Compact),
              R"([[1,3,"A"],[2,2,"B"],[3,1,"C"]])");
    EXPECT_EQ(QJsonDocument(json["horses"].toArray()).toJson(QJsonDocument::Compact),
              R"([[1,2,"X"],[2,2,"Y"],[3,2,"Z"]])");
}

TEST_F(Cli, DeepSearchNeverEndsAboveTheOptimiserAndProvesWhatItCan) {
    // --deep asks for the exhaustive search, bounded here by 0.2 seconds and seeded, then saved to
    // deep.csv.
    TRun run = RunCli({"optimize", QPath("worked.csv"), "--deep", "--seconds", "0.2", "--seed", "1",
                       "--json", "-o", QPath("deep.csv")});
    ASSERT_EQ(run.Code, 0) << run.Err;
    QJsonObject json = Json(run);
    EXPECT_LE(json["cost"].toInteger(), 48);
    EXPECT_EQ(json["cost_ref"].toInteger(), 90);
    // The total may never be below the lower bound it reports.
    EXPECT_GE(json["cost"].toInteger(), json["lower_bound"].toInteger());
    EXPECT_GT(json["lower_bound"].toInteger(), 0) << "rider A's three passages cannot be apart";
    // The deep search reports no list of exchanges, so swaps is null rather than an array.
    EXPECT_TRUE(json["swaps"].isNull());
    // Six passages: every order is weighed, which proves 48 the best although the bound is lower.
    EXPECT_EQ(json["cost"].toInteger(), 48);
    EXPECT_TRUE(json["proven_optimal"].toBool());
    // The phase says the optimum was reached and that conflicts cannot be avoided.
    EXPECT_EQ(json["phase"].toString(), QStringLiteral("Optimum atteint\n\rConflits inévitables"));
    EXPECT_EQ(json["highest"].toInteger(-1), 2);
    // The saved order keeps the same riders as the input, with their numbers, names and passage
    // counts.
    EXPECT_EQ(Tables(*Parse(ReadFile(Path("deep.csv")))).Riders, Tables(*Parse(WorkedFile)).Riders);

    // Rider 1 twice among four passages: at depth 1 an order without repeats exists.
    WriteFile(Path("loose.csv"), "1;A;1;X\r\n1;A;2;Y\r\n2;B;3;Z\r\n3;C;4;W\r\n");
    run = RunCli({"optimize", QPath("loose.csv"), "--depth", "1", "--deep", "--json"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    json = Json(run);
    EXPECT_EQ(json["cost"].toInteger(), 0);
    EXPECT_EQ(json["lower_bound"].toInteger(), 0);
    EXPECT_TRUE(json["proven_optimal"].toBool());
    // A zero-cost optimum gives no second line about unavoidable conflicts.
    EXPECT_EQ(json["phase"].toString(), "Optimum atteint");

    // Orders of 3 passages or fewer: no step chooses a line, so no highest passage.
    WriteFile(Path("three.csv"), "1;A;1;X\r\n1;A;1;X\r\n2;B;2;Y\r\n");
    WriteFile(Path("one.csv"), "1;A;1;X\r\n");
    for (const char* file : {"three.csv", "one.csv"}) {
        json = Json(RunCli({"optimize", QPath(file), "--deep", "--json"}));
        // highest is null when no step chose a line, yet the result still counts as proven
        // optimal.
        EXPECT_TRUE(json["highest"].isNull()) << file;
        EXPECT_TRUE(json["proven_optimal"].toBool()) << file;
    }
}

TEST_F(Cli, StatsJsonHasNoOptimiserResults) {
    // stats computes figures but runs no optimiser.
    const QJsonObject json = Json(RunCli({"stats", QPath("worked.csv"), "--json", "--depth", "2"}));
    EXPECT_TRUE(json["highest"].isNull());
    EXPECT_TRUE(json["swaps"].isNull());
    EXPECT_EQ(json["phase"].toString(), "");
    EXPECT_EQ(json["deep"].toInteger(), 2);
    // The cost is the loaded order's total at depth 2, as computed in process.
    EXPECT_EQ(json["cost"].toInteger(), WorkedOrder(2)->CalcAllCosts());
    // With no optimisation, cost_ref and cost are the same total.
    EXPECT_EQ(json["cost_ref"].toInteger(), json["cost"].toInteger())
        << "the loaded total at that depth";
    // Too short an order for the optimiser: no exchange and no highest passage.
    WriteFile(Path("three.csv"), "1;A;1;X\r\n1;A;1;X\r\n2;B;2;Y\r\n");
    // The plain optimiser on a three-passage order runs no step. Unlike --deep, it reports an
    // empty array of swaps, not null.
    const QJsonObject three = Json(RunCli({"optimize", QPath("three.csv"), "--json"}));
    EXPECT_TRUE(three["highest"].isNull());
    EXPECT_EQ(three["swaps"].toArray().size(), 0);
    EXPECT_TRUE(three["swaps"].isArray());
}

TEST_F(Cli, JsonWritesLargeCostsExactly) {
    // 256 passages of one rider on one horse at depth 48: totals beyond 2^53.
    std::string bytes;
    // 256 identical passages, each one a repeat of the one before.
    for (int i = 0; i < 256; ++i)
        bytes += "7;Seul;9;Cheval\r\n";
    WriteFile(Path("same.csv"), bytes);
    // The same input is loaded and costed in process at depth 48, to know the exact total.
    auto c = Parse(bytes);
    c->SetDeep(48);
    const int64_t total = c->CalcAllCosts();
    // Beyond 2^53 a double cannot hold every integer. The checks read the raw text and compare it
    // with std::to_string digits.
    ASSERT_GT(total, int64_t{1} << 53);
    const TRun run = RunCli({"stats", QPath("same.csv"), "--depth", "48", "--json"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    // The cost must appear as exact digits followed by a comma.
    EXPECT_NE(run.Out.find("\"cost\":" + std::to_string(total) + ","), std::string::npos)
        << run.Out.substr(0, 200);
    EXPECT_NE(run.Out.find("\"cost_ref\":" + std::to_string(total) + ","), std::string::npos);
    // The first passage's cost, with its pinned flag written as false.
    EXPECT_NE(run.Out.find("\"passes\":[[7,9," + std::to_string(c->Passes[0].Cost) + ",false],"),
              std::string::npos);
    // A passage from the middle of the order is checked the same way.
    EXPECT_NE(run.Out.find("[7,9," + std::to_string(c->Passes[128].Cost) + ",false]"),
              std::string::npos);
}

TEST_F(Cli, NamesAreUtf8WithInvalidBytesReplaced) {
    // A name's own byte-order mark is one of its characters; a name cut inside a character ends
    // with U+FFFD.
    WriteFile(Path("names.csv"), "1;Hélène;2;Bad\xFF\xFE byte\r\n3;\xEF\xBB\xBF"
                                 "Anne;4;" +
                                     std::string(254, 'e') + "\xC3\xA9\r\n");
    // Names are read as bytes and then decoded as UTF-8 for output.
    const TRun run = RunCli({"stats", QPath("names.csv"), "--json"});
    const QJsonObject json = Json(run);
    // Valid UTF-8 comes through unchanged.
    EXPECT_EQ(json["riders"].toArray()[0].toArray()[2].toString(), QString::fromUtf8("Hélène"));
    // Each of the two invalid bytes becomes its own U+FFFD.
    EXPECT_EQ(json["horses"].toArray()[0].toArray()[2].toString(),
              QString::fromUtf8("Bad\uFFFD\uFFFD byte"));
    // Read from the text itself: Qt's UTF-8 decoding, JSON's included, drops a leading mark.
    EXPECT_NE(run.Out.find("[3,1,\"\xEF\xBB\xBF"
                           "Anne\"]"),
              std::string::npos)
        << run.Out;
    // 254 'e' bytes plus the two bytes of 'é' make 256 bytes. Keeping 255 cuts 'é' in half, and
    // that half becomes U+FFFD.
    EXPECT_EQ(json["horses"].toArray()[1].toArray()[2].toString(),
              QString(254, 'e') + QChar(0xFFFD));
}

TEST_F(Cli, OptimizedOrderWrittenThroughOutReadsBack) {
    // The same run for three separators, each given by its name and replacing ';' in the input.
    for (const auto& [sepName, sep] :
         std::vector<std::pair<QString, char>>{{";", ';'}, {"tab", '\t'}, {":", ':'}}) {
        std::string input = WorkedFile;
        // The separator is swapped in both the input and the expected output, so the order is
        // written with the separator it was read with.
        std::replace(input.begin(), input.end(), ';', sep);
        WriteFile(Path("in.csv"), input);
        const TRun optimized = RunCli(
            {"optimize", QPath("in.csv"), "--sep", sepName, "-o", QPath("out.csv"), "--json"});
        ASSERT_EQ(optimized.Code, 0) << optimized.Err;
        // The optimised order, six passages starting with A/Z.
        std::string expected = "1;A;3;Z\r\n2;B;1;X\r\n1;A;2;Y\r\n3;C;3;Z\r\n2;B;2;Y\r\n1;A;1;X\r\n";
        std::replace(expected.begin(), expected.end(), ';', sep);
        EXPECT_EQ(ReadFile(Path("out.csv")), expected);
        const QJsonObject before = Json(optimized);
        // Reading the saved file back gives the same passages, riders and horses as the optimiser
        // reported.
        const QJsonObject after =
            Json(RunCli({"stats", QPath("out.csv"), "--sep", sepName, "--json"}));
        EXPECT_EQ(after["passes"], before["passes"]);
        EXPECT_EQ(after["riders"], before["riders"]);
        EXPECT_EQ(after["horses"], before["horses"]);
        // Read back, the saved order already costs 48 at the default depth.
        EXPECT_EQ(after["cost_ref"].toInteger(), 48);
        // The saved file has no header line, so nothing is skipped.
        EXPECT_EQ(after["skipped_lines"].toInteger(), 0);
    }
}

TEST_F(Cli, OptimizeCanReplaceItsOwnFile) {
    // Every line read: nothing is lost by replacing the file.
    WriteFile(Path("order.csv"), WorkedFile.substr(WorkedFile.find("\r\n") + 2));
    const TRun run = RunCli({"optimize", QPath("order.csv"), "-o", QPath("order.csv")});
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(ReadFile(Path("order.csv")),
              "1;A;3;Z\r\n2;B;1;X\r\n1;A;2;Y\r\n3;C;3;Z\r\n2;B;2;Y\r\n1;A;1;X\r\n");
    // A second optimisation of the saved order finds no exchange that lowers the cost.
    const QJsonObject again = Json(RunCli({"optimize", QPath("order.csv"), "--json"}));
    EXPECT_EQ(again["cost"].toInteger(), 48);
    EXPECT_EQ(again["swaps"].toArray().size(), 0);
}

TEST_F(Cli, GenerateWritesTheGeneratorsOrder) {
    // The expected order, built in process with the separator that the tool is given.
    auto expected = [](int32_t n, uint32_t seed, char sep) {
        auto c = std::make_unique<TCompetition>();
        c->Sep = sep;
        std::mt19937 rng(seed);
        Generate(*c, n, rng);
        return FormatRunOrder(*c);
    };
    // With --seed 7 and five passages, standard output holds the generated order itself.
    TRun run = RunCli({"generate", "5", "--seed", "7"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, expected(5, 7, ';'));
    // With no count given, 48 passages are generated, and -o leaves standard output empty.
    run = RunCli({"generate", "--seed", "4294967295", "--sep", "tab", "-o", QPath("gen.csv")});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadFile(Path("gen.csv")), expected(48, 4294967295u, '\t'));
    // The maximum count of 256, comma separated, gives 256 lines.
    run = RunCli({"generate", "256", "--sep", ","});
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 256);
    // The tab-separated file reads back as 48 passages.
    EXPECT_EQ(Json(RunCli({"stats", QPath("gen.csv"), "--sep", "tab", "--json"}))["passes"]
                  .toArray()
                  .size(),
              48);
}

TEST_F(Cli, StandardOutputThatCannotBeWrittenIsAFailure) {
    // Root only, as the node is made with mknod.
    const std::string full = FullDeviceCopy(Dir.path().toStdString());
    if (full.empty()) GTEST_SKIP() << "only root makes a copy of the full device";
    // The generated order is sent to standard output, which is the full device.
    const TRun run = RunCliBytes({"generate", "--seed", "1"}, {"C.UTF-8", full, {}, {}, false, {}});
    EXPECT_EQ(run.Code, 1);
    // Exit 1 with a single line naming standard output and the system's error.
    EXPECT_EQ(run.Err, "concours-cli: standard output: No space left on device\n");
}

TEST(CliSegment, PrintsBothResults) {
    // Each case gives two inputs in 0..255 and the exact line printed for them; the order of the
    // inputs matters, as 6 4 and 4 6 show.
    for (const auto& [x, y, expected] :
         std::vector<std::tuple<QString, QString, std::string>>{{"6", "4", "8 5\n"},
                                                                {"4", "6", "5 8\n"},
                                                                {"254", "252", "380 377\n"},
                                                                {"0", "7", "0 7\n"},
                                                                {"7", "3", "7 3\n"},
                                                                {"255", "255", "256 255\n"}}) {
        const TRun run = RunCli({"segment", x, y});
        EXPECT_EQ(run.Code, 0) << run.Err;
        EXPECT_EQ(run.Out, expected);
    }
}

TEST_F(Cli, PinnedLinesKeepTheirPassagesThroughBothOptimisers) {
    // Line 1 (A/X) pinned: the optimiser's walk starts from line 2.
    TRun run = RunCli(
        {"optimize", QPath("worked.csv"), "--pin", "1", "--json", "-o", QPath("pinned.csv")});
    ASSERT_EQ(run.Code, 0) << run.Err;
    QJsonObject json = Json(run);
    // Zero-based: swapping 1 and 3 gives A/X C/Z B/X A/Y A/Z B/Y, then swapping 2 and 3 gives A/X
    // C/Z A/Y B/X A/Z B/Y, for a cost of 62.
    EXPECT_EQ(Rows(json["swaps"]), (std::vector<std::vector<qint64>>{{1, 3}, {2, 3}}));
    EXPECT_EQ(json["cost"].toInteger(), 62);
    const auto passes = Rows(json["passes"]);
    ASSERT_EQ(passes.size(), 6u);
    // The first row is rider 1 on horse 1, cost 11, pinned.
    EXPECT_EQ(passes[0], (std::vector<qint64>{1, 1, 11, 1}));
    // All other rows carry a pinned flag of 0.
    for (std::size_t k = 1; k < passes.size(); ++k)
        EXPECT_EQ(passes[k][3], 0) << "line " << k + 1;
    // The saved file starts with A/X like any order; the pins themselves are not written into it.
    EXPECT_EQ(ReadFile(Path("pinned.csv")).rfind("1;A;1;X\r\n", 0), 0u)
        << "the file holds the order, not the pins";

    // The deep search weighs every order that keeps A/X first: 48, the best order read backwards.
    json = Json(RunCli({"optimize", QPath("worked.csv"), "--pin", "1", "--deep", "--json"}));
    EXPECT_EQ(json["cost"].toInteger(), 48);
    EXPECT_TRUE(json["proven_optimal"].toBool());
    EXPECT_EQ(Rows(json["passes"])[0], (std::vector<qint64>{1, 1, 4, 1}));

    // stats only marks them; a line pinned twice is pinned once.
    json = Json(
        RunCli({"stats", QPath("worked.csv"), "--pin", "2", "--pin", "6", "--pin", "2", "--json"}));
    std::vector<qint64> pins;
    for (const auto& row : Rows(json["passes"]))
        pins.push_back(row[3]);
    EXPECT_EQ(pins, (std::vector<qint64>{0, 1, 0, 0, 0, 1}));
}

TEST_F(Cli, StartListOfTheWorkedOrder) {
    // A/X, A/Y, B/X, C/Z, A/Z, B/Y from 08:00, 1 min 45 s apart, a 15 min break after line 3.
    TRun run = RunCli({"startlist", QPath("worked.csv"), "--break", "3:15", "--json"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    QJsonObject json = Json(run);
    // The defaults are a start at 08:00:00 and 105 seconds between starts.
    EXPECT_EQ(json["start"].toString(), "08:00:00");
    EXPECT_EQ(json["interval_s"].toInteger(), 105);
    EXPECT_EQ(json["title"].toString(), "");
    EXPECT_EQ(Rows(json["breaks"]), (std::vector<std::vector<qint64>>{{3, 15}}));
    struct Row {
        const char* time;
        int rider, horse;
        double riderGap, horseGap; // -1: none
        bool flagRider, flagHorse;
    };
    const Row expected[] = {
        {"08:00:00", 1, 1, -1, -1, false, false},     {"08:01:45", 1, 2, 1.75, -1, true, false},
        {"08:03:30", 2, 1, -1, 3.5, false, true},     {"08:20:15", 3, 3, -1, -1, false, false},
        {"08:22:00", 1, 3, 20.25, 1.75, false, true}, {"08:23:45", 2, 2, 20.25, 22, false, true}};
    const QJsonArray rows = json["rows"].toArray();
    ASSERT_EQ(rows.size(), 6);
    for (int k = 0; k < 6; ++k) {
        const QJsonObject row = rows[k].toObject();
        const Row& e = expected[k];
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(row["line"].toInteger(), k + 1);
        EXPECT_EQ(row["time"].toString(), e.time);
        EXPECT_EQ(row["rider"].toArray()[0].toInteger(), e.rider);
        EXPECT_EQ(row["horse"].toArray()[0].toInteger(), e.horse);
        // Rider numbers 1, 2 and 3 carry the names A, B and C.
        EXPECT_EQ(row["rider"].toArray()[1].toString(), QString(QChar('A' + e.rider - 1)));
        // A null gap means the rider or horse has no earlier ride, and reads as -1 here.
        EXPECT_EQ(row["rider_gap_min"].isNull() ? -1 : row["rider_gap_min"].toDouble(), e.riderGap);
        EXPECT_EQ(row["horse_gap_min"].isNull() ? -1 : row["horse_gap_min"].toDouble(), e.horseGap);
        EXPECT_EQ(row["flag_rider"].toBool(), e.flagRider);
        EXPECT_EQ(row["flag_horse"].toBool(), e.flagHorse);
    }
    EXPECT_EQ(json["last_start"].toString(), "08:23:45");
    // One rider gap and three horse gaps fall below their thresholds.
    EXPECT_EQ(json["riders_below"].toInteger(), 1);
    EXPECT_EQ(json["horses_below"].toInteger(), 3);

    // Past midnight the hours go on; thresholds of 0 flag nothing.
    json = Json(RunCli({"startlist", QPath("worked.csv"), "--start", "23:55", "--interval", "2:00",
                        "--rider-gap", "0", "--horse-gap", "0", "--format", "json"}));
    EXPECT_EQ(json["last_start"].toString(), "24:05:00");
    EXPECT_EQ(json["riders_below"].toInteger(), 0);
    EXPECT_EQ(json["horses_below"].toInteger(), 0);

    // The terminal table: every start on a whole minute shows HH:MM.
    run = RunCli({"startlist", QPath("worked.csv"), "--interval", "2:00", "--title", "Grand Prix"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    // The title is the first line of the table.
    EXPECT_EQ(run.Out.rfind("Grand Prix\n", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find(" 6  08:10 "), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Dernier départ 08:10"), std::string::npos) << run.Out;
}

TEST_F(Cli, StartListDocumentsAreWrittenToOut) {
    // Every document is written to the file given, with ';' as the CSV separator.
    const auto run = [&](const char* format, const char* out) {
        return RunCli(
            {"startlist", QPath("worked.csv"), "--format", format, "-o", QPath(out), "--sep", ";"});
    };
    // With -o, nothing goes to standard output.
    TRun r = run("csv", "list.csv");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    const std::string csv = ReadFile(Path("list.csv"));
    // The CSV starts with a UTF-8 byte-order mark and a header row. The first start has no earlier
    // ride, so both gap fields are empty.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBFN°;Heure;Dossard cavalier;Cavalier;Dossard cheval;Cheval;"
                        "Écart cavalier;Écart cheval\r\n1;08:00:00;1;A;1;X;;\r\n",
                        0),
              0u)
        << csv;
    // Seven line ends: one header row and six passages.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7);

    r = run("html", "list.html");
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::string html = ReadFile(Path("list.html"));
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    // Counts every "<tr" in the HTML.
    std::size_t rows = 0;
    for (std::size_t at = html.find("<tr"); at != std::string::npos; at = html.find("<tr", at + 1))
        ++rows;
    EXPECT_EQ(rows, 7u) << "the header row and six passages";

    // The PDF is made with no extra message on standard error, only the header warning from the
    // read.
    r = run("pdf", "list.pdf");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Err, HeaderWarning()) << "no word from Qt";
    EXPECT_EQ(ReadFile(Path("list.pdf")).rfind("%PDF-", 0), 0u);

    // Never over the order it is made from.
    r = run("text", "worked.csv");
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("not writing a start list over the order"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadFile(Path("worked.csv")), WorkedFile);
}

namespace {

// Riders 1 to `twice` on two horses each, then `once` riders on one, every horse ridden once,
// each rider's passages side by side.
std::string TwiceRidersFile(int twice, int once) {
    // Riders 1 to `twice` get two consecutive lines each, the others one. TwiceRidersFile(10, 10)
    // has 30 lines and horses 1 to 30.
    std::string file;
    int horse = 0;
    for (int r = 1; r <= twice + once; ++r)
        for (int k = 0; k < (r <= twice ? 2 : 1); ++k) {
            // The horse number goes up on every line, so no horse is ridden twice.
            ++horse;
            file += std::to_string(r) + ";R" + std::to_string(r) + ";" + std::to_string(horse) +
                    ";H" + std::to_string(horse) + "\r\n";
        }
    return file;
}

} // namespace

// The gap optimiser shares the start list's checks of time, interval, break and gap settings, and
// they are refused where they do not belong. Every case must exit 2 with nothing on standard
// output.
TEST_F(Cli, GapOptionsAreCheckedAsTheStartListsAre) {
    const QString file = QPath("worked.csv");
    struct Case {
        QStringList args;
        std::string named;
    };
    for (const auto& [args, named] : {
             Case{{"optimize", file, "--start", "09:00"}, "--start goes with --gaps"},
             Case{{"optimize", file, "--rider-gap", "15"}, "--rider-gap goes with --gaps"},
             Case{{"optimize", file, "--threads", "2"}, "--threads goes with --deep or --gaps"},
             Case{{"optimize", file, "--gaps", "--threads", "0"}, "threads \"0\""},
             Case{{"optimize", file, "--gaps", "--interval", "0:05"}, "--interval \"0:05\""},
             Case{{"optimize", file, "--gaps", "--break", "6:15"}, "--break 6:15"},
             Case{{"optimize", file, "--gaps", "--rider-gap", "10", "--rider-starts", "3"},
                  "exclude each other"},
             Case{{"startlist", file, "--horse-gap", "10", "--horse-starts", "3"},
                  "exclude each other"},
             Case{{"optimize", file, "--gaps", "--rider-starts", "256"}, "--rider-starts \"256\""},
             Case{{"startlist", file, "--horse-starts", "x"}, "--horse-starts \"x\""},
             Case{{"optimize", file, "--gaps", "--title", "A"}, "--title"},
             Case{{"stats", file, "--gaps"}, "--gaps"},
             Case{{"startlist", file, "--gaps"}, "--gaps"},
         }) {
        // Unlike the general usage check, only the exit status, the empty output and the message
        // text are checked here.
        const TRun run = RunCli(args);
        const std::string shown = args.join(' ').toStdString();
        EXPECT_EQ(run.Code, 2) << shown;
        EXPECT_EQ(run.Out, "") << shown;
        EXPECT_NE(run.Err.find(named), std::string::npos) << shown << ": " << run.Err;
    }
}

TEST_F(Cli, GapsOfThirtyPassagesWithABreakAreAllMet) {
    // Ten riders on two horses each, ten on one, 1:30 per start, 20 minutes of break after
    // line 15, riders 15 minutes apart: the neighbourhood goal leaves short gaps here.
    WriteFile(Path("thirty.csv"), TwiceRidersFile(10, 10));
    // The same settings serve the optimiser and the start list, so their counts can be compared.
    const QStringList settings{"--interval", "1:30", "--break", "15:20", "--rider-gap", "15"};
    // --gaps makes the goal the minimum gaps; the seed makes the search repeatable, and the order
    // is saved to met.csv.
    TRun run = RunCli(QStringList{"optimize", QPath("thirty.csv"), "--gaps", "--seed", "3",
                                  "--json", "-o", QPath("met.csv")} +
                      settings);
    ASSERT_EQ(run.Code, 0) << run.Err;
    const QJsonObject json = Json(run);
    const QJsonObject gaps = json["gaps"].toObject();
    // No short gap, no missing minutes, a bound of 0, and all of it proven.
    EXPECT_EQ(gaps["short"].toInteger(-1), 0);
    EXPECT_EQ(gaps["minutes_missing"].toDouble(-1), 0);
    EXPECT_EQ(gaps["lower_bound"].toInteger(-1), 0);
    EXPECT_TRUE(gaps["proven"].toBool());
    EXPECT_EQ(gaps["riders_below"].toInteger(-1), 0);
    EXPECT_EQ(gaps["horses_below"].toInteger(-1), 0);
    EXPECT_EQ(json["phase"].toString(), QStringLiteral("Tous les écarts respectés"));
    EXPECT_EQ(json["passes"].toArray().size(), 30);

    // The start list of the order written says the same.
    run = RunCli(QStringList{"startlist", QPath("met.csv"), "--json"} + settings);
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(Json(run)["riders_below"].toInteger(-1), 0);

    // The same seed and threads give the same order.
    const TRun again = RunCli(
        QStringList{"optimize", QPath("thirty.csv"), "--gaps", "--seed", "3", "--json"} + settings);
    EXPECT_EQ(Json(again)["passes"], json["passes"]);
}

TEST_F(Cli, GapsUnavoidableByCountingAreProvenInOneLine) {
    // Ten riders who each need 20 lines between their two rides in a class of 30.
    WriteFile(Path("tight.csv"), TwiceRidersFile(10, 10));
    // A horse gap of 0 flags no horse, and one second bounds the search.
    const QStringList args{"optimize", QPath("tight.csv"), "--gaps", "--interval",
                           "1:30",     "--rider-gap",      "31",     "--horse-gap",
                           "0",        "--seconds",        "1"};
    TRun run = RunCli(args + QStringList{"--json"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    const QJsonObject gaps = Json(run)["gaps"].toObject();
    // The search reaches the bound of 1, so the single short gap is proven unavoidable.
    EXPECT_EQ(gaps["short"].toInteger(-1), 1);
    EXPECT_EQ(gaps["lower_bound"].toInteger(-1), 1);
    EXPECT_TRUE(gaps["proven"].toBool());
    EXPECT_EQ(gaps["riders_below"].toInteger(-1), 1);
    EXPECT_EQ(Json(run)["phase"].toString(), QStringLiteral("Écarts courts inévitables : 1"));

    // The text report under the French locale.
    run = RunCli(args, "fr_FR.UTF-8");
    ASSERT_EQ(run.Code, 0) << run.Err;
    // Empty lines are dropped, so the first and last lines are the phase and the summary.
    const auto lines = QString::fromStdString(run.Out).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // The first line is the phase itself.
    EXPECT_EQ(lines.front(), QStringLiteral("Écarts courts inévitables : 1"));
    // The summary joins its figures with " · ". The minutes missing sit in the middle, between the
    // checked start and end.
    EXPECT_TRUE(
        lines.back().startsWith(QStringLiteral("Écarts courts : 1 · Minutes manquantes : ")))
        << lines.back().toStdString();
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral(" · Borne : 1 · Cavaliers : 1 · Chevaux : 0")))
        << lines.back().toStdString();
}

TEST_F(Cli, StartListFlagsAMinimumInStarts) {
    // Rider A on lines 1, 2 and 5: none between the first two, two before the third.
    const TRun run = RunCli({"startlist", QPath("worked.csv"), "--rider-starts", "2", "--json"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    std::vector<bool> flags;
    for (const QJsonValue& row : Json(run)["rows"].toArray())
        flags.push_back(row.toObject()["flag_rider"].toBool());
    // B on lines 3 and 6: two between.
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false, false, false, false}));
}

TEST_F(Cli, StartListForTheBoardOrTheStewardsOnTheShowsDay) {
    const QStringList base{
        "startlist", QPath("worked.csv"), "--interval", "2:00",      "--break",
        "3:15",      "--title",           "Grand Prix", "--details", "Piste 1 · 115 cm",
        "--date",    "2025-04-12"};
    TRun run = RunCli(base);
    ASSERT_EQ(run.Code, 0) << run.Err;
    // The header gives the title, the details, the date written as a French day, and the default
    // minimum gaps of 10 minutes for riders and 30 for horses.
    EXPECT_EQ(run.Out.rfind("Grand Prix\nPiste 1 · 115 cm\nsamedi 12 avril 2025\n"
                            "Écart minimal : cavaliers 10 min, chevaux 30 min\n",
                            0),
              0u)
        << run.Out;
    for (const char* stewards :
         {"Écart cavalier", "2 min !", "Dernier départ", "Pause 15 min – reprise 08:21"})
        EXPECT_NE(run.Out.find(stewards), std::string::npos) << stewards << "\n" << run.Out;

    // --public drops the gap columns, the marks and the last start, so the table header follows
    // the date line directly.
    run = RunCli(QStringList(base) << "--public");
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out.rfind("Grand Prix\nPiste 1 · 115 cm\nsamedi 12 avril 2025\nN°", 0), 0u)
        << run.Out;
    // The break line stays in the posted version.
    EXPECT_NE(run.Out.find("Pause 15 min – reprise 08:21"), std::string::npos) << run.Out;
    for (const char* stewardsOnly : {"Écart", " !", "Dernier départ"})
        EXPECT_EQ(run.Out.find(stewardsOnly), std::string::npos) << stewardsOnly << "\n" << run.Out;

    // The JSON keeps every column, in both versions, and says the day.
    for (const bool posted : {false, true}) {
        // The JSON is the same with or without --public.
        QStringList args = QStringList(base) << "--json";
        if (posted) args << "--public";
        const QJsonObject json = Json(RunCli(args));
        EXPECT_EQ(json["date"].toString(), "2025-04-12");
        EXPECT_EQ(json["details"].toString(), QStringLiteral("Piste 1 · 115 cm"));
        EXPECT_EQ(json["rows"].toArray()[1].toObject()["rider_gap_min"].toDouble(), 2.0);
        EXPECT_TRUE(json["rows"].toArray()[1].toObject()["flag_rider"].toBool());
    }
    // Without --date, today.
    const QDate today = QDate::fromString(
        Json(RunCli({"startlist", QPath("worked.csv"), "--json"}))["date"].toString(), Qt::ISODate);
    // daysTo counts from the tool's date to the test's own date.
    EXPECT_LE(std::abs(today.daysTo(QDate::currentDate())), 1);
}

TEST_F(Cli, EachRidersTimetableInEveryForm) {
    // The per-rider timetable, with no break, so starts are simply 1:45 apart from 08:00.
    const QStringList base{"startlist", QPath("worked.csv"), "--by-rider", "--date", "2025-04-12"};
    TRun run = RunCli(base);
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "Départs\nHoraires par cavalier\nsamedi 12 avril 2025\n"
                       "  Heure     N°  Dossard cheval  Cheval\n"
                       "A (1)\n"
                       "  08:00:00   1               1  X\n"
                       "  08:01:45   2               2  Y\n"
                       "  08:07:00   5               3  Z\n"
                       "B (2)\n"
                       "  08:03:30   3               1  X\n"
                       "  08:08:45   6               2  Y\n"
                       "C (3)\n"
                       "  08:05:15   4               3  Z\n");
    // The same timetable in JSON: one object per rider, each with a list of its starts.
    const QJsonObject json = Json(RunCli(QStringList(base) << "--json"));
    EXPECT_EQ(json["date"].toString(), "2025-04-12");
    const QJsonArray riders = json["riders"].toArray();
    ASSERT_EQ(riders.size(), 3);
    const QJsonObject a = riders[0].toObject();
    EXPECT_EQ(a["rider"].toArray(), (QJsonArray{1, "A"}));
    const QJsonArray starts = a["starts"].toArray();
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[2].toObject()["line"].toInteger(), 5);
    EXPECT_EQ(starts[2].toObject()["time"].toString(), "08:07:00");
    EXPECT_EQ(starts[2].toObject()["horse"].toArray(), (QJsonArray{3, "Z"}));

    // CSV may go to standard output: it starts with the byte-order mark and puts the rider's name
    // first.
    run = RunCli(QStringList(base) << "--format"
                                   << "csv");
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out.rfind("\xEF\xBB\xBF"
                            "Cavalier;Dossard cavalier;Heure;N°;Dossard cheval;"
                            "Cheval\r\nA;1;08:00:00;1;1;X\r\n",
                            0),
              0u)
        << run.Out;
    // HTML and PDF are written to files, since PDF needs -o.
    for (const char* format : {"html", "pdf"}) {
        const QString out = QPath(format == std::string("pdf") ? "riders.pdf" : "riders.html");
        run = RunCli(QStringList(base) << "--format" << format << "-o" << out);
        ASSERT_EQ(run.Code, 0) << run.Err;
        const std::string bytes = ReadFile(out.toStdString());
        EXPECT_NE(bytes.find(format == std::string("pdf") ? "%PDF-" : "Horaires par cavalier"),
                  std::string::npos)
            << format;
    }
}

// 256 starts from 23:59:59, 30 minutes apart, end past 99 hours: the PDF shows them whole.
TEST_F(Cli, TimesPast99HoursAreWholeInThePdf) {
    // 256 generated passages, the largest order.
    ASSERT_EQ(RunCli({"generate", "256", "--seed", "3", "-o", QPath("big.csv")}).Code, 0);
    // 255 intervals of 30 minutes after 23:59:59 end at 23:59:59 + 127:30:00 = 151:29:59.
    const TRun run = RunCli({"startlist", QPath("big.csv"), "--start", "23:59:59", "--interval",
                             "30:00", "--format", "pdf", "-o", QPath("big.pdf")});
    ASSERT_EQ(run.Code, 0) << run.Err;
    // pdftotext with -layout writes the PDF's text to standard output ("-"), which is then
    // searched for times.
    QProcess text;
    text.start("pdftotext", {"-layout", QPath("big.pdf"), "-"});
    // A wait of 60 seconds for the conversion.
    ASSERT_TRUE(text.waitForFinished(60000));
    const std::string pdf = text.readAllStandardOutput().toStdString();
    EXPECT_NE(pdf.find("151:29:59"), std::string::npos) << "the last start, whole";
    // 100:29:59 is 153 intervals in, the first three-digit hour in the list.
    EXPECT_NE(pdf.find("100:29:59"), std::string::npos);
    // No time was cut short with an ellipsis.
    EXPECT_EQ(pdf.find("…"), std::string::npos);
}

TEST_F(Cli, AReadWithoutPassageIsAnErrorNamingTheSeparatorThatReads) {
    // The worked order without its header, then read with other separators.
    const std::string order = WorkedFile.substr(WorkedFile.find("\r\n") + 2);
    WriteFile(Path("o.csv"), order);
    // Neither line reads as a passage with any separator.
    WriteFile(Path("words.csv"), "Cavalier;Nom;Cheval;Nom\r\nfin\r\n");
    struct Case {
        QStringList args;
        std::string message; // after "concours-cli: FILE: "
    };
    for (const auto& [args, message] : {
             // With the wrong separator all six lines are skipped. The message lists the first
             // five lines, then "...", and names ';', which would read all six.
             Case{{"optimize", QPath("o.csv"), "--sep", "tab", "-o", QPath("o.csv")},
                  "no passage read with --sep \"tab\": 6 lines skipped (lines 1, 2, 3, 4, 5, ...); "
                  "--sep \";\" reads 6 passages"},
             Case{{"optimize", QPath("o.csv"), "--sep", ",", "-o", QPath("o.csv"), "--json"},
                  "no passage read with --sep \",\": 6 lines skipped (lines 1, 2, 3, 4, 5, ...); "
                  "--sep \";\" reads 6 passages"},
             Case{{"stats", QPath("o.csv"), "--sep", ":"},
                  "no passage read with --sep \":\": 6 lines skipped (lines 1, 2, 3, 4, 5, ...); "
                  "--sep \";\" reads 6 passages"},
             Case{{"startlist", QPath("o.csv"), "--sep", "tab", "-o", QPath("list.csv")},
                  "no passage read with --sep \"tab\": 6 lines skipped (lines 1, 2, 3, 4, 5, ...); "
                  "--sep \";\" reads 6 passages"},
             Case{{"stats", QPath("words.csv"), "--json"},
                  "no passage read with --sep \";\": 2 lines skipped (lines 1, 2); no separator "
                  "reads any passage"},
         }) {
        // Each case is a failed operation: exit 1, with nothing on standard output.
        const TRun run = RunCli(args);
        const std::string shown = args.join(' ').toStdString();
        EXPECT_EQ(run.Code, 1) << shown;
        EXPECT_EQ(run.Out, "") << shown;
        // The message follows the file name given as the second argument.
        EXPECT_EQ(run.Err, "concours-cli: " + args[1].toStdString() + ": " + message + "\n")
            << shown;
    }
    // o.csv served as both input and -o in two cases, and it is unchanged.
    EXPECT_EQ(ReadFile(Path("o.csv")), order) << "nothing written";
    // startlist made no list.
    EXPECT_FALSE(QFile::exists(QPath("list.csv")));
}

TEST_F(Cli, ARewriteNeverDropsWhatWasNotRead) {
    const std::string header = "Cavalier;Nom;Cheval;Nom\r\n";
    const std::string blank = "103 ;Hugo Bernard;205;Sirocco II\r\n";
    // The order without the header; its first 18 bytes are the two lines A/X and A/Y.
    const std::string order = WorkedFile.substr(header.size());
    struct Case {
        std::string file;
        std::string left; // what the warning and the refusal say was left
        QJsonObject json; // the fields that tell it
    };
    for (const auto& [file, left, json] : {
             // The header plus the inserted line give two skipped lines, 1 and 4, while all six
             // passages are still read.
             Case{header + order.substr(0, 18) + blank + order.substr(18),
                  "2 lines skipped (lines 1, 4)",
                  {{"skipped_lines", 2},
                   {"skipped_nonempty_lines", 2},
                   {"skipped_line_numbers", QJsonArray{1, 4}},
                   {"text_after_ctrl_z", false}}},
             Case{order.substr(0, 18) + "\x1A\r\n" + order.substr(18),
                  "text after a Ctrl-Z was not read",
                  {{"skipped_lines", 0},
                   {"skipped_nonempty_lines", 0},
                   {"skipped_line_numbers", QJsonArray{}},
                   {"text_after_ctrl_z", true}}},
         }) {
        // Each case rewrites f.csv and makes its links afresh; on the first round there is nothing
        // to unlink.
        WriteFile(Path("f.csv"), file);
        ::unlink(Path("hard.csv").c_str());
        ::unlink(Path("soft.csv").c_str());
        ASSERT_EQ(::link(Path("f.csv").c_str(), Path("hard.csv").c_str()), 0);
        // A relative symlink, resolved inside the test folder.
        ASSERT_EQ(::symlink("f.csv", Path("soft.csv").c_str()), 0);
        // Onto the file read, under any of its names: refused before anything is printed.
        for (const char* out : {"f.csv", "hard.csv", "soft.csv"}) {
            // The tool refuses whichever of the three names is given as OUT.
            const TRun run = RunCli({"optimize", QPath("f.csv"), "-o", QPath(out)});
            EXPECT_EQ(run.Code, 1) << out;
            EXPECT_EQ(run.Out, "") << out;
            // One line: what was left unread, then the refusal.
            EXPECT_EQ(run.Err, "concours-cli: " + Path("f.csv") + ": " + left +
                                   "; not writing the order over the file it was read from\n")
                << out;
            // f.csv keeps its bytes.
            EXPECT_EQ(ReadFile(Path("f.csv")), file) << out;
        }
        // Elsewhere: written, with one line of warning in text mode and the fields in JSON.
        TRun run = RunCli({"optimize", QPath("f.csv"), "-o", QPath("out.csv")});
        EXPECT_EQ(run.Code, 0) << run.Err;
        EXPECT_EQ(run.Err, "concours-cli: warning: " + Path("f.csv") + ": " + left + "\n");
        // Six passages in the case with skipped lines; only the two before the Ctrl-Z in the
        // other.
        EXPECT_EQ(Parse(ReadFile(Path("out.csv")))->NbPass, left.starts_with("2") ? 6 : 2);
        // stats in JSON reports the same facts, each field checked.
        const QJsonObject got = Json(RunCli({"stats", QPath("f.csv"), "--json"}));
        for (auto it = json.begin(); it != json.end(); ++it)
            EXPECT_EQ(got[it.key()], it.value()) << it.key().toStdString();
    }
    // More than five lines skipped: the first five numbers, then "...".
    std::string many = header;
    // The header and six note lines make seven skipped lines.
    for (int i = 0; i < 6; ++i)
        many += "# note\r\n";
    WriteFile(Path("many.csv"), many + order);
    const TRun run = RunCli({"stats", QPath("many.csv")});
    EXPECT_EQ(run.Err, "concours-cli: warning: " + Path("many.csv") +
                           ": 7 lines skipped (lines 1, 2, 3, 4, 5, ...)\n");
}

TEST_F(Cli, AByteOrderMarkAtTheStartCostsNoPassage) {
    const std::string order = WorkedFile.substr(WorkedFile.find("\r\n") + 2);
    // A byte-order mark before the first passage.
    WriteFile(Path("b.csv"), "\xEF\xBB\xBF" + order);
    // The file is read in full, so it may be replaced, and no warning is given.
    const TRun run = RunCli({"optimize", QPath("b.csv"), "-o", QPath("b.csv"), "--json"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Json(run)["passes"].toArray().size(), 6);
    // The replaced file reads back as six passages.
    EXPECT_EQ(Parse(ReadFile(Path("b.csv")))->NbPass, 6);
}

TEST_F(Cli, AStartListIsNoRunningOrder) {
    // A CSV start list written by the tool.
    TRun run =
        RunCli({"startlist", QPath("worked.csv"), "--format", "csv", "-o", QPath("list.csv")});
    ASSERT_EQ(run.Code, 0) << run.Err;
    const std::string list = ReadFile(Path("list.csv"));
    // Read as a running order by any command, it is refused before anything is written.
    for (const QStringList& args :
         {QStringList{"stats", QPath("list.csv")},
          QStringList{"optimize", QPath("list.csv"), "--sep", "tab", "-o", QPath("list.csv")},
          QStringList{"startlist", QPath("list.csv"), "-o", QPath("again.csv")}}) {
        run = RunCli(args);
        EXPECT_EQ(run.Code, 1) << args.join(' ').toStdString();
        EXPECT_EQ(run.Out, "");
        // The same one-line refusal for all three commands.
        EXPECT_EQ(run.Err,
                  "concours-cli: " + Path("list.csv") + ": a start list, not a running order\n");
    }
    // The list stays as it was, and again.csv is never made.
    EXPECT_EQ(ReadFile(Path("list.csv")), list);
    EXPECT_FALSE(QFile::exists(QPath("again.csv")));
}

TEST_F(Cli, AClosedPipeEndsWithStatus1AndOneLine) {
    // startlist ... | head -c 10: the reader is gone before the list is written.
    TRunOptions closed;
    // Standard output is a pipe with no reader.
    closed.ClosedStdout = true;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"startlist", Path("worked.csv")},
          std::vector<std::string>{"generate", "256"}}) {
        // A long list and 256 generated passages both fail writing to standard output.
        const TRun run = RunCliBytes(args, closed);
        EXPECT_EQ(run.Code, 1) << args.front();
        // ends_with: startlist writes the header warning first, then the one line for the broken
        // pipe.
        EXPECT_TRUE(run.Err.ends_with("concours-cli: standard output: Broken pipe\n")) << run.Err;
    }
}

TEST_F(Cli, ABreakGivenAgainForTheSameLineReplacesIt) {
    // "3:1000" is replaced by "3:20", and the breaks come back sorted by line.
    const QJsonObject json = Json(RunCli({"startlist", QPath("worked.csv"), "--break", "3:1000",
                                          "--break", "2:5", "--break", "3:20", "--json"}));
    EXPECT_EQ(Rows(json["breaks"]), (std::vector<std::vector<qint64>>{{2, 5}, {3, 20}}));
    // With no break the last start would be 08:08:45; 25 minutes of breaks make it 08:33:45.
    EXPECT_EQ(json["last_start"].toString(), "08:33:45") << "5 + 20 minutes of breaks";
}

TEST_F(Cli, ADeepSearchWithPinsSaysItsOptimumKeepsThem) {
    // Every line pinned: the order cannot change, yet unpinned it would cost less.
    const TRun run =
        RunCli({"optimize", QPath("worked.csv"), "--deep", "--seconds", "0.2", "--json", "--pin",
                "1", "--pin", "2", "--pin", "3", "--pin", "4", "--pin", "5", "--pin", "6"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    const QJsonObject json = Json(run);
    EXPECT_EQ(json["cost"].toInteger(), 90);
    EXPECT_TRUE(json["proven_optimal"].toBool());
    // The phase says the optimum keeps the pinned passages, with the conflicts on a second line.
    EXPECT_EQ(json["phase"].toString(),
              QStringLiteral("Optimum, passages fixés gardés\n\rConflits inévitables"));
    const TRun text =
        RunCli({"optimize", QPath("worked.csv"), "--deep", "--seconds", "0.2", "--pin", "1",
                "--pin", "2", "--pin", "3", "--pin", "4", "--pin", "5", "--pin", "6"});
    // In the text report the two lines are split by "\n" alone.
    EXPECT_EQ(text.Out.rfind("Optimum, passages fixés gardés\nConflits inévitables\n", 0), 0u)
        << text.Out;
}

// A tmpfs of 64 KB mounted on a folder, unmounted at the end.
class TSmallTmpfs {
  public:
    // Creates the folder if need be, then mounts a tmpfs of 64 KiB there. On failure, Error keeps
    // the system's reason so the test can skip with it.
    explicit TSmallTmpfs(const std::string& folder) : Folder(folder) {
        ::mkdir(Folder.c_str(), 0755);
        if (::mount("tmpfs", Folder.c_str(), "tmpfs", 0, "size=64k,mode=755") == 0)
            Mounted = true;
        else
            Error = std::strerror(errno);
    }
    ~TSmallTmpfs() {
        // A lazy unmount detaches it even if something still has it open.
        if (Mounted) ::umount2(Folder.c_str(), MNT_DETACH);
    }
    // Not copyable, so that the mount is undone exactly once.
    TSmallTmpfs(const TSmallTmpfs&) = delete;
    TSmallTmpfs& operator=(const TSmallTmpfs&) = delete;
    // Whether the mount succeeded; the destructor unmounts only then.
    bool Mounted = false;
    // strerror text for a failed mount; empty otherwise.
    std::string Error;

  private:
    // The mount point, needed for the unmount.
    std::string Folder;
};

TEST_F(Cli, AnInPlaceSaveOnAFullDiskLeavesTheOldFileWhole) {
    // Mounting needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    // setpriv runs the tool as nobody, who cannot make files in root's folder.
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
    // The folders on the way to the tmpfs, and the tool, must be open to nobody.
    ASSERT_EQ(::chmod(Dir.path().toStdString().c_str(), 0755), 0);
    const std::string mnt = Path("mnt");
    // The mount lasts until the end of the test, when the destructor unmounts it.
    const TSmallTmpfs tmpfs(mnt);
    if (!tmpfs.Mounted) GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.Error;
    TRunOptions nobody;
    // Runs the tool as user and group 65534 with no supplementary groups.
    nobody.Prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    // If nobody cannot even run --help, the tool or its folders are out of reach, and the test
    // skips.
    if (RunCliBytes({"--help"}, nobody).Code != 0) GTEST_SKIP() << "nobody cannot run the tool";

    // A long order readable by all; a short file of nobody's in a folder of root's (755), where
    // no temporary file can be made: the save writes over the file itself.
    ASSERT_EQ(RunCliBytes({"generate", "256", "--seed", "3", "-o", mnt + "/big.csv"}).Code, 0);
    ASSERT_EQ(::chmod((mnt + "/big.csv").c_str(), 0644), 0);
    const std::string folder = mnt + "/folder";
    // A folder of root's with mode 0755: nobody cannot create a temporary file there, but can
    // write keep.csv, which it owns.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string keep = folder + "/keep.csv";
    // The worked order in its written form; keep.csv must keep these bytes whatever happens.
    const std::string old = FormatRunOrder(*WorkedOrder());
    WriteFile(keep, old);
    ASSERT_EQ(::chown(keep.c_str(), 65534, 65534), 0);
    // The disk filled up.
    const std::string filler = mnt + "/fill";
    {
        // Writes 1 KiB blocks until a write fails, which leaves the tmpfs full.
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(1024, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    // Both the optimised order and a CSV start list, aimed at keep.csv, fail for lack of space.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"optimize", mnt + "/big.csv", "-o", keep},
          std::vector<std::string>{"startlist", mnt + "/big.csv", "--format", "csv", "-o", keep}}) {
        const TRun run = RunCliBytes(args, nobody);
        EXPECT_EQ(run.Code, 1) << args.front();
        // The error names keep.csv and the system's "No space left on device".
        EXPECT_TRUE(run.Err.ends_with("concours-cli: " + keep + ": No space left on device\n"))
            << run.Err;
        // The old order is whole after each failed save.
        EXPECT_EQ(ReadFile(keep), old) << args.front();
    }
    // With room again, the same save goes through in place.
    ::unlink(filler.c_str());
    // With the filler gone, the same save as nobody goes through.
    const TRun run = RunCliBytes({"optimize", mnt + "/big.csv", "-o", keep}, nobody);
    EXPECT_EQ(run.Code, 0) << run.Err;
    // keep.csv now holds the 256 passages.
    EXPECT_EQ(Parse(ReadFile(keep))->NbPass, 256);
    struct stat st {};
    // It is still nobody's: the file was written in place, not replaced by a new one.
    EXPECT_TRUE(::stat(keep.c_str(), &st) == 0 && st.st_uid == 65534) << "the same file, nobody's";
}
