// `concours-cli day sheets` and `day html`, run as a program: a class's list is today's start
// list, the sheets flag what `day check` finds, exit codes and nothing written on an error, and
// the folder's pages whatever the classes are called.
#include "csv/day_file.h"
#include "csv/day_issues.h"
#include "csv/runorder_file.h"
#include "engine/schedule/class_settings.h"
#include "tests/support/csv_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <tuple>

namespace {

// Outcome of one run: the exit code, or -1 when the process did not exit normally, and both
// captured streams.
struct TSheetsRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Runs any program in the given folder with the locale pinned, so relative names in the arguments
// resolve inside that folder. A run longer than 60 s fails the expectation and names the program.
TSheetsRun RunIn(const QString& folder, const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// A folder holding the sample day and the running order of the examples.
class DaySheetsCli : public ::testing::Test {
  protected:
    // The sample day and the examples' entries file are copied in, so the tests can overwrite them
    // freely.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        for (const char* name : {"journee.json", "engages.csv"})
            ASSERT_TRUE(
                QFile::copy(QString(CONCOURS_SOURCE_DIR "/examples/") + name, Dir.filePath(name)));
    }
    // Takes a QString so callers can build names such as "b." + format.
    [[nodiscard]] std::string Path(const QString& name) const {
        return Dir.filePath(name).toStdString();
    }
    TSheetsRun Run(const QStringList& args) const {
        return RunIn(Dir.path(), CONCOURS_CLI_PATH, args);
    }
    // The files of a folder of Dir, by name.
    [[nodiscard]] std::set<std::string> Files(const QString& folder = ".") const {
        // Lists directories and hidden entries as well as files, but not . and .., so a stray
        // folder or dot file left by a failed command shows up.
        std::set<std::string> names;
        for (const QString& name :
             QDir(Dir.filePath(folder))
                 .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            names.insert(name.toStdString());
        return names;
    }

    QTemporaryDir Dir;
};

// Reports a parse error together with the text. An unparsable text gives an empty object, so the
// caller's checks fail instead of crashing.
QJsonObject JsonOf(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

// Runs pdftotext, which must be on PATH. -layout keeps the columns and "-" sends the text to
// standard output, so two PDFs are compared by their laid-out text, not their bytes.
std::string PdfToText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

} // namespace

// The list of a day's only class is today's start list of the same order and settings, in every
// form and in both versions; the JSON adds the class, its arena and the draw.
TEST_F(DaySheetsCli, AOneClassDayListIsTodaysStartListInEveryForm) {
    auto c = std::make_unique<TCompetition>();
    // The competition is read from engages.csv; the day below is built from it.
    ASSERT_TRUE(LoadRunOrder(Path("engages.csv"), *c).Ok);
    // These settings match the flags of `today` further down: FirstStart 9 * 3600 is 09:00,
    // Interval 90 s is "1:30", the break {10, 15} is "--break 10:15", and the rider and horse gaps
    // are 12 and 40 minutes.
    TStartListSettings s;
    s.Title = "Club 2 – Hauteur 75 cm";
    s.Details = "Barème A";
    s.FirstStart = 9 * 3600;
    s.Interval = 90;
    s.Breaks = {{10, 15}};
    s.RiderGapMinutes = 12;
    s.HorseGapMinutes = 40;
    // A day holding only the class Club 2, given the same date as --date, saved as club.json for
    // `day sheets` to read.
    TShowDay day = OneClassDay(*c, s, "Club 2");
    day.Date = "2025-05-18";
    TDayIssue issue;
    ASSERT_TRUE(SaveDayFile(Path("club.json"), day, issue)) << IssueText(issue);
    const QStringList today = {
        "startlist",   "engages.csv", "--title",     "Club 2 – Hauteur 75 cm",
        "--details",   "Barème A",    "--start",     "09:00",
        "--interval",  "1:30",        "--break",     "10:15",
        "--rider-gap", "12",          "--horse-gap", "40",
        "--date",      "2025-05-18"};
    const QStringList ofDay = {"day", "sheets", "club.json", "--class", "Club 2"};
    // Five formats times two versions gives ten pairs of files. The public pass writes over the
    // same a.* and b.* files as the plain pass, so each comparison reads the files just written.
    for (const QString format : {"text", "csv", "html", "json", "pdf"})
        for (const bool posted : {false, true}) {
            const QString what = format + (posted ? " --public" : "");
            const TSheetsRun a = Run(today + QStringList{"--format", format, "-o", "a." + format} +
                                     (posted ? QStringList{"--public"} : QStringList{}));
            const TSheetsRun b = Run(ofDay + QStringList{"--format", format, "-o", "b." + format} +
                                     (posted ? QStringList{"--public"} : QStringList{}));
            ASSERT_EQ(a.Code, 0) << what.toStdString() << a.Err;
            ASSERT_EQ(b.Code, 0) << what.toStdString() << b.Err;
            const std::string mine = ReadFile(Path("b." + format));
            const std::string theirs = ReadFile(Path("a." + format));
            if (format == "pdf") {
                EXPECT_EQ(PdfToText(Dir.filePath("b.pdf")), PdfToText(Dir.filePath("a.pdf")))
                    << what.toStdString();
            } else if (format == "json") {
                QJsonObject o = JsonOf(mine);
                EXPECT_EQ(o.take("class"), "Club 2");
                EXPECT_EQ(o.take("arena"), "Piste 1");
                EXPECT_TRUE(o.take("draw_seed").isNull());
                EXPECT_EQ(o, JsonOf(theirs));
            } else {
                // Text, CSV and HTML must match byte for byte.
                EXPECT_EQ(mine, theirs) << what.toStdString();
            }
        }
}

// Each short gap a sheet flags is a conflict of `day check`, and each conflict is flagged on the
// sheet of its rider or horse, at its later start.
TEST_F(DaySheetsCli, TheSheetsFlagWhatTheCheckFinds) {
    // `day check` exits 0 even when it finds conflicts, so a failure here is a real error.
    const TSheetsRun check = Run({"day", "check", "journee.json", "--json"});
    ASSERT_EQ(check.Code, 0) << check.Err;
    // Each conflict is keyed by kind, bib, and the class and time of its later start, the last in
    // its starts array. These are the same fields the sheets give for a flagged start.
    std::set<std::tuple<std::string, int, std::string, std::string>> conflicts;
    for (const QJsonValue& c : JsonOf(check.Out)["conflicts"].toArray()) {
        const QJsonValue later = c["starts"].toArray().last();
        conflicts.insert({c["kind"].toString().toStdString(), c["bib"].toInt(),
                          later["class"].toString().toStdString(),
                          later["time"].toString().toStdString()});
    }
    // A non-empty set keeps the equality below from passing with nothing on both sides.
    ASSERT_FALSE(conflicts.empty());
    std::set<std::tuple<std::string, int, std::string, std::string>> flagged;
    // One pass per grouping: the option, the field that holds the bib on each sheet, and the array
    // of sheets in the output.
    for (const auto& [option, kind, key] : {std::tuple{"--by-rider", "rider", "riders"},
                                            std::tuple{"--by-horse", "horse", "horses"}}) {
        const TSheetsRun r = Run({"day", "sheets", "journee.json", option, "--format", "json"});
        ASSERT_EQ(r.Code, 0) << r.Err;
        // Every start marked short is recorded under its sheet's first bib, so that it can be
        // compared with the conflicts.
        for (const QJsonValue& sheet : JsonOf(r.Out)[key].toArray())
            for (const QJsonValue& start : sheet["starts"].toArray())
                if (start["short"].toBool())
                    flagged.insert({kind, sheet[kind].toArray()[0].toInt(),
                                    start["class"].toString().toStdString(),
                                    start["time"].toString().toStdString()});
    }
    // Set equality checks both directions: every flag is a conflict and every conflict is flagged.
    // Duplicate keys collapse into one in both sets.
    EXPECT_EQ(flagged, conflicts);
}

// Exit codes 1 (a file or a folder) and 2 (usage); on an error nothing is written, and a folder
// is written only when it is new or empty.
TEST_F(DaySheetsCli, ExitCodesAndNothingWrittenOnAnError) {
    // old.txt is the -o target of the failing sheet cases and the not-a-folder target of `day
    // html`. Its bytes must survive every case.
    WriteFile(Path("old.txt"), "old bytes");
    // A folder that is not empty, which `day html` must refuse.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("occupied"));
    WriteFile(Path("occupied/notes.txt"), "mine");
    // Top-level listing taken after the setup files exist, so any file or folder a case creates
    // shows up as a difference.
    const std::set<std::string> before = Files();
    struct TCase {
        QStringList Args;
        int Code;
        std::string Err; // the start of standard error
    };
    // The unknown-class message goes on to list the day's classes; only its start is fixed.
    // journee.json as -o is both the input and the target. missing/site has no parent folder.
    const std::vector<TCase> cases = {
        {{"day", "sheets", "journee.json"},
         2,
         "concours-cli: day sheets: one of --programme, --class NAME, --by-rider or --by-horse is "
         "needed"},
        {{"day", "sheets", "journee.json", "--programme", "--by-rider", "-o", "old.txt"},
         2,
         "concours-cli: --programme and --by-rider exclude each other"},
        {{"day", "sheets", "journee.json", "--class", "Club 9", "-o", "old.txt"},
         2,
         "concours-cli: --class \"Club 9\": the day has no such class (\"Club 3\", \"Poney 2\","},
        {{"day", "sheets", "journee.json", "--programme", "--format", "pdf"},
         2,
         "concours-cli: day sheets: --format pdf needs -o FILE"},
        {{"day", "sheets", "journee.json", "--programme", "--format", "odt", "-o", "old.txt"},
         2,
         "concours-cli: bad format \"odt\""},
        {{"day", "sheets", "journee.json", "--by-horse", "--public", "-o", "old.txt"},
         2,
         "concours-cli: --public goes with --class"},
        {{"day", "sheets", "journee.json", "--programme", "--title", "x", "-o", "old.txt"},
         2,
         "concours-cli: day sheets does not take --title"},
        {{"day", "sheets", "journee.json", "--programme", "-o", ""},
         2,
         "concours-cli: -o: empty file name"},
        {{"day", "sheets", "absent.json", "--programme", "-o", "old.txt"},
         1,
         "concours-cli: absent.json: No such file or directory"},
        {{"day", "sheets", "journee.json", "--programme", "-o", "journee.json"},
         1,
         "concours-cli: journee.json: not writing over journee.json"},
        {{"day", "html", "journee.json"}, 2, "concours-cli: day html: -o FOLDER is needed"},
        {{"day", "html", "journee.json", "--by-rider", "-o", "site"},
         2,
         "concours-cli: day html does not take --by-rider"},
        {{"day", "html", "absent.json", "-o", "site"},
         1,
         "concours-cli: absent.json: No such file or directory"},
        {{"day", "html", "journee.json", "-o", "occupied"},
         1,
         "concours-cli: occupied: not empty; the pages go into a new or empty folder"},
        {{"day", "html", "journee.json", "-o", "old.txt"},
         1,
         "concours-cli: old.txt: not a folder"},
        {{"day", "html", "journee.json", "-o", "missing/site"},
         1,
         "concours-cli: missing/site: No such file or directory"},
    };
    for (const TCase& c : cases) {
        const TSheetsRun r = Run(c.Args);
        const std::string what = c.Args.join(' ').toStdString();
        EXPECT_EQ(r.Code, c.Code) << what << "\n" << r.Err;
        // Only the start of standard error is compared, so longer messages can add detail after
        // it.
        EXPECT_TRUE(r.Err.starts_with(c.Err)) << what << "\n" << r.Err;
        EXPECT_EQ(r.Out, "") << what;
        // After every case: nothing is added at the top of Dir (no site folder either), occupied
        // still holds only notes.txt, and old.txt is unchanged.
        EXPECT_EQ(Files(), before) << what;
        EXPECT_EQ(Files("occupied"), std::set<std::string>{"notes.txt"}) << what;
        EXPECT_EQ(ReadFile(Path("old.txt")), "old bytes") << what;
    }
}

// Classes of hostile names from the CSVs: the folder holds the index, the two sheets and one page
// per class under a name of its own, and nothing is written outside it; an empty folder will do.
TEST_F(DaySheetsCli, TheFolderNamesItsPagesWhateverTheClassesAreCalled) {
    // engages.csv is rewritten with classes named like a path, an HTML tag, "Club 2" and "club-2"
    // (which differ only in case and punctuation), and "index", which could clash with index.html.
    // Rider 1 enters two classes.
    WriteFile(Path("engages.csv"), "Épreuve;Dossard cavalier;Cavalier;Dossard cheval;Cheval\n"
                                   "../../evil;1;Léa Martin;101;Quartz\n"
                                   "<script>alert(1)</script>;2;Jean Dupont;102;Éclair\n"
                                   "Club 2;1;Léa Martin;103;Pompon\n"
                                   "club-2;3;Anne-Sophie Lefèvre;104;Cœur de Lion\n"
                                   "index;4;Zoé Roy;105;Tornade\n");
    // Each class is given an arena, a first start and an interval, with no breaks.
    WriteFile(Path("epreuves.csv"), "Épreuve;Piste;Début;Intervalle;Pauses\n"
                                    "../../evil;Piste 1;08:00;1:30;\n"
                                    "<script>alert(1)</script>;Piste 2;08:00;1:30;\n"
                                    "Club 2;Piste 1;09:00;1:30;\n"
                                    "club-2;Piste 2;09:00;1:30;\n"
                                    "index;Piste 1;10:00;1:30;\n");
    // www/site already exists and is empty, which must be accepted.
    ASSERT_TRUE(QDir(Dir.path()).mkpath("www/site"));
    const std::set<std::string> before = Files();
    // The pages are built straight from the two CSVs, without a day file.
    const TSheetsRun r =
        Run({"day", "html", "engages.csv", "--classes", "epreuves.csv", "-o", "www/site"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    // Each class page is "epreuve-" plus a name of its own. "../../evil" keeps only "evil", the
    // tag becomes "script-alert-1-script", "Club 2" and "club-2" both come to "club-2" so one of
    // them takes a "-2" suffix, and "index" cannot collide with index.html.
    EXPECT_EQ(
        Files("www/site"),
        (std::set<std::string>{"index.html", "cavaliers.html", "chevaux.html", "epreuve-evil.html",
                               "epreuve-script-alert-1-script.html", "epreuve-club-2.html",
                               "epreuve-club-2-2.html", "epreuve-index.html"}));
    // Nothing appears at the top of Dir, so the "../../evil" class wrote no file outside the site
    // folder.
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Files("www"), std::set<std::string>{"site"});
}
