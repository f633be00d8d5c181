// `concours-cli day check` and `day import`, run as a program on the sample day: exit codes,
// nothing written on an error, the JSON report's shape, and the sample day's file.
#include "tests/support/csv_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>

namespace {

// Outcome of one run: the exit code, or -1 when the process did not exit normally, and both
// captured streams.
struct TDayRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// The tool run in `folder`, the numbers of the C locale.
TDayRun RunDay(const QString& folder, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(CONCOURS_CLI_PATH, args);
    // A run longer than 60 s fails the expectation; its output is still read.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// A folder holding the sample day's three files.
class DayCli : public ::testing::Test {
  protected:
    // The sample day and the two CSVs it is imported from, copied so the tests may overwrite them.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        for (const char* name : {"journee-engages.csv", "journee-epreuves.csv", "journee.json"})
            ASSERT_TRUE(
                QFile::copy(QString(CONCOURS_SOURCE_DIR "/examples/") + name, Dir.filePath(name)));
    }
    [[nodiscard]] std::string Path(const char* name) const {
        return Dir.filePath(name).toStdString();
    }
    TDayRun Run(const QStringList& args) const { return RunDay(Dir.path(), args); }

    QTemporaryDir Dir;
};

// The import as the manual shows it.
const QStringList SampleImport = {"day",
                                  "import",
                                  "journee-engages.csv",
                                  "--classes",
                                  "journee-epreuves.csv",
                                  "--rider-gap",
                                  "20",
                                  "--horse-gap",
                                  "45",
                                  "--arena-change",
                                  "30",
                                  "--title",
                                  "Concours du Poney-Club des Tilleuls",
                                  "--date",
                                  "2025-05-18",
                                  "-o",
                                  "journee.json"};

// Reports a parse error together with the text. An unparsable text gives an empty object, so later
// checks fail instead of crashing.
QJsonObject ParsedObject(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

} // namespace

// The sample day's file is exactly the import of its two CSVs, so that they cannot drift apart;
// and its conflicts are those of the CSVs under the same rules.
TEST_F(DayCli, TheSampleDayIsTheImportOfItsTwoFiles) {
    // The shipped bytes are kept and the file is removed, so the import must create the whole file
    // from the CSVs alone.
    const std::string shipped = ReadFile(Path("journee.json"));
    ASSERT_TRUE(QFile::remove(Dir.filePath("journee.json")));
    const TDayRun import = Run(SampleImport);
    ASSERT_EQ(import.Code, 0) << import.Err;
    EXPECT_EQ(ReadFile(Path("journee.json")), shipped);

    // Checking the day file and checking the CSVs under the same three minimums must print the
    // same report.
    const TDayRun fromFile = Run({"day", "check", "journee.json"});
    const TDayRun fromCsv =
        Run({"day", "check", "journee-engages.csv", "--classes", "journee-epreuves.csv",
             "--rider-gap", "20", "--horse-gap", "45", "--arena-change", "30"});
    EXPECT_EQ(fromFile.Code, 0);
    EXPECT_EQ(fromCsv.Code, 0);
    EXPECT_EQ(fromFile.Out, fromCsv.Out);
    // Only the CSV run warns, about the ignored Club column; standard error must hold exactly that
    // line.
    EXPECT_EQ(fromCsv.Err, "concours-cli: warning: journee-engages.csv:1: columns ignored: Club\n");
    // A few clashes, one line each after the summary.
    EXPECT_EQ(std::count(fromFile.Out.begin(), fromFile.Out.end(), '\n'), 6) << fromFile.Out;
}

// Exit codes 0 (conflicts are a result), 1 (a file), 2 (usage); on an error nothing is written.
TEST_F(DayCli, ExitCodesAndNothingWrittenOnAnError) {
    // A file whose version is 2, which the tool reports as written by a newer version.
    WriteFile(Path("newer.json"), "{\"version\": 2}");
    WriteFile(Path("bad-engages.csv"), "Épreuve;Dossard cavalier;Cavalier;Dossard cheval;Cheval\n"
                                       "Club 2;12;Léa;x12;Quartz\n");
    // old.json is the -o target of the failing cases; its bytes must survive all of them.
    WriteFile(Path("old.json"), "old bytes");
    // Bytes of the entries CSV, which one case names as its own output.
    const std::string engages = ReadFile(Path("journee-engages.csv"));
    struct TCase {
        QStringList Args;
        int Code;
        std::string Err; // the start of standard error
    };
    // The first two cases succeed, the second with a rider gap of 0 accepted as a value. The same
    // bad CSV is tried with -o old.json and -o new.json, so that neither an existing file nor a
    // new one is written.
    const std::vector<TCase> cases = {
        {{"day", "check", "journee.json"}, 0, ""},
        {{"day", "check", "journee.json", "--json", "--rider-gap", "0"}, 0, ""},
        {{"day"}, 2, "concours-cli: day: missing argument"},
        {{"day", "verify", "journee.json"}, 2, "concours-cli: day: unknown command \"verify\""},
        {{"day", "check", "journee.json", "--rider-gap", "x"}, 2, "concours-cli: bad --rider-gap"},
        {{"day", "check", "journee.json", "-o", "old.json"},
         2,
         "concours-cli: day check does not take --output"},
        {{"day", "import", "journee-engages.csv", "--classes", "journee-epreuves.csv", "--json",
          "-o", "old.json"},
         2,
         "concours-cli: day import does not take --json"},
        {{"day", "import", "journee-engages.csv", "-o", "old.json"},
         2,
         "concours-cli: day import: --classes CLASSES.csv is needed"},
        {{"day", "import", "journee-engages.csv", "--classes", "journee-epreuves.csv"},
         2,
         "concours-cli: day import: -o DAY.json is needed"},
        {{"day", "import", "journee-engages.csv", "--classes", "journee-epreuves.csv", "--date",
          "2025-13-01", "-o", "old.json"},
         2,
         "concours-cli: bad --date"},
        {{"day", "check", "absent.json"},
         1,
         "concours-cli: absent.json: No such file or directory"},
        {{"day", "check", "newer.json"},
         1,
         "concours-cli: newer.json: version: written by a newer version of Concours"},
        {{"day", "check", "journee-engages.csv"},
         1,
         "concours-cli: journee-engages.csv: not a day file (one JSON object); an entries CSV "
         "goes with --classes CLASSES.csv"},
        {{"day", "import", "bad-engages.csv", "--classes", "journee-epreuves.csv", "-o",
          "old.json"},
         1,
         "concours-cli: bad-engages.csv:2: Dossard cheval: 'x12' is not a bib number"},
        {{"day", "import", "bad-engages.csv", "--classes", "journee-epreuves.csv", "-o",
          "new.json"},
         1,
         "concours-cli: bad-engages.csv:2"},
        {{"day", "import", "journee-engages.csv", "--classes", "journee-epreuves.csv", "-o",
          "journee-engages.csv"},
         1,
         "concours-cli: journee-engages.csv: not writing the day over journee-engages.csv"},
    };
    for (const TCase& c : cases) {
        const TDayRun r = Run(c.Args);
        const std::string what = c.Args.join(' ').toStdString();
        EXPECT_EQ(r.Code, c.Code) << what << "\n" << r.Err;
        // An empty expected message marks a success: standard error must be empty. Standard output
        // is not checked, since it carries the report.
        if (c.Err.empty()) {
            EXPECT_EQ(r.Err, "") << what;
        } else {
            EXPECT_TRUE(r.Err.starts_with(c.Err)) << what << "\n" << r.Err;
            EXPECT_EQ(r.Out, "") << what;
        }
        // After every case: old.json is unchanged, new.json was never created, and the entries CSV
        // is untouched.
        EXPECT_EQ(ReadFile(Path("old.json")), "old bytes") << what;
        EXPECT_FALSE(QFile::exists(Dir.filePath("new.json"))) << what;
        EXPECT_EQ(ReadFile(Path("journee-engages.csv")), engages) << what;
    }
}

// --json prints one object of the documented shape; the rules given replace the day's.
TEST_F(DayCli, TheJsonReportHasItsShape) {
    const TDayRun r = Run({"day", "check", "journee.json", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // Exactly one object, ended by "}" and a newline.
    ASSERT_TRUE(r.Out.ends_with("}\n"));
    const QJsonObject o = ParsedObject(r.Out);
    ASSERT_TRUE(o["classes"].isArray());
    ASSERT_TRUE(o["gaps"].isObject());
    ASSERT_TRUE(o["conflicts"].isArray());
    int starts = 0;
    // Times must be HH:MM:SS exactly, with two digits in each field.
    const QRegularExpression clock("^\\d\\d:\\d\\d:\\d\\d$");
    for (const QJsonValue& cls : o["classes"].toArray()) {
        EXPECT_TRUE(cls["name"].isString());
        EXPECT_TRUE(cls["arena"].isString());
        for (const QJsonValue& s : cls["starts"].toArray()) {
            EXPECT_TRUE(clock.match(s["time"].toString()).hasMatch())
                << s["time"].toString().toStdString();
            // Qt stores every JSON number as a double, so isDouble is the number check.
            EXPECT_TRUE(s["rider"].isDouble());
            EXPECT_TRUE(s["horse"].isDouble());
            ++starts;
        }
    }
    // The sample day's size: 6 classes holding 198 starts.
    EXPECT_EQ(o["classes"].toArray().size(), 6);
    EXPECT_EQ(starts, 198);
    const QJsonObject gaps = o["gaps"].toObject();
    EXPECT_TRUE(gaps["short"].isDouble());
    EXPECT_TRUE(gaps["minutes_missing"].isDouble());
    EXPECT_TRUE(gaps["lower_bound"].isDouble());
    EXPECT_TRUE(gaps["proven"].isBool());
    const QJsonArray conflicts = o["conflicts"].toArray();
    // The count of short gaps must equal the number of conflicts listed.
    EXPECT_EQ(gaps["short"].toInt(), conflicts.size());
    // The per-conflict minutes must add up to the total.
    double missing = 0;
    for (const QJsonValue& c : conflicts) {
        EXPECT_TRUE(c["kind"] == "rider" || c["kind"] == "horse")
            << c["kind"].toString().toStdString();
        EXPECT_TRUE(c["bib"].isDouble());
        EXPECT_TRUE(c["name"].isString());
        EXPECT_TRUE(c["minutes_missing"].isDouble());
        missing += c["minutes_missing"].toDouble();
        // A gap conflict always involves exactly two starts.
        ASSERT_EQ(c["starts"].toArray().size(), 2);
        for (const QJsonValue& s : c["starts"].toArray()) {
            EXPECT_TRUE(s["class"].isString());
            EXPECT_TRUE(s["arena"].isString());
            EXPECT_TRUE(clock.match(s["time"].toString()).hasMatch());
        }
    }
    EXPECT_DOUBLE_EQ(gaps["minutes_missing"].toDouble(), missing);

    // Minimums of 0 leave no short gap: the day is at its bound.
    const QJsonObject none =
        ParsedObject(Run({"day", "check", "journee.json", "--json", "--rider-gap", "0",
                          "--horse-gap", "0", "--arena-change", "0"})
                         .Out);
    EXPECT_EQ(none["conflicts"].toArray().size(), 0);
    EXPECT_EQ(none["gaps"]["short"].toInt(), 0);
    EXPECT_EQ(none["gaps"]["proven"].toBool(), true);

    // A limit of starts is a conflict of its own kind, with every start of the participant.
    std::string limited = ReadFile(Path("journee.json"));
    // Swaps the first occurrence of "\"max_horse_starts\": 0" (21 characters) for the same text
    // ending in 1, keeping the file's length. The sample file must contain exactly that text.
    limited.replace(limited.find("\"max_horse_starts\": 0"), 21, "\"max_horse_starts\": 1");
    WriteFile(Path("limite.json"), limited);
    std::set<QString> kinds;
    for (const QJsonValue& c :
         ParsedObject(Run({"day", "check", "limite.json", "--json"}).Out)["conflicts"].toArray()) {
        kinds.insert(c["kind"].toString());
        // A limit conflict lists at least two starts, misses no minutes and names the horse as its
        // role.
        if (c["kind"] == "limit") {
            EXPECT_GE(c["starts"].toArray().size(), 2);
            EXPECT_EQ(c["minutes_missing"].toDouble(), 0);
            EXPECT_EQ(c["role"], "horse");
        }
    }
    // With the limit, all three kinds of conflict appear together.
    EXPECT_EQ(kinds, (std::set<QString>{"rider", "horse", "limit"}));
}

// The sample day is met by `day optimize` and written to -o; one minute more than its riders'
// limit is proven impossible, with its cause and the delay that fixes it; the usage errors of
// its options write nothing.
TEST_F(DayCli, OptimizeMeetsTheSampleDayOrSaysWhyNot) {
    // Met within 20 s: no short gap, proven, with a count of moves and no cause.
    const TDayRun met = Run({"day", "optimize", "journee.json", "--seconds", "20", "--json",
                             "--threads", "2", "-o", "optimisee.json"});
    ASSERT_EQ(met.Code, 0) << met.Err;
    const QJsonObject o = ParsedObject(met.Out);
    EXPECT_EQ(o["gaps"]["short"].toInt(), 0);
    EXPECT_TRUE(o["gaps"]["proven"].toBool());
    EXPECT_TRUE(o["moved"].isDouble());
    EXPECT_FALSE(o.contains("cause"));
    // The written file is checked again on its own, so the CLI's claim is verified rather than
    // trusted.
    const TDayRun again = Run({"day", "check", "optimisee.json", "--json"});
    EXPECT_EQ(ParsedObject(again.Out)["gaps"].toObject()["short"].toInt(), 0);

    // With a 23-minute rider gap, exactly one short gap remains and it is proven the minimum. The
    // cause names rider 123 alone, and the fix is to delay Club 1 by 1 minute.
    const TDayRun tight = Run({"day", "optimize", "journee.json", "--rider-gap", "23",
                               "--seconds", "20", "--json"});
    ASSERT_EQ(tight.Code, 0) << tight.Err;
    const QJsonObject t = ParsedObject(tight.Out);
    EXPECT_EQ(t["gaps"]["short"].toInt(), 1);
    EXPECT_TRUE(t["gaps"]["proven"].toBool());
    const QJsonArray who = t["cause"]["participants"].toArray();
    ASSERT_EQ(who.size(), 1);
    EXPECT_EQ(who[0]["kind"].toString(), "rider");
    EXPECT_EQ(who[0]["bib"].toInt(), 123);
    EXPECT_TRUE(t["cause"]["text"].toString().startsWith("Inès Rodriguez (123) :"));
    EXPECT_EQ(t["fix"]["class"].toString(), "Club 1");
    EXPECT_EQ(t["fix"]["delay_minutes"].toInt(), 1);

    // The text names the outcome, the cause and the fix, in the window's words.
    const TDayRun text = Run({"day", "optimize", "journee.json", "--rider-gap", "23", "--seconds",
                              "20", "--request", "apart:123:126:10"});
    EXPECT_NE(text.Out.find("1 écart court, le moins possible"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("Retarder Club 1 de 1 min rend la journée possible"),
              std::string::npos)
        << text.Out;

    // old.json is the -o target of each of the cases below, which must all exit 2 (usage) and
    // leave it unchanged.
    WriteFile(Path("old.json"), "old bytes");
    for (const QStringList& args :
         {QStringList{"day", "optimize", "journee.json", "--draw", "0", "-o", "old.json"},
          QStringList{"day", "optimize", "journee.json", "--seconds", "0", "-o", "old.json"},
          QStringList{"day", "optimize", "journee.json", "--request", "not-before:123:25:00", "-o",
                      "old.json"},
          QStringList{"day", "optimize", "journee.json", "--request", "apart:123:9999:10", "-o",
                      "old.json"},
          QStringList{"day", "check", "journee.json", "--keep-draw"}}) {
        const TDayRun r = Run(args);
        EXPECT_EQ(r.Code, 2) << args.join(' ').toStdString() << "\n" << r.Err;
        EXPECT_EQ(ReadFile(Path("old.json")), "old bytes");
    }
}

// A draw from a seed, then spacing that keeps it: the same seed gives the same day, and the
// entries moved are counted from the draw.
TEST_F(DayCli, OptimizeKeepsTheDrawOfASeed) {
    // The same arguments run twice, with only the output file differing.
    const QStringList args = {"day",      "optimize", "journee.json", "--draw", "42",
                              "--keep-draw", "--seed",  "3",           "--threads", "2",
                              "--seconds", "30",       "--json"};
    const TDayRun a = Run(args + QStringList{"-o", "a.json"});
    const TDayRun b = Run(args + QStringList{"-o", "b.json"});
    ASSERT_EQ(a.Code, 0) << a.Err;
    EXPECT_EQ(ParsedObject(a.Out)["gaps"].toObject()["short"].toInt(), 0);
    // Same standard output and same file both times. The JSON report is identical even though the
    // -o names differ.
    EXPECT_EQ(a.Out, b.Out);
    EXPECT_EQ(ReadFile(Path("a.json")), ReadFile(Path("b.json")));
    // The written day records seed 42 as its draw seed.
    EXPECT_NE(ReadFile(Path("a.json")).find("\"draw_seed\": 42"), std::string::npos);
}
