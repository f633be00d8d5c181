// `concours-cli day publish|withdraw|add|delay|replan|changes` run as a program on the sample
// day: a show day's changes from posting to replanning, what each prints, and nothing written
// on an error.
#include "csv/day_file.h"
#include "engine/day/day_changes.h"
#include "engine/schedule/day_schedule.h"
#include "engine/schedule/day_texts.h"
#include "engine/schedule/startlist_texts.h"
#include "tests/support/csv_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <tuple>

namespace {

// Outcome of one CLI run: the exit code, or -1 when the process did not exit normally, and
// everything it wrote to standard output and standard error.
struct TChangesRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Each test gets a fresh temporary folder holding its own copy of the sample day, so commands that
// rewrite journee.json never touch the copy under the source tree.
class DayChangesCli : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed ASSERT in SetUp stops the test before any command runs.
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QFile::copy(CONCOURS_SOURCE_DIR "/examples/journee.json",
                                Dir.filePath("journee.json")));
    }
    // Absolute path inside the temporary folder, for reading back what the commands wrote.
    [[nodiscard]] std::string Path(const char* name) const {
        return Dir.filePath(name).toStdString();
    }
    // Takes the arguments by value so that "day" can be put in front: every call runs a `day`
    // subcommand. The locale is pinned so the output does not follow the machine's settings. The
    // working folder is Dir, so the relative names in the arguments resolve inside it. A run that
    // exceeds 60 s fails the expectation, but its output is still read.
    TChangesRun Run(QStringList args) const {
        args.prepend("day");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C.UTF-8");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(Dir.path());
        p.start(CONCOURS_CLI_PATH, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
    }
    // Reads a day file through the library rather than the CLI, so the day the CLI wrote can be
    // checked with the schedule engine. If loading fails, the issue's text is reported and the day
    // is still returned, so later checks fail on it instead of the test stopping.
    TShowDay Load(const char* name) const {
        TShowDay day;
        TDayIssue issue;
        EXPECT_TRUE(LoadDayFile(Path(name), day, issue)) << IssueText(issue);
        return day;
    }
    // Runs a command that must succeed and parses its standard output as one JSON object. Output
    // that does not parse gives an empty object, so the checks that follow fail instead of
    // crashing.
    QJsonObject Json(const QStringList& args) const {
        const TChangesRun r = Run(args);
        EXPECT_EQ(r.Code, 0) << args.join(' ').toStdString() << "\n" << r.Err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object();
    }

    // QTemporaryDir removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir Dir;
};

// Seconds since midnight: Hm(10, 30) = 10 * 3600 + 30 * 60 = 37800, and Hm(0, 15) = 900 is an
// offset of fifteen minutes.
constexpr int32_t Hm(int32_t h, int32_t m) {
    return h * 3600 + m * 60;
}

} // namespace

// Wrong usage exits 2, a file that cannot be read 1, and neither writes the day.
TEST_F(DayChangesCli, ErrorsWriteNothing) {
    // Bytes of the day before any command; every case is compared against them.
    const std::string before = ReadFile(Path("journee.json"));
    // A file holding only "{" ends before its object closes, for the last case.
    WriteFile(Path("broken.json"), "{");
    // Each case gives the arguments, the expected exit code and the text that must follow
    // "concours-cli: " at the very start of standard error.
    const std::vector<std::tuple<QStringList, int, std::string>> cases = {
        {{"publish", "journee.json", "--now", "25:00"}, 2, "bad --now \"25:00\""},
        {{"publish", "journee.json", "--class", "Club 2"}, 2, "day publish does not take --class"},
        {{"withdraw", "journee.json", "--class", "Club 2", "--rider", "58"},
         2,
         "day withdraw: --horse is needed"},
        {{"withdraw", "journee.json", "--class", "Club 9", "--rider", "58", "--horse", "261"},
         2,
         "--class \"Club 9\": the day has no such class"},
        {{"withdraw", "journee.json", "--class", "Club 2", "--rider", "58", "--horse", "262"},
         2,
         "class \"Club 2\" has no start of rider 58 on horse 262"},
        {{"add", "journee.json", "--class", "Club 2", "--rider", "500", "--horse", "261"},
         2,
         "rider 500 is new to the day: --rider-name TEXT is needed"},
        {{"add", "journee.json", "--class", "Club 2", "--rider", "x", "--horse", "261"},
         2,
         "bad --rider \"x\""},
        {{"delay", "journee.json", "--arena", "Piste 3", "--minutes", "10", "--from", "10:00"},
         2,
         "the day has no arena \"Piste 3\""},
        {{"delay", "journee.json", "--arena", "Piste 1", "--minutes", "0", "--from", "10:00"},
         2,
         "bad --minutes \"0\""},
        {{"replan", "journee.json", "--seconds", "0"}, 2, "bad time \"0\""},
        {{"changes", "journee.json"}, 1, "journee.json: the day was never posted"},
        {{"publish", "broken.json"}, 1, "broken.json:1: the file ends before"},
    };
    for (const auto& [args, code, err] : cases) {
        const TChangesRun r = Run(args);
        const std::string what = args.join(' ').toStdString();
        EXPECT_EQ(r.Code, code) << what << "\n" << r.Err;
        // rfind from position 0 can match only at 0, so comparing the result with 0 is a
        // starts-with test; npos means no match.
        EXPECT_EQ(r.Err.rfind("concours-cli: " + err, 0), 0U) << what << "\n" << r.Err;
        EXPECT_EQ(r.Out, "") << what;
        // Checked after every case, so a case that wrote the day would also make every later case
        // fail.
        EXPECT_EQ(ReadFile(Path("journee.json")), before) << what;
    }
}

// The sample day, spaced and posted, then two withdrawals, three late entries, Piste 1 fifteen
// minutes late from 10:30 and a replanning: every posted start keeps its posted time but those
// of Piste 1 from 10:30 and those the replanning moved, as many as it says; the changes list
// exactly the starts whose time changed, the withdrawals and the entries.
TEST_F(DayChangesCli, TheSampleDayFromPostingToReplanning) {
    // The day is spaced first and written over itself, so that the day being posted has no short
    // gap (checked below). ASSERT, because every later step builds on this file.
    ASSERT_EQ(Run({"optimize", "journee.json", "--seconds", "20", "--seed", "1", "--threads", "2",
                   "-o", "journee.json"})
                  .Code,
              0);
    // Only the start of the publishing line is fixed; the rest of the line is not checked.
    EXPECT_EQ(Run({"publish", "journee.json", "--now", "07:30"})
                  .Out.rfind("Version 1 publiée à 07:30 : ", 0),
              0U);
    // Snapshot of the day just after posting. Its schedule is the "then" side of every time
    // comparison below.
    const TShowDay posted = Load("journee.json");
    ASSERT_EQ(posted.Posted.size(), 1U);
    ASSERT_EQ(ScheduleDay(posted).Short, 0);

    // Withdrawing rider 58 keeps the place at 09:01:30, and the starts after it keep their times.
    const TChangesRun out =
        Run({"withdraw", "journee.json", "--class", "Club 2", "--rider", "58", "--horse", "261"});
    EXPECT_EQ(out.Out, "Club 2 : Lou Roche (58) / Iris du Lac (cheval 261), forfait (09:01:30) ; "
                       "sa place reste, les heures suivantes tiennent\n");
    // The second withdrawal does not close up the gap either.
    EXPECT_EQ(Json({"withdraw", "journee.json", "--class", "Poney 1", "--rider", "43", "--horse",
                    "237", "--json"})["close_up"],
              false);
    // A rider bib that is new to the day needs --rider-name (see the error case). The late entry
    // is expected to take the place freed by the first withdrawal, 09:01:30.
    const QJsonObject freed =
        Json({"add", "journee.json", "--class", "Club 2", "--rider", "200", "--rider-name",
              "Lou Garnier", "--horse", "400", "--horse-name", "Vent d'Ouest", "--json"});
    EXPECT_EQ(freed["freed_slot"], true);
    EXPECT_EQ(freed["time"], "09:01:30");
    // No --rider-name is given, so riders 88 and 3 must already be in the day; otherwise the
    // command would exit 2 and Json's check would fail. Only the new horse 401 is given a name.
    for (const QStringList& add :
         {QStringList{"add", "journee.json", "--class", "Club 1", "--rider", "88", "--horse", "401",
                      "--horse-name", "Utopie", "--json"},
          QStringList{"add", "journee.json", "--class", "Amateur 3", "--rider", "3", "--horse",
                      "203", "--json"}}) {
        const QJsonObject placed = Json(add);
        // Each late entry fits with no new short gap and moves no other start.
        EXPECT_EQ(placed["added_short"], 0) << add.join(' ').toStdString();
        EXPECT_EQ(placed["moved"], 0) << add.join(' ').toStdString();
    }
    const QJsonObject delay = Json({"delay", "journee.json", "--arena", "Piste 1", "--minutes",
                                    "15", "--from", "10:30", "--json"});
    // Only one class of Piste 1 has starts from 10:30.
    EXPECT_EQ(delay["classes"], 1);
    const QJsonObject replan = Json({"replan", "journee.json", "--now", "10:30", "--seconds", "5",
                                     "--seed", "1", "--threads", "2", "--json"});
    // The replanning from 10:30 leaves no short gap. The reload below checks this again with the
    // engine instead of relying on the CLI's report.
    EXPECT_EQ(replan["short_after"], 0);
    const TShowDay now = Load("journee.json");
    EXPECT_EQ(ScheduleDay(now).Short, 0);

    // Every posted start, matched by class, rider and horse, with its time then and now.
    const TDaySchedule was = ScheduleDay(posted);
    const TDaySchedule is = ScheduleDay(now);
    using TKey = std::tuple<std::string, int32_t, int32_t>;
    // Current times keyed by class name, rider and horse. Each class index is looked up in its own
    // day's class list, so the two days are matched by name, not by index. Withdrawn starts are
    // left out, so a withdrawn posted start finds no entry and does not count as moved.
    std::map<TKey, int32_t> times;
    for (const TDayStart& s : is.Starts)
        if (!s.Withdrawn)
            times[{now.Classes[static_cast<std::size_t>(s.Class)].Name, s.Rider, s.Horse}] = s.Time;
    std::map<TKey, std::pair<int32_t, int32_t>> moved;
    int32_t byReplan = 0;
    for (const TDayStart& s : was.Starts) {
        const TDayClass& cls = posted.Classes[static_cast<std::size_t>(s.Class)];
        const auto at = times.find({cls.Name, s.Rider, s.Horse});
        // Skips starts that are gone or withdrawn and starts whose time is unchanged. Late entries
        // are not in the posted schedule, so they never count as moved.
        if (at == times.end() || at->second == s.Time) continue;
        moved[{cls.Name, s.Rider, s.Horse}] = {s.Time, at->second};
        // A move is put down to the delay only when it is on Piste 1, was posted at or after 10:30
        // and is now exactly 15 minutes later. For example, 10:45 becoming 11:00 is the delay; any
        // other move counts toward the replanning.
        const bool delayed =
            cls.Arena == "Piste 1" && s.Time >= Hm(10, 30) && at->second == s.Time + Hm(0, 15);
        if (!delayed) ++byReplan;
    }
    // Only a bound is checked: the moves that the delay does not explain cannot number more than
    // the replanning reports.
    EXPECT_LE(byReplan, replan["moved"].toInt());

    const QJsonObject changes = Json({"changes", "journee.json", "--json"});
    EXPECT_EQ(changes["withdrawn"], 2);
    EXPECT_EQ(changes["added"], 3);
    // The changes count every start whose time differs, including those moved by the delay.
    EXPECT_EQ(changes["moved"].toInt(), static_cast<int>(moved.size()));
    // Each "moved" change must be one of the computed moves, with the same old and new clock
    // times. Rider and horse come as arrays whose first element is the bib.
    for (const QJsonValue& v : changes["changes"].toArray()) {
        const QJsonObject c = v.toObject();
        if (c["kind"] != "moved") continue;
        const TKey key{c["class"].toString().toStdString(), c["rider"].toArray()[0].toInt(),
                       c["horse"].toArray()[0].toInt()};
        // ASSERT stops the loop at an unknown key, so moved[key] below never inserts a default
        // entry.
        ASSERT_TRUE(moved.contains(key)) << std::get<0>(key) << " " << std::get<1>(key);
        EXPECT_EQ(c["from"].toString().toStdString(), ClockText(moved[key].first));
        EXPECT_EQ(c["to"].toString().toStdString(), ClockText(moved[key].second));
    }
    // The page of the changes lists every one of them.
    ASSERT_EQ(Run({"html", "journee.json", "-o", "site"}).Code, 0);
    const std::string page = ReadFile(Path("site/changements.html"));
    for (const auto& [key, move] : moved)
        EXPECT_NE(page.find(DayTimeText(move.first) + " (N°"), std::string::npos);
    // The index marks the posted version as modified since 07:30.
    EXPECT_NE(ReadFile(Path("site/index.html")).find("Version 1 – 07:30 (modifiée)"),
              std::string::npos);
}
