#include "csv_fixtures.h"
#include "engine_fixtures.h"
#include "runorder_device.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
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

// Hands out its bytes a piece at a time, then fails like a disk that went away.
class TFailingDevice : public QIODevice {
  public:
    explicit TFailingDevice(std::string bytes) : Bytes(std::move(bytes)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (Pos >= Bytes.size()) {
            setErrorString("Input/output error");
            return -1;
        }
        const auto n =
            std::min<std::size_t>({static_cast<std::size_t>(maxSize), 10000, Bytes.size() - Pos});
        std::memcpy(data, Bytes.data() + Pos, n);
        Pos += n;
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    std::string Bytes;
    std::size_t Pos = 0;
};

// Lowers the largest file this process may write; writes beyond it fail even for root.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &Old);
        rlimit lowered = Old;
        lowered.rlim_cur = bytes;
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  private:
    rlimit Old{};
    void (*OldHandler)(int) = nullptr;
};

// A full order with long names: about 130 KB once written.
std::unique_ptr<TCompetition> BigOrder() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += std::to_string(i) + ";" + std::string(255, 'r') + ";" + std::to_string(i % 9) +
                 ";" + std::string(255, 'h') + "\r\n";
    return Parse(bytes);
}

class RunOrderFile : public testing::Test {
  protected:
    std::string Path(const char* name) const { return Dir.filePath(name).toStdString(); }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(RunOrderFile, LoadReplacesTheTablesKeepsTheSettingsAndSetsTheReference) {
    const std::string path = Path("order.csv");
    WriteFile(path, "Cavalier:Nom:Cheval:Nom\r\n1:A:1:X\r\n1:A:2:Y\r\n2:B:1:X\r\n3:C:3:Z\r\n1:A:3:"
                    "Z\r\n2:B:2:Y\r\n");
    auto c = MakeOrder({{9, 9}, {8, 8}}, 6);
    c->Sep = ':';
    c->Cost = 1234;
    TReadStats stats;
    const TFileResult r = LoadRunOrder(path, *c, &stats);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Error, "");
    EXPECT_EQ(Tables(*c), Tables(*Parse(ReadFile(path), ':')));
    EXPECT_EQ(c->Sep, ':');
    EXPECT_EQ(c->Deep, 6);
    EXPECT_EQ(c->Mask, 63);
    EXPECT_EQ(c->Cost, 1234) << "Cost is the display's to refresh";
    EXPECT_EQ(c->CostRef, WorkedOrder(6)->CalcAllCosts());
    EXPECT_EQ(StoredCosts(*c), StoredCosts(*WorkedOrder(6)));
    EXPECT_EQ(stats.Lines, 7);
    EXPECT_EQ(stats.Skipped, 1);
}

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
    TReadStats stats{5, 6};
    const std::string path = Path("absent.csv");
    const TFileResult r = LoadRunOrder(path, *c, &stats);
    EXPECT_FALSE(r.Ok);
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
    EXPECT_EQ(r.Error.rfind(path + ": ", 0), 0u) << r.Error;
    EXPECT_GT(r.Error.size(), path.size() + 2);
    EXPECT_EQ(State(*c), before);
}

TEST_F(RunOrderFile, ReadFailingMidwayLeavesThePreviousCompetition) {
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes += std::to_string(i) + ";" + std::string(500, 'r') + ";1;H\r\n";
    TFailingDevice device(bytes);
    auto c = WorkedOrder();
    const TState before = State(*c);
    const TFileResult r = LoadRunOrder(device, "/media/key/order.csv", *c);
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

TEST(ReadDevice, ReadsEveryByteOrReportsTheFailure) {
    std::string bytes(200000, 'x');
    for (std::size_t i = 0; i < bytes.size(); i += 7)
        bytes[i] = static_cast<char>(i % 251);
    QByteArray array(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&array);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    std::string got;
    std::string error;
    EXPECT_TRUE(ReadDevice(buffer, got, error));
    EXPECT_EQ(got, bytes);
    TFailingDevice failing(bytes);
    EXPECT_FALSE(ReadDevice(failing, got, error));
    EXPECT_EQ(error, "Input/output error");
}

TEST_F(RunOrderFile, SaveWritesTheBytesAndReadsBack) {
    const std::string path = Path("saved.csv");
    auto c = WorkedOrder();
    c->Sep = '\t';
    c->Jks[0].Name.Assign(" Dupont ");
    const TFileResult r = SaveRunOrder(path, *c);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(ReadFile(path), FormatRunOrder(*c));
    auto back = std::make_unique<TCompetition>();
    back->Sep = '\t';
    ASSERT_TRUE(LoadRunOrder(path, *back).Ok);
    EXPECT_EQ(Tables(*back), Tables(*c));
    EXPECT_EQ(back->CostRef, 90);
}

TEST_F(RunOrderFile, SaveOfAnEmptyOrderLeavesAnEmptyFile) {
    const std::string path = Path("saved.csv");
    WriteFile(path, "1;A;1;X\r\n");
    auto c = std::make_unique<TCompetition>();
    ASSERT_TRUE(SaveRunOrder(path, *c).Ok);
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(RunOrderFile, SaveIntoAMissingFolderReportsAndWritesNothing) {
    const std::string path = Path("gone/saved.csv");
    const TFileResult r = SaveRunOrder(path, *WorkedOrder());
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, path + ": No such file or directory");
    EXPECT_FALSE(Exists(Path("gone")));
}

TEST_F(RunOrderFile, SaveOntoAFolderReportsAndLeavesIt) {
    ASSERT_TRUE(QDir(Dir.path()).mkdir("taken.csv"));
    const std::string path = Path("taken.csv");
    const TFileResult r = SaveRunOrder(path, *WorkedOrder());
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error.rfind(path + ": ", 0), 0u) << r.Error;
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
    Case cases[] = {{BigOrder(), 4096}, {Parse(small), 100}};
    for (const auto& [order, limit] : cases) {
        WriteFile(path, old);
        const std::string bytes = FormatRunOrder(*order);
        ASSERT_GT(bytes.size(), 2 * limit);
        TFileResult r;
        {
            const TFileSizeLimit lowered(limit);
            r = SaveRunOrder(path, *order);
        }
        EXPECT_FALSE(r.Ok) << limit;
        EXPECT_EQ(r.Error, path + ": File too large");
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"saved.csv"})
            << "no temporary file left";
        // With room again the same save goes through.
        ASSERT_TRUE(SaveRunOrder(path, *order).Ok);
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

TEST_F(RunOrderFile, SaveIntoAReadOnlyFolderLeavesTheOldFileIntact) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string path = Path("saved.csv");
    const std::string old = FormatRunOrder(*WorkedOrder());
    WriteFile(path, old);
    ASSERT_EQ(::chmod(Dir.path().toStdString().c_str(), 0555), 0);
    const TFileResult r = SaveRunOrder(path, *BigOrder());
    ::chmod(Dir.path().toStdString().c_str(), 0755);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error.rfind(path + ": ", 0), 0u) << r.Error;
    EXPECT_EQ(ReadFile(path), old);
}
