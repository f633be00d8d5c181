// The window's Open and Save on files that are not plain small files: empty orders, orders cut
// at 256 passages, FIFOs, and reads that take long.
#include "tests/endless_fifo.h"
#include "tests/ui_fixture.h"

#include "csv/runorder.h"
#include "ui/document.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::pair<int32_t, int32_t>> Passages(const TCompetition& c) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t k = 0; k < c.NbPass; ++k)
        out.emplace_back(c.Passes[k].Jk, c.Passes[k].Cv);
    return out;
}

// Returns the marker text "(unreadable)" when the file cannot be opened, so a comparison with the
// expected bytes fails visibly instead of matching an empty file.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

// Each case first loads WorkedFile with ";" and optimises it, so the lists and figures hold
// something. It then loads the case's file with the case's separator and checks that everything
// was cleared and that the phase label names the separator problem. An empty file clears
// everything too but leaves the phase label empty.
TEST_F(FormTest, LoadWithoutPassagesClearsTheFiguresAndNamesTheSeparator) {
    struct Case {
        QToolButton* separator;
        QByteArray file;
        QString phase;
    };
    for (const auto& [separator, file, phase] : {
             // A file written with ";" read with ",", then with the tab: ";" reads it.
             Case{Button("btnSepV"), WorkedFile,
                  QStringLiteral("Aucun passage lu avec « , »\n\r« ; » en lit 6\n\rSéparateur : "
                                 "page « Régler »")},
             Case{Button("btnSepTab"), WorkedFile,
                  QStringLiteral("Aucun passage lu avec « Tab »\n\r« ; » en lit 6\n\rSéparateur : "
                                 "page « Régler »")},
             Case{Button("btnSepPV"), "Cavalier;Nom;Cheval;Nom\r\n",
                  QStringLiteral("Aucun passage lu\n\rséparateur « ; »")},
             // An empty file has nothing to say about its separator.
             Case{Button("btnSepPV"), "", QString()},
         }) {
        // Set ";" again before each case: otherwise the previous case's separator would stay
        // chosen, WorkedFile would read no passage, and the figures would be empty before the load
        // under test.
        Button("btnSepPV")->click();
        Load(WorkedFile);
        Action("actOptim")->trigger();
        // Guards the test's meaning: the later emptiness checks prove a clearing only if these
        // labels were filled first.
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

// 300 passages are cut to the first 256, both in the competition and in the list.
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
    // A bare FIFO with no reader yet stands at the path the save will write to.
    ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
    // Without a reader the window does not wait for one: it says so.
    Action("actSave")->trigger();
    ASSERT_EQ(Errors.size(), 1);
    // With no reader, the save fails with the system's ENXIO text instead of blocking, and this is
    // the only error reported.
    EXPECT_TRUE(Errors[0].contains("No such device or address")) << Errors[0].toStdString();
    // O_NONBLOCK lets the test open the read end without waiting for a writer, which would
    // otherwise deadlock the single test thread.
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Action("actSave")->trigger();
    EXPECT_EQ(Errors.size(), 1);
    QByteArray got(4096, '\0');
    // One read of up to 4096 bytes takes what the save wrote; a -1 from read is clamped to 0 so
    // resize never gets a negative size.
    got.resize(std::max<qsizetype>(0, ::read(reader, got.data(), 4096)));
    ::close(reader);
    EXPECT_EQ(got, WorkedFile);
    struct stat st {};
    // lstat, not stat, so the test checks that the path itself is still a FIFO and was not
    // replaced by a regular file.
    EXPECT_TRUE(::lstat(name.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

TEST_F(FormTest, LongLoadShowsItsProgressAndEscapeKeepsTheOrder) {
    Load(WorkedFile);
    const auto before = Passages(Form->Competition());
    const QString cost = Label("lblCost")->text();
    // The window is shown so that the Escape key click reaches it.
    Show();
    {
        // TEndlessFifo keeps a writer open, so the window's read never sees end of file and the
        // load stays busy. Its closing thread ends the read after about 10 seconds (200 × 50 ms)
        // if Escape fails. Leaving the block joins that thread.
        TEndlessFifo fifo(Dir.filePath("endless"));
        fifo.Write(ManyPassages(10));
        NextOpen = Dir.filePath("endless");
        Action("actLoad")->trigger();
        // Busy right after the trigger means the read runs beside the event loop instead of inside
        // the action.
        ASSERT_TRUE(Form->IsBusy()) << "the read goes on beside the window";
        EXPECT_FALSE(Action("actRun")->isEnabled());
        // If this run were not ignored, the order or cost checked after the block would differ
        // from before and cost.
        Action("actRunOpt")->trigger(); // ignored while the file is read
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return Label("lblPhase")->text().startsWith("Lecture");
        })) << Label("lblPhase")->text().toStdString();
        QTest::keyClick(Form.get(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }));
    }
    EXPECT_EQ(Label("lblPhase")->text(), QStringLiteral("Lecture interrompue"));
    // Escape discards the 10 passages already written; the six-passage order and its cost stay as
    // they were.
    EXPECT_EQ(Passages(Form->Competition()), before) << "nothing was generated or loaded";
    EXPECT_EQ(Label("lblCost")->text(), cost);
    EXPECT_EQ(List("lstPass")->count(), 6);
    EXPECT_TRUE(Action("actRun")->isEnabled());
    EXPECT_TRUE(Errors.isEmpty());

    // A long read that ends by itself is applied as any load.
    {
        // This load starts before any byte is written; Close gives the reader end of file, so the
        // load finishes by itself with 20 passages.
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
    // The cost label shows the competition's Cost as a plain decimal integer.
    EXPECT_EQ(Label("lblCost")->text().toStdString(), std::to_string(Form->Competition().Cost));
    EXPECT_TRUE(Label("lblPhase")->text().isEmpty());
    EXPECT_TRUE(Action("actRun")->isEnabled());
}

TEST_F(FormTest, LoadSaysWhatItDidNotTake) {
    const QByteArray header = "Cavalier;Nom;Cheval;Nom\r\n";
    QByteArray notes;
    for (int i = 0; i < 7; ++i)
        notes += "# note\r\n";
    struct Case {
        QByteArray file;
        int32_t passes;
        QString phase;
    };
    for (const auto& [file, passes, phase] : {
             Case{header + WorkedFile, 6, QStringLiteral("1 ligne ignorée (n° 1)")},
             Case{WorkedFile.left(38) + "103 ;Hugo Bernard;205;Sirocco II\r\n" + WorkedFile.mid(38),
                  6, QStringLiteral("1 ligne ignorée (n° 3)")},
             Case{notes + WorkedFile, 6, QStringLiteral("7 lignes ignorées (n° 1, 2, 3, 4, 5…)")},
             Case{WorkedFile.left(38) + "\x1A\r\n" + WorkedFile.mid(38), 2,
                  QStringLiteral("Texte après Ctrl-Z non lu")},
             Case{header + ManyPassages(300), 256,
                  QStringLiteral("1 ligne ignorée (n° 1)\n\r256 premiers passages lus")},
             // A byte-order mark at the start is no part of the first line: all is read.
             Case{"\xEF\xBB\xBF" + WorkedFile, 6, QString()},
             Case{WorkedFile + "\x1A\r\n", 6, QString()},
         }) {
        Load(file);
        EXPECT_EQ(Form->Competition().NbPass, passes) << file.left(30).toStdString();
        EXPECT_EQ(Label("lblPhase")->text(), phase) << file.left(30).toStdString();
    }
}

// Saving onto the file that was read asks first, because the skipped header line would be lost.
// The question is asked whether the file is named directly, through a hard link or through a
// symbolic link.
TEST_F(FormTest, SaveOverTheFileJustReadAsksBeforeLosingWhatWasNotRead) {
    const QByteArray file = "Cavalier;Nom;Cheval;Nom\r\n" + WorkedFile;
    Load(file);
    const QString hard = Dir.filePath("hard.csv");
    const QString soft = Dir.filePath("soft.csv");
    ASSERT_TRUE(QFile::link(NextOpen, soft));
    ASSERT_EQ(::link(QFile::encodeName(NextOpen).constData(), QFile::encodeName(hard).constData()),
              0);
    // "Annuler", the default: nothing written, under any name of the file.
    for (const QString& name : {NextOpen, hard, soft}) {
        NextSave = name;
        Action("actSave")->trigger();
        EXPECT_EQ(ReadBytes(NextOpen), file) << name.toStdString();
    }
    ASSERT_EQ(RewriteQuestions.size(), 3);
    EXPECT_TRUE(RewriteQuestions[0].contains(QStringLiteral("« order.csv »")))
        << RewriteQuestions[0].toStdString();
    EXPECT_TRUE(RewriteQuestions[0].contains(QStringLiteral("1 ligne ignorée (n° 1)")))
        << RewriteQuestions[0].toStdString();
    EXPECT_TRUE(Errors.isEmpty());

    // Another file: no question.
    NextSave = Dir.filePath("other.csv");
    Action("actSave")->trigger();
    EXPECT_EQ(ReadBytes(NextSave), WorkedFile);
    EXPECT_EQ(RewriteQuestions.size(), 3);

    // "Remplacer": the file holds the order; the next save has nothing left to ask about.
    RewriteAnswer = true;
    NextSave = NextOpen;
    Action("actSave")->trigger();
    EXPECT_EQ(ReadBytes(NextOpen), WorkedFile);
    EXPECT_EQ(RewriteQuestions.size(), 4);
    Action("actSave")->trigger();
    EXPECT_EQ(RewriteQuestions.size(), 4);

    // A file read with the wrong separator gave no passage: its lines are all at stake.
    Button("btnSepV")->click();
    Load(WorkedFile);
    ASSERT_EQ(Form->Competition().NbPass, 0);
    RewriteAnswer = false;
    NextSave = NextOpen;
    Action("actSave")->trigger();
    ASSERT_EQ(RewriteQuestions.size(), 5);
    EXPECT_TRUE(RewriteQuestions[4].contains(QStringLiteral("6 lignes ignorées")))
        << RewriteQuestions[4].toStdString();
    EXPECT_EQ(ReadBytes(NextOpen), WorkedFile);
}

// Saving with ";" would split "Dupont; Marie" into two fields, so the save is refused and the
// existing file keeps "old\r\n". With the tab chosen again, the saved bytes equal the bytes read.
TEST_F(FormTest, SaveRefusesAnOrderThatWouldNotReadBack) {
    // A tab file whose rider names hold ";", then ";" chosen on "Régler".
    const QByteArray tabs = "1\tDupont; Marie\t10\tJappeloup\r\n2\tMartin\t11\tEclair\r\n";
    Button("btnSepTab")->click();
    Load(tabs);
    ASSERT_EQ(Form->Competition().NbPass, 2);
    Button("btnSepPV")->click();
    NextSave = WriteFile("saved.csv", "old\r\n");
    Action("actSave")->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(
        QStringLiteral("Le nom du cavalier de la ligne 1 contient le séparateur « ; »")))
        << Errors[0].toStdString();
    EXPECT_EQ(ReadBytes(NextSave), "old\r\n");
    // With the tab again, it is saved as read.
    Button("btnSepTab")->click();
    Action("actSave")->trigger();
    EXPECT_EQ(Errors.size(), 1);
    EXPECT_EQ(ReadBytes(NextSave), tabs);
}

TEST_F(FormTest, OpeningAStartListIsRefusedAndKeepsTheOrder) {
    Load(WorkedFile);
    // The header line of a start list, which the load recognises and refuses.
    const QByteArray list = "\xEF\xBB\xBFN\xC2\xB0;Heure;Dossard cavalier;Cavalier;Dossard cheval;"
                            "Cheval;\xC3\x89"
                            "cart cavalier;\xC3\x89"
                            "cart cheval\r\n1;08:00:00;10;Alice;5;Xanthos;;\r\n";
    NextOpen = WriteFile("depart.csv", list);
    Action("actLoad")->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QStringLiteral("Lecture impossible\n") + NextOpen +
                             QStringLiteral(" : une liste de départ, pas un ordre de passage"));
    // The refused file leaves the six-passage order loaded before it.
    EXPECT_EQ(Form->Competition().NbPass, 6);
    EXPECT_EQ(List("lstPass")->count(), 6);
}

// A file named on the command line is read as "Ouvrir" reads the file its dialog gives: the same
// order, texts, title and error boxes, and no dialog asked.
TEST_F(FormTest, OpenReadsAFileAsOuvrirDoes) {
    // Everything the window shows after a read, compared as a whole between the two ways of
    // opening the same path.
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
    // The four paths are a valid order, a header-only file, a missing file and a directory. Each
    // path is opened twice on a fresh window, once through Open and once through the action, and
    // both results must be equal.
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
    // One request per action trigger, four in all; Open never asks for a file.
    EXPECT_EQ(OpenRequests.size(), 4U) << "only the action asks for a file";
}

// The document is the file's: its one class is named after the file and keeps its path, a save
// elsewhere moves the path there, and a class generated has no file.
TEST_F(FormTest, TheDocumentKeepsItsFileAndItsClassIsNamedAfterIt) {
    // The reference stays valid across loads, saves and runs, so each check below reads the same
    // document as it changes.
    const TDayDocument& doc = Form->findChild<TDocument*>()->Get();
    EXPECT_EQ(doc.FileKind(), TDocFile::None) << "a new window";
    NextOpen = WriteFile("Grand Prix.csv", WorkedFile);
    Action("actLoad")->trigger();
    EXPECT_EQ(doc.Day().Classes.size(), 1u);
    // The class name is the file's base name without its ".csv" extension.
    EXPECT_EQ(doc.ChosenClass().Name, "Grand Prix");
    EXPECT_EQ(doc.Path(), QFile::encodeName(NextOpen).toStdString());
    EXPECT_EQ(doc.FileKind(), TDocFile::RunOrder);
    EXPECT_TRUE(doc.ChosenClass().Title.empty()) << "the page's title is the one typed";
    NextSave = Dir.filePath("copie.csv");
    Action("actSave")->trigger();
    EXPECT_EQ(doc.Path(), QFile::encodeName(NextSave).toStdString());
    EXPECT_EQ(doc.FileKind(), TDocFile::RunOrder);
    // Generating an order detaches the document from any file; the generated class holds 48
    // entries.
    Action("actRun")->trigger();
    EXPECT_EQ(doc.Path(), "");
    EXPECT_EQ(doc.FileKind(), TDocFile::None);
    EXPECT_EQ(doc.ChosenClass().Entries.size(), 48u);
}
