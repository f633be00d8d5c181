/*
 * Tests loading a running order from a path or from a byte source, and saving one to a path. Each
 * failed load is checked against a TState snapshot taken before it, so a failed load must leave
 * the competition exactly as it was. Saves must either leave one whole new file or the old file
 * untouched, with no temporary file left over. Saves must also keep the mode, owner and symbolic
 * links, and write through FIFOs and devices without replacing them. The helpers fake failing or
 * endless sources and lower the file size limit. Others fork a child that drops to the nobody
 * account when we are root, or that signals itself at a chosen save step, so permission and crash
 * cases run without harming the test process.
 */
#include "csv/runorder_device.h"
#include "tests/support/csv_fixtures.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Follows symbolic links, unlike Mode below, so a dangling link counts as absent.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The type and permission bits of what path names, links not followed; 0 when it is absent.
mode_t Mode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Runs a save as an ordinary user (nobody, in a child process) when we are root, so that folder
// permissions count; otherwise runs it here. True when it succeeded; error gets its text.
bool AsOrdinaryUser(const std::function<TFileResult()>& save, std::string& error) {
    // Without root the folder and file permissions already apply, so the save runs here and its
    // result is taken as is.
    if (::geteuid() != 0) {
        const TFileResult r = save();
        error = r.Error;
        return r.Ok;
    }
    // After the fork the child's memory is its own, so its error text comes back through this
    // pipe.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    const pid_t child = ::fork();
    // The child leaves only through _exit, so the gtest state and exit handlers copied by fork
    // never run a second time.
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group. Exit code 3 marks a failed drop and reads as a failed save.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const TFileResult r = save();
        // Exit code 0 needs both a successful save and a successful write of its error text.
        const ssize_t written = ::write(pipeEnds[1], r.Error.data(), r.Error.size());
        ::_exit(r.Ok && written >= 0 ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    char buffer[4096];
    ssize_t n = 0;
    // End of file comes only when every write end is closed: the parent's was closed above, and
    // the child's closes at its exit.
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        error.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal, or one that exited with 1 or 3, counts as a failed save.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The signal a save in a child process sends itself at one of its steps.
TSaveStep StopStep{};
int StopSignal = 0;
void StopTheSave(TSaveStep step) {
    // When the signal is ignored, the kill does nothing and the save goes on to its end.
    if (step == StopStep) ::kill(::getpid(), StopSignal);
}

// Runs the save in a child process (as nobody when we are root, so that folder permissions
// count), which sends itself `signal` at `step`, or ignores it; the child's wait status.
int SaveStoppedAt(const std::function<TFileResult()>& save, TSaveStep step, int signal,
                  bool ignored) {
    // The save runs in its own process, so a signal that kills it leaves the test running.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        // With SIG_IGN the save should finish and exit 0. With SIG_DFL these signals end the
        // child, and the caller sees WIFSIGNALED.
        std::signal(signal, ignored ? SIG_IGN : SIG_DFL);
        StopStep = step;
        StopSignal = signal;
        // The hook is installed last, once the step and signal it reads are set.
        SetSaveStepHook(StopTheSave);
        ::_exit(save().Ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The raw wait status; the caller decodes it with WIFEXITED or WIFSIGNALED.
    return status;
}

// Everything a failed load must leave as it was.
struct TState {
    TTables Tables;
    std::vector<int64_t> Costs;
    char Sep;
    int32_t Deep;
    int64_t Mask, Cost, CostRef;
    bool operator==(const TState&) const = default;
};

TState State(const TCompetition& c) {
    return {Tables(c), StoredCosts(c), c.Sep, c.Deep, c.Mask, c.Cost, c.CostRef};
}

// Hands out its bytes a piece at a time; then fails like a disk that went away, or ends, or goes
// on without end with one byte. Counts what it gave.
class TSource {
  public:
    // Fail returns -1 with errno set to EIO, End returns 0, and Endless fills every buffer with
    // Tail forever.
    enum TAfter { Fail, End, Endless };
    explicit TSource(std::string bytes, TAfter after = Fail, char tail = 0)
        : Bytes(std::move(bytes)), After(after), Tail(tail) {}
    // Gives at most 10000 bytes per call, so the loader has to loop. For example, 25000 bytes come
    // as 10000, 10000 and 5000, and then the After behaviour starts.
    int64_t operator()(char* data, std::size_t size) {
        if (Pos >= Bytes.size()) {
            // errno is set before returning -1, so the loader can report it as "Input/output
            // error".
            if (After == Fail) errno = EIO;
            if (After != Endless) return After == Fail ? -1 : 0;
            // Each Endless call fills the whole buffer, so Given grows without bound. The tests
            // cap it to prove the loader stops on its own.
            std::memset(data, Tail, size);
            Given += size;
            return static_cast<int64_t>(size);
        }
        const auto n = std::min<std::size_t>({size, 10000, Bytes.size() - Pos});
        std::memcpy(data, Bytes.data() + Pos, n);
        Pos += n;
        Given += n;
        return static_cast<int64_t>(n);
    }
    // Counts every byte handed out, tail bytes included.
    uint64_t Given = 0;

  private:
    std::string Bytes;
    TAfter After;
    char Tail;
    std::size_t Pos = 0;
};

// Lowers the largest file this process may write; writes beyond it fail even for root.
class TFileSizeLimit {
  public:
    // The old limit and SIGXFSZ handler are kept for the destructor. SIGXFSZ is ignored before the
    // limit drops, so a write past it fails with EFBIG ("File too large") instead of killing the
    // process.
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &Old);
        rlimit lowered = Old;
        lowered.rlim_cur = bytes;
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores in reverse order: first the limit, then the handler.
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }
    // Not copyable, so the old limit is restored only once.
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  private:
    rlimit Old{};
    void (*OldHandler)(int) = nullptr;
};

// A full order with long names: about 130 KB once written.
std::unique_ptr<TCompetition> BigOrder() {
    // Each line is about 519 bytes: two 255-byte names, the numbers, three separators and CRLF.
    // 256 lines make about 133,000 bytes.
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += std::to_string(i) + ";" + std::string(255, 'r') + ";" + std::to_string(i % 9) +
                 ";" + std::string(255, 'h') + "\r\n";
    return Parse(bytes);
}

// Each test gets a fresh QTemporaryDir, which is removed when the test ends.
class RunOrderFile : public testing::Test {
  protected:
    std::string Path(const char* name) const { return Dir.filePath(name).toStdString(); }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(RunOrderFile, LoadReplacesTheTablesKeepsTheSettingsAndSetsTheReference) {
    const std::string path = Path("order.csv");
    // A header line and six passages with ':' as the separator.
    WriteFile(path, "Cavalier:Nom:Cheval:Nom\r\n1:A:1:X\r\n1:A:2:Y\r\n2:B:1:X\r\n3:C:3:Z\r\n1:A:3:"
                    "Z\r\n2:B:2:Y\r\n");
    // The old tables and Deep 6 are set to show that the load replaces the tables but keeps the
    // settings.
    auto c = MakeOrder({{9, 9}, {8, 8}}, 6);
    c->Sep = ':';
    c->Cost = 1234;
    TReadStats stats;
    const TFileResult r = LoadRunOrder(path, *c, &stats);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Error, "");
    // The expected tables come from parsing the same bytes with the same separator.
    EXPECT_EQ(Tables(*c), Tables(*Parse(ReadFile(path), ':')));
    EXPECT_EQ(c->Sep, ':');
    EXPECT_EQ(c->Deep, 6);
    // 63 is the six low bits set, in line with Deep 6.
    EXPECT_EQ(c->Mask, 63);
    EXPECT_EQ(c->Cost, 1234) << "Cost is the display's to refresh";
    // CostRef is recomputed from the loaded tables, which match the worked order, at the kept
    // depth 6.
    EXPECT_EQ(c->CostRef, WorkedOrder(6)->CalcAllCosts());
    EXPECT_EQ(StoredCosts(*c), StoredCosts(*WorkedOrder(6)));
    // Lines counts all seven lines; the header is the one skipped.
    EXPECT_EQ(stats.Lines, 7);
    EXPECT_EQ(stats.Skipped, 1);
}

// An empty file is a valid load: it clears the tables and CostRef rather than failing.
TEST_F(RunOrderFile, LoadOfAnEmptyFileLeavesAnEmptyOrder) {
    const std::string path = Path("empty.csv");
    WriteFile(path, "");
    auto c = WorkedOrder();
    ASSERT_TRUE(LoadRunOrder(path, *c).Ok);
    EXPECT_EQ(c->NbPass, 0);
    EXPECT_EQ(c->NbJk, 0);
    EXPECT_EQ(c->NbCv, 0);
    EXPECT_EQ(c->CostRef, 0);
}

TEST_F(RunOrderFile, MissingFileLeavesTheCompetitionAndNamesTheFile) {
    auto c = WorkedOrder();
    const TState before = State(*c);
    // Stats preset to {5, 6} show that a failed load leaves them untouched.
    TReadStats stats{5, 6};
    const std::string path = Path("absent.csv");
    const TFileResult r = LoadRunOrder(path, *c, &stats);
    EXPECT_FALSE(r.Ok);
    // The error is the path followed by the system's text for the open failure.
    EXPECT_EQ(r.Error, path + ": No such file or directory");
    EXPECT_EQ(State(*c), before);
    EXPECT_EQ(stats.Lines, 5);
}

TEST_F(RunOrderFile, FolderIsNotLoaded) {
    auto c = WorkedOrder();
    const TState before = State(*c);
    const std::string path = Dir.path().toStdString();
    const TFileResult r = LoadRunOrder(path, *c);
    EXPECT_FALSE(r.Ok);
    // Only the "path: " prefix and some text after it are checked, since the system's wording for
    // a folder may vary.
    EXPECT_EQ(r.Error.rfind(path + ": ", 0), 0u) << r.Error;
    EXPECT_GT(r.Error.size(), path.size() + 2);
    EXPECT_EQ(State(*c), before);
}

TEST_F(RunOrderFile, ReadFailingMidwayLeavesThePreviousCompetition) {
    // 200 lines of about 508 bytes, about 101,600 bytes. The source fails with EIO after about
    // eleven reads, after many lines were already parsed.
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes += std::to_string(i) + ";" + std::string(500, 'r') + ";1;H\r\n";
    TSource source(bytes);
    auto c = WorkedOrder();
    const TState before = State(*c);
    // std::ref makes the loader call this TSource itself, not a copy. The path serves only to name
    // the error.
    const TFileResult r = LoadRunOrder(std::ref(source), "/media/key/order.csv", *c);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, "/media/key/order.csv: Input/output error");
    EXPECT_EQ(State(*c), before);
}

TEST_F(RunOrderFile, ReadErrorOfTheSystemLeavesThePreviousCompetition) {
    // Opens fine, and the first read fails with EIO: nothing is mapped at address 0.
    const std::string path = "/proc/self/mem";
    if (!Exists(path)) GTEST_SKIP() << "no " << path;
    auto c = WorkedOrder();
    const TState before = State(*c);
    const TFileResult r = LoadRunOrder(path, *c);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, path + ": Input/output error");
    EXPECT_EQ(State(*c), before);
}

TEST(LoadStream, StopsAtCtrlZAndAfterTheLastPassage) {
    std::string full;
    for (int i = 0; i < 300; ++i)
        full += std::to_string(i) + ";R;" + std::to_string(i % 9) + ";H\r\n";
    const std::string first256 = full.substr(0, full.find("\n256;") + 1);
    const std::string order = "1;A;1;X\r\n2;B;2;Y\r\n";
    struct Case {
        std::string bytes;
        TSource::TAfter after;
        char tail;
        int32_t passes;
        bool unread;
    };
    // From these cases, blank lines and a Ctrl-Z after the 256th passage do not count as unread.
    // Any other byte there, zero bytes or a space included, sets UnreadPassages.
    for (const auto& [bytes, after, tail, passes, unread] : {
             // Bytes without end after a Ctrl-Z or after the 256th passage are not read.
             Case{order + "\x1A", TSource::Endless, '\0', 2, false},
             Case{order + "3;C;3;Z\x1A", TSource::Endless, 'x', 3, false},
             Case{full, TSource::Endless, '\0', 256, true},
             Case{first256, TSource::Endless, '\0', 256, true},
             Case{first256 + "\r\n\n\x1A", TSource::Endless, 'x', 256, false},
             Case{first256 + " ", TSource::End, 0, 256, true},
             Case{first256 + "\r\n\n", TSource::End, 0, 256, false},
             Case{first256, TSource::End, 0, 256, false},
         }) {
        TSource source(bytes, after, tail);
        auto c = std::make_unique<TCompetition>();
        TReadStats stats;
        const TFileResult r = LoadRunOrder(std::ref(source), "stream", *c, &stats);
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(c->NbPass, passes);
        EXPECT_EQ(stats.UnreadPassages, unread) << passes << " " << bytes.size();
        // The loader may read at most one chunk past the data it needs.
        EXPECT_LE(source.Given, bytes.size() + LoadChunkSize) << "read no further than needed";
    }
}

TEST(LoadStream, LongLinesAreReadThroughAndCut) {
    // A line of 300 MB: a rider name that never ends before the next separator.
    constexpr uint64_t Long = 300u << 20;
    uint64_t given = 0;
    const std::string head = "7;";
    const std::string tail = ";8;Tornado\r\n9;B;8;T\r\n";
    const TByteSource source = [&](char* data, std::size_t size) -> int64_t {
        const std::string_view parts[] = {head, {}, tail};
        const uint64_t ends[] = {head.size(), head.size() + Long, head.size() + Long + tail.size()};
        std::size_t n = 0;
        // Walks the three parts and skips those already given, so one call can cross a boundary.
        // For example, the first call gives "7;" and then size - 2 bytes of 'n'.
        for (int part = 0; part < 3 && n < size; ++part) {
            if (given >= ends[part]) continue;
            // The offset where this part starts, so given - start indexes into it.
            const uint64_t start = part == 0 ? 0 : ends[part - 1];
            const auto count =
                static_cast<std::size_t>(std::min<uint64_t>(size - n, ends[part] - given));
            if (part == 1)
                std::memset(data + n, 'n', count);
            else
                std::memcpy(data + n, parts[part].data() + (given - start), count);
            n += count;
            given += count;
        }
        return static_cast<int64_t>(n);
    };
    auto c = std::make_unique<TCompetition>();
    TReadStats stats;
    ASSERT_TRUE(LoadRunOrder(source, "long", *c, &stats).Ok);
    // The name is kept to its first 255 bytes, and the line after it still loads as its own
    // passage.
    EXPECT_EQ(Tables(*c), (TTables{{{7, 1, std::string(255, 'n')}, {9, 1, "B"}},
                                   {{8, 2, "Tornado"}},
                                   {{0, 0}, {1, 0}}}));
    EXPECT_EQ(stats.Lines, 2);
}

TEST(LoadStream, CancelStopsTheReadingAndChangesNothing) {
    TSource endless("1;A;1;X\r\n", TSource::Endless, '\0');
    TLoadWatch watch;
    auto c = WorkedOrder();
    const TState before = State(*c);
    const TByteSource source = [&](char* data, std::size_t size) {
        // Cancel is set from inside the source once a million bytes have been given, so the loader
        // must check the watch between reads.
        if (endless.Given > 1000000) watch.Cancel = true;
        return endless(data, size);
    };
    const TFileResult r = LoadRunOrder(source, "zero", *c, nullptr, &watch);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, "zero: Operation canceled");
    EXPECT_EQ(State(*c), before);
    // BytesRead must count every byte the source handed over, up to the cancel.
    EXPECT_EQ(watch.BytesRead, endless.Given);
}

TEST_F(RunOrderFile, SaveWritesTheBytesAndReadsBack) {
    const std::string path = Path("saved.csv");
    auto c = WorkedOrder();
    c->Sep = '\t';
    // Spaces around the name must survive the write and the read back.
    c->Jks[0].Name.Assign(" Dupont ");
    const TFileResult r = SaveRunOrder(path, *c);
    ASSERT_TRUE(r.Ok) << r.Error;
    // The file holds exactly FormatRunOrder's bytes, with nothing added.
    EXPECT_EQ(ReadFile(path), FormatRunOrder(*c));
    auto back = std::make_unique<TCompetition>();
    back->Sep = '\t';
    ASSERT_TRUE(LoadRunOrder(path, *back).Ok);
    EXPECT_EQ(Tables(*back), Tables(*c));
    // The load recomputes CostRef from the tables read back: 90 for the worked order.
    EXPECT_EQ(back->CostRef, 90);
}

TEST_F(RunOrderFile, SaveOfAnEmptyOrderLeavesAnEmptyFile) {
    const std::string path = Path("saved.csv");
    WriteFile(path, "1;A;1;X\r\n");
    auto c = std::make_unique<TCompetition>();
    ASSERT_TRUE(SaveRunOrder(path, *c).Ok);
    EXPECT_TRUE(Exists(path));
    // An empty order empties the old file rather than removing it.
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(RunOrderFile, SaveIntoAMissingFolderReportsAndWritesNothing) {
    const std::string path = Path("gone/saved.csv");
    const TFileResult r = SaveRunOrder(path, *WorkedOrder());
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, path + ": No such file or directory");
    // The save does not create missing folders.
    EXPECT_FALSE(Exists(Path("gone")));
}

TEST_F(RunOrderFile, SaveOntoAFolderReportsAndLeavesIt) {
    ASSERT_TRUE(QDir(Dir.path()).mkdir("taken.csv"));
    const std::string path = Path("taken.csv");
    const TFileResult r = SaveRunOrder(path, *WorkedOrder());
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error.rfind(path + ": ", 0), 0u) << r.Error;
    // The folder in the way stays a folder.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isDir());
}

TEST_F(RunOrderFile, WriteFailingMidwayLeavesTheOldFileIntact) {
    const std::string path = Path("saved.csv");
    const std::string old = FormatRunOrder(*WorkedOrder());
    // A large order fails in the middle of its writing; a small one would fail only when a
    // buffer is flushed at the end.
    std::string small;
    for (int i = 0; i < 40; ++i)
        small += std::to_string(i) + ";Rider;" + std::to_string(i) + ";Horse\r\n";
    struct Case {
        std::unique_ptr<TCompetition> Order;
        rlim_t Limit;
    };
    // The limit is far below each order's size, as the assert below checks: about 133 KB against
    // 4096, and about 700 bytes against 100.
    Case cases[] = {{BigOrder(), 4096}, {Parse(small), 100}};
    for (const auto& [order, limit] : cases) {
        // Each case starts from the same old file.
        WriteFile(path, old);
        const std::string bytes = FormatRunOrder(*order);
        ASSERT_GT(bytes.size(), 2 * limit);
        TFileResult r;
        {
            // The limit lives only in this scope, so the second save below runs with the old limit
            // back.
            const TFileSizeLimit lowered(limit);
            r = SaveRunOrder(path, *order);
        }
        EXPECT_FALSE(r.Ok) << limit;
        // The EFBIG from the lowered limit becomes the system's "File too large".
        EXPECT_EQ(r.Error, path + ": File too large");
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"saved.csv"})
            << "no temporary file left";
        // With room again the same save goes through.
        ASSERT_TRUE(SaveRunOrder(path, *order).Ok);
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

TEST_F(RunOrderFile, SaveOntoAFifoFeedsItsReaderAndLeavesTheFifo) {
    const std::string path = Path("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // Our end is open before the save, so the save finds a reader; the order fits the pipe.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const TFileResult r = SaveRunOrder(path, *WorkedOrder());
    EXPECT_TRUE(r.Ok) << r.Error;
    std::string got(4096, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    // A failed read (-1) leaves an empty string.
    got.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    EXPECT_EQ(got, FormatRunOrder(*WorkedOrder()));
    EXPECT_TRUE(S_ISFIFO(Mode(path))) << "the FIFO is never replaced";
}

TEST_F(RunOrderFile, SaveOntoACharacterDeviceWritesThroughItAndReportsItsErrors) {
    // Only root may call mknod for character devices.
    if (::geteuid() != 0) GTEST_SKIP() << "only root makes device nodes";
    // Copies of the null and full devices, made in the test's own folder.
    struct Case {
        const char* name;
        unsigned minor;
        std::string error;
    };
    for (const auto& [name, minor, error] :
         {Case{"null", 3, ""}, Case{"full", 7, "No space left on device"}}) {
        const std::string path = Path(name);
        // Writing to the full device fails with ENOSPC; the null device takes every byte.
        ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)), 0) << name;
        const TFileResult r = SaveRunOrder(path, *BigOrder());
        EXPECT_EQ(r.Ok, error.empty()) << name;
        EXPECT_EQ(r.Error, error.empty() ? "" : path + ": " + error);
        EXPECT_TRUE(S_ISCHR(Mode(path))) << name << " is still a device";
    }
    // The two device nodes are all that is left. QDir::System lets the count include them.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 2)
        << "no temporary file left";
}

TEST_F(RunOrderFile, SaveOntoASocketReportsAndLeavesIt) {
    const std::string path = Path("socket");
    // Binding creates a socket file at the path. Opening it for writing fails with ENXIO, "No such
    // device or address".
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    // The + 1 copies the terminating zero, which the size assert leaves room for.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    const TFileResult r = SaveRunOrder(path, *WorkedOrder());
    ::close(s);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, path + ": No such device or address");
    EXPECT_TRUE(S_ISSOCK(Mode(path)));
}

TEST_F(RunOrderFile, SaveKeepsTheFilesModeOwnerAndGroup) {
    const std::string path = Path("saved.csv");
    const bool root = ::geteuid() == 0;
    for (const mode_t mode : {0640, 0600, 0604, 0755, 0444}) {
        // Without root, a 0444 file cannot be opened for writing, so the save would fail.
        if (mode == 0444 && !root) continue; // refused below
        WriteFile(path, "old\r\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        if (root) {
            // Only root may hand the file to another owner and group; the save must keep both.
            ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
        }
        const TFileResult r = SaveRunOrder(path, *WorkedOrder());
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(ReadFile(path), FormatRunOrder(*WorkedOrder()));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // 07777 also keeps the setuid, setgid and sticky bits, so the comparison checks them too.
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        if (root) {
            EXPECT_EQ(st.st_uid, 1234u);
            EXPECT_EQ(st.st_gid, 5678u);
        }
    }
}

TEST_F(RunOrderFile, NewFileTakesTheUsualModeForNewFiles) {
    // 0666 less umask 022 gives 0644. The umask goes back right after the save.
    const mode_t old = ::umask(022);
    const TFileResult r = SaveRunOrder(Path("new.csv"), *WorkedOrder());
    ::umask(old);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(Mode(Path("new.csv")) & 07777, 0644u);
}

TEST_F(RunOrderFile, SaveThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    const std::string target = Path("target.csv");
    WriteFile(target, "old\r\n");
    // The relative target resolves inside the link's folder.
    ASSERT_EQ(::symlink("target.csv", Path("link.csv").c_str()), 0);
    ASSERT_TRUE(SaveRunOrder(Path("link.csv"), *WorkedOrder()).Ok);
    EXPECT_EQ(ReadFile(target), FormatRunOrder(*WorkedOrder()));
    struct stat st {};
    ASSERT_EQ(::lstat(Path("link.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // A link whose target does not exist yet gets it.
    ASSERT_EQ(::symlink("later.csv", Path("dangling.csv").c_str()), 0);
    // The missing target is created through the link.
    ASSERT_TRUE(SaveRunOrder(Path("dangling.csv"), *WorkedOrder()).Ok);
    EXPECT_EQ(ReadFile(Path("later.csv")), FormatRunOrder(*WorkedOrder()));
}

TEST_F(RunOrderFile, WritableFileInAFolderWeMayNotWriteIsWrittenInPlace) {
    // Root writes into any folder: the save then runs as an ordinary user.
    const std::string path = Path("saved.csv");
    const std::string locked = Path("locked.csv");
    const std::string old = FormatRunOrder(*WorkedOrder());
    WriteFile(path, old);
    WriteFile(locked, old);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const std::string dir = Dir.path().toStdString();
    // No new file can be created in a 0555 folder, so the save has to write the existing file in
    // place. The folder goes back to 0755 right after each save, so the later steps and the
    // removal of the temporary folder can write in it.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    const auto order = BigOrder();
    std::string error;
    const bool saved = AsOrdinaryUser([&] { return SaveRunOrder(path, *order); }, error);
    std::string lockedError;
    const bool lockedSaved =
        AsOrdinaryUser([&] { return SaveRunOrder(locked, *order); }, lockedError);
    ::chmod(dir.c_str(), 0755);
    EXPECT_TRUE(saved) << error;
    EXPECT_EQ(ReadFile(path), FormatRunOrder(*order));
    EXPECT_FALSE(lockedSaved);
    // A 0444 file in that folder can be neither replaced nor opened for writing.
    EXPECT_EQ(lockedError, locked + ": Permission denied");
    EXPECT_EQ(ReadFile(locked), old);
    // A shorter order over the longer file: cut to its new length.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    // The worked order is much shorter than the big order now in the file, so the in-place write
    // must also cut the file.
    const bool shortened =
        AsOrdinaryUser([&] { return SaveRunOrder(path, *WorkedOrder()); }, error);
    ::chmod(dir.c_str(), 0755);
    EXPECT_TRUE(shortened) << error;
    EXPECT_EQ(ReadFile(path), old);
}

TEST_F(RunOrderFile, AStopSignalDuringASaveLeavesOneWholeFileAndNoTemporaryFile) {
    const std::string path = Path("saved.csv");
    const std::string dir = Dir.path().toStdString();
    // The old file is the longer: written over in place and not cut, it would show its tail.
    const std::string old = FormatRunOrder(*BigOrder());
    const std::string fresh = FormatRunOrder(*WorkedOrder());
    struct Case {
        TSaveStep step;
        int signal;
        bool ignored;
    };
    for (const auto& [step, signal, ignored] : {
             // At WrittenOver the folder forbids a temporary file, so the save writes in place. At
             // TemporaryWritten the new bytes sit in a temporary file that has not yet been
             // renamed.
             Case{TSaveStep::WrittenOver, SIGINT, false},
             Case{TSaveStep::WrittenOver, SIGTERM, false},
             Case{TSaveStep::WrittenOver, SIGHUP, false},
             Case{TSaveStep::WrittenOver, SIGTERM, true},
             Case{TSaveStep::TemporaryWritten, SIGINT, false},
             Case{TSaveStep::TemporaryWritten, SIGTERM, false},
             Case{TSaveStep::TemporaryWritten, SIGHUP, false},
             Case{TSaveStep::TemporaryWritten, SIGINT, true},
         }) {
        const bool inPlace = step == TSaveStep::WrittenOver;
        const std::string label = std::string(inPlace ? "in place, " : "temporary file, ") +
                                  ::strsignal(signal) + (ignored ? ", ignored" : "");
        WriteFile(path, old);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        // In place: the file may be written, its folder may not.
        ASSERT_EQ(::chmod(dir.c_str(), inPlace ? 0555 : 0777), 0);
        const int status = SaveStoppedAt([&] { return SaveRunOrder(path, *WorkedOrder()); }, step,
                                         signal, ignored);
        ::chmod(dir.c_str(), 0755);
        if (ignored)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << label << ": " << status;
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
                << label << ": " << status;
        // In place the write ends before the signal does; through a temporary file the signal
        // ends the save before the rename.
        EXPECT_EQ(ReadFile(path), inPlace || ignored ? fresh : old) << label;
        // Hidden files are listed too, so a leftover temporary file whose name starts with a dot
        // would also show up.
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.csv"})
            << label;
    }
}

TEST_F(RunOrderFile, SaveOfAnOrderThatWouldNotReadBackWritesNothing) {
    // Read from a tab file whose rider names hold ";", then saved with ";".
    const std::string path = Path("order.csv");
    WriteFile(path, "old\r\n");
    // Read with tabs, the first rider's name holds ';'. Written with ';', that line would split
    // into more fields.
    auto c = Parse("1\tDupont; Marie\t10\tJappeloup\r\n2\tMartin\t11\tEclair\r\n", '\t');
    c->Sep = ';';
    TReadBack back;
    const TFileResult r = SaveRunOrder(path, *c, TSaveWait::ForReader, &back);
    EXPECT_FALSE(r.Ok);
    // The error names the line and the separator, and nothing reaches the disk, neither over the
    // old file nor as a new one.
    EXPECT_EQ(r.Error, path + ": not written: the rider's name on line 1 holds the separator ;");
    EXPECT_EQ(back.Fault, TReadBackFault::SeparatorInRiderName);
    EXPECT_EQ(ReadFile(path), "old\r\n");
    EXPECT_FALSE(Exists(Path("new.csv")));
    EXPECT_FALSE(SaveRunOrder(Path("new.csv"), *c).Ok);
    EXPECT_FALSE(Exists(Path("new.csv")));
    // With the separator it was read with, it is written.
    c->Sep = '\t';
    // With the tab it was read with, every name reads back as written, so the save goes through.
    ASSERT_TRUE(SaveRunOrder(path, *c, TSaveWait::ForReader, &back).Ok);
    EXPECT_EQ(back.Fault, TReadBackFault::None);
    EXPECT_EQ(ReadFile(path), "1\tDupont; Marie\t10\tJappeloup\r\n2\tMartin\t11\tEclair\r\n");
}

TEST_F(RunOrderFile, LoadOfAStartListIsRefusedAndChangesNothing) {
    const std::string path = Path("depart.csv");
    WriteFile(path, "\xEF\xBB\xBFN\xC2\xB0;Heure;Dossard cavalier;Cavalier;Dossard cheval;Cheval;"
                    "\xC3\x89"
                    "cart cavalier;\xC3\x89"
                    "cart cheval\r\n1;08:00:00;10;Alice;5;Xanthos;;\r\n");
    auto c = WorkedOrder();
    const TState before = State(*c);
    TReadStats stats;
    // Stats set to 77 show that a refused load leaves them untouched.
    stats.Lines = 77;
    const TFileResult r = LoadRunOrder(path, *c, &stats);
    EXPECT_FALSE(r.Ok);
    // StartList marks this refusal apart from read errors.
    EXPECT_TRUE(r.StartList);
    EXPECT_EQ(r.Error, path + ": a start list, not a running order");
    EXPECT_EQ(State(*c), before);
    EXPECT_EQ(stats.Lines, 77);
}
