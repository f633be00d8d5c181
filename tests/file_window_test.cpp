// The window's Open and Save on files that are not plain small files: empty orders, orders cut
// at 256 passages, FIFOs, and reads that take long.
#include "tests/ui_fixture.h"

#include "csv/runorder.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<std::pair<int32_t, int32_t>> Passages(const TCompetition& c) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t k = 0; k < c.NbPass; ++k)
        out.emplace_back(c.Passes[k].Jk, c.Passes[k].Cv);
    return out;
}

QByteArray ManyPassages(int n) {
    QByteArray file;
    for (int k = 0; k < n; ++k)
        file += QByteArray::number(k) + ";R;" + QByteArray::number(k % 9) + ";H\r\n";
    return file;
}

// Holds a FIFO's writing end open: a file whose reading never ends until the test says so, or
// until a long time has passed, so that a window that reads it on its own thread of events
// cannot hang the tests for ever.
class TEndlessFifo {
  public:
    explicit TEndlessFifo(const QString& path) {
        const QByteArray name = path.toLocal8Bit();
        EXPECT_EQ(::mkfifo(name.constData(), 0644), 0);
        // Reading and writing: the opening waits for no reader, and the FIFO has a writer.
        Fd = ::open(name.constData(), O_RDWR);
        Closer = std::thread([this] {
            for (int i = 0; i < 200 && !Closed; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Close();
        });
    }
    ~TEndlessFifo() {
        Closed = true;
        Closer.join();
    }
    TEndlessFifo(const TEndlessFifo&) = delete;
    TEndlessFifo& operator=(const TEndlessFifo&) = delete;

    void Write(const QByteArray& bytes) const {
        EXPECT_EQ(::write(Fd, bytes.constData(), static_cast<std::size_t>(bytes.size())),
                  bytes.size());
    }
    // The end of the input: the reader gets what is left, then the end.
    void Close() {
        const int fd = Fd.exchange(-1);
        if (fd >= 0) ::close(fd);
    }

  private:
    std::atomic<int> Fd{-1};
    std::atomic<bool> Closed{false};
    std::thread Closer;
};

} // namespace

TEST_F(FormTest, LoadWithoutPassagesClearsTheFiguresAndNamesTheSeparator) {
    struct Case {
        QToolButton* separator;
        QByteArray file;
        QString phase;
    };
    for (const auto& [separator, file, phase] : {
             // A file written with ";" read with ",", then with the tab.
             Case{Button("btnSepV"), WorkedFile,
                  QStringLiteral("Aucun passage lu\n\rséparateur « , »")},
             Case{Button("btnSepTab"), WorkedFile,
                  QStringLiteral("Aucun passage lu\n\rséparateur « Tab »")},
             Case{Button("btnSepPV"), "Cavalier;Nom;Cheval;Nom\r\n",
                  QStringLiteral("Aucun passage lu\n\rséparateur « ; »")},
             // An empty file has nothing to say about its separator.
             Case{Button("btnSepPV"), "", QString()},
         }) {
        Button("btnSepPV")->click();
        Load(WorkedFile);
        Action("actOptim")->trigger();
        ASSERT_FALSE(Label("lblCost")->text().isEmpty());
        separator->click();
        Load(file);
        EXPECT_EQ(Form->Competition().NbPass, 0);
        for (const QListWidget* l : {List("lstJks"), List("lstCvs"), List("lstPass")})
            EXPECT_EQ(l->count(), 0);
        for (const QLabel* l : {Label("lblCost"), Label("lblCostAvg"), Label("lblDistAvg")})
            EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
        EXPECT_EQ(Label("lblPhase")->text(), phase);
        EXPECT_FALSE(Form->IsBusy());
    }
}

TEST_F(FormTest, LoadOfMoreThan256PassagesSaysThatOnlyTheFirstWereRead) {
    Load(ManyPassages(300));
    EXPECT_EQ(Form->Competition().NbPass, 256);
    EXPECT_EQ(List("lstPass")->count(), 256);
    EXPECT_EQ(Label("lblPhase")->text(),
              QStringLiteral("Seuls les 256 premiers\n\rpassages ont été lus"));
    // Exactly 256: nothing to say.
    Load(ManyPassages(256) + "\r\n");
    EXPECT_TRUE(Label("lblPhase")->text().isEmpty());
}

TEST_F(FormTest, SaveOntoAFifoWritesThroughItAndNeverReplacesIt) {
    Load(WorkedFile);
    NextSave = Dir.filePath("pipe");
    const QByteArray name = NextSave.toLocal8Bit();
    ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
    // Without a reader the window does not wait for one: it says so.
    Action("actSave")->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("No such device or address")) << Errors[0].toStdString();
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Action("actSave")->trigger();
    EXPECT_EQ(Errors.size(), 1);
    QByteArray got(4096, '\0');
    got.resize(std::max<qsizetype>(0, ::read(reader, got.data(), 4096)));
    ::close(reader);
    EXPECT_EQ(got, WorkedFile);
    struct stat st {};
    EXPECT_TRUE(::lstat(name.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

TEST_F(FormTest, LongLoadShowsItsProgressAndEscapeKeepsTheOrder) {
    Load(WorkedFile);
    const auto before = Passages(Form->Competition());
    const QString cost = Label("lblCost")->text();
    Show();
    {
        TEndlessFifo fifo(Dir.filePath("endless"));
        fifo.Write(ManyPassages(10));
        NextOpen = Dir.filePath("endless");
        Action("actLoad")->trigger();
        ASSERT_TRUE(Form->IsBusy()) << "the read goes on beside the window";
        EXPECT_FALSE(Action("actRun")->isEnabled());
        Action("actRunOpt")->trigger(); // ignored while the file is read
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return Label("lblPhase")->text().startsWith("Lecture");
        })) << Label("lblPhase")->text().toStdString();
        QTest::keyClick(Form.get(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }));
    }
    EXPECT_EQ(Label("lblPhase")->text(), QStringLiteral("Lecture interrompue"));
    EXPECT_EQ(Passages(Form->Competition()), before) << "nothing was generated or loaded";
    EXPECT_EQ(Label("lblCost")->text(), cost);
    EXPECT_EQ(List("lstPass")->count(), 6);
    EXPECT_TRUE(Action("actRun")->isEnabled());
    EXPECT_TRUE(Errors.isEmpty());

    // A long read that ends by itself is applied as any load.
    {
        TEndlessFifo fifo(Dir.filePath("slow"));
        NextOpen = Dir.filePath("slow");
        Action("actLoad")->trigger();
        ASSERT_TRUE(Form->IsBusy());
        fifo.Write(ManyPassages(20));
        fifo.Close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }));
    }
    EXPECT_EQ(Form->Competition().NbPass, 20);
    EXPECT_EQ(List("lstPass")->count(), 20);
    EXPECT_EQ(Label("lblCost")->text().toStdString(), std::to_string(Form->Competition().Cost));
    EXPECT_TRUE(Label("lblPhase")->text().isEmpty());
    EXPECT_TRUE(Action("actRun")->isEnabled());
}

// A file named on the command line is read as "Ouvrir" reads the file its dialog gives: the same
// order, texts, title and error boxes, and no dialog asked.
TEST_F(FormTest, OpenReadsAFileAsOuvrirDoes) {
    struct TShown {
        std::vector<QString> Jks, Cvs, Pass;
        QString Cost, Phase, Title;
        QStringList Errors;
        bool operator==(const TShown&) const = default;
    };
    const auto shown = [&] {
        return TShown{Lines(List("lstJks")),
                      Lines(List("lstCvs")),
                      Lines(List("lstPass")),
                      Text("lblCost"),
                      Text("lblPhase"),
                      Form->windowTitle(),
                      Errors};
    };
    const QString worked = WriteFile("ordre.csv", WorkedFile);
    const QString absent = Dir.filePath("absent.csv");
    for (const QString& path :
         {worked, WriteFile("entete.csv", "Cavalier;Cheval\r\n"), absent, Dir.path()}) {
        Errors.clear();
        Form = std::make_unique<TMainForm>(FormSeams);
        Form->Open(path);
        const TShown opened = shown();
        EXPECT_FALSE(Form->IsBusy());
        Errors.clear();
        Form = std::make_unique<TMainForm>(FormSeams);
        NextOpen = path;
        Action("actLoad")->trigger();
        EXPECT_TRUE(opened == shown()) << path.toStdString();
        if (path == worked) {
            EXPECT_EQ(opened.Pass.size(), 6U);
        }
        if (path == absent) {
            EXPECT_TRUE(opened.Errors.size() == 1 &&
                        opened.Errors[0].startsWith("Lecture impossible\n") &&
                        opened.Errors[0].contains("absent.csv"))
                << opened.Errors.join('|').toStdString();
        }
    }
    EXPECT_EQ(OpenRequests.size(), 4U) << "only the action asks for a file";
}
