// The day file: days through their bytes and back, the members kept, every bad input refused
// with its place, and nothing written for a day that would not read back.
#include "csv/day_file.h"
#include "engine/day/day_changes.h"
#include "tests/support/csv_fixtures.h"
#include "tests/support/show_days.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace {

// A small day with every level of the file: two arenas, riders with and without their parts,
// a pin, a break.
const std::string SmallDay = R"({
  "version": 1,
  "date": "2025-05-18",
  "title": "Concours",
  "arenas": ["Piste 1", "Piste 2"],
  "rules": {"rider_gap_minutes": 20, "horse_gap_minutes": 45, "arena_change_minutes": 30},
  "riders": [{"bib": 12, "name": "Léa Martin", "family_name": "Martin", "first_name": "Léa"},
             {"bib": 5, "name": "Hugo Durand"}],
  "horses": [{"bib": 1003, "name": "Quartz d'Or"}, {"bib": 1001, "name": "Ulane"}],
  "classes": [
    {"name": "Club 2", "arena": "Piste 1", "first_start": "10:57:00", "interval": "1:00",
     "starts": [{"rider": 12, "horse": 1003}, {"rider": 5, "horse": 1001}]},
    {"name": "Amateur 3", "arena": "Piste 2", "first_start": "11:00", "interval": "1:30",
     "breaks": ["1:15"], "depth": 6,
     "starts": [{"rider": 12, "horse": 1001, "pinned": true}, {"rider": 5, "horse": 1003}]}
  ]
}
)";

// Only the first occurrence of `from` is replaced. If the pattern is absent, the test fails here
// and the text comes back unchanged, so a case built on a stale pattern fails loudly instead of
// quietly testing the untouched day.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Parses under the fixed name "journee.json", the same name the bad-input cases expect in
// issue.File. On failure the issue is printed and a default day is returned, so any equality check
// that follows fails too.
TShowDay Parsed(std::string_view bytes) {
    TShowDay day;
    TDayIssue issue;
    EXPECT_TRUE(ParseDayFile(bytes, "journee.json", day, issue)) << IssueText(issue);
    return day;
}

// On failure this returns whatever FormatDayFile left in `bytes`, which may be empty, after the
// failed expectation is recorded.
std::string Formatted(const TShowDay& day) {
    std::string bytes;
    TDayIssue issue;
    EXPECT_TRUE(FormatDayFile(day, bytes, issue)) << IssueText(issue);
    return bytes;
}

// A day of `classes` classes of `starts` entries each, riders and horses numbered from 1.
TShowDay LargeDay(int32_t classes, int32_t starts) {
    // Every class uses this one arena, so no case built on this day can fail on an unknown arena.
    // Only the two counts choose which class or start limit is reached.
    TShowDay day;
    day.Arenas = {"Piste 1"};
    for (int32_t k = 0; k < classes; ++k) {
        TDayClass cls;
        // Class names differ by their number ("Épreuve 1", "Épreuve 2", …), so a large day never
        // trips the duplicate-class check.
        cls.Name = "Épreuve " + std::to_string(k + 1);
        cls.Arena = "Piste 1";
        // Each entry pairs rider i+1 with horse i+1, unpinned. Every class therefore holds the
        // same starts in the same order.
        for (int32_t i = 0; i < starts; ++i)
            cls.Entries.push_back({i + 1, i + 1, false});
        day.Classes.push_back(cls);
    }
    // One rider and one horse per start index, so every bib the entries use is known to the
    // registry. The short names stay far under the length limit.
    for (int32_t i = 0; i < starts; ++i) {
        day.Registry.Put(TRole::Rider, i + 1, "R" + std::to_string(i + 1));
        day.Registry.Put(TRole::Horse, i + 1, "H" + std::to_string(i + 1));
    }
    return day;
}

} // namespace

// SmallDay lists rider 12 before rider 5 and gives only rider 12 its name parts.
TEST(DayFile, ReadsEveryMemberOfASmallDay) {
    const TShowDay day = Parsed(SmallDay);
    EXPECT_EQ(day.Date, "2025-05-18");
    EXPECT_EQ(day.Arenas, (std::vector<std::string>{"Piste 1", "Piste 2"}));
    EXPECT_EQ(day.Rules.Rider.Minutes, 20);
    EXPECT_EQ(day.Rules.Horse.Minutes, 45);
    EXPECT_EQ(day.Rules.ArenaChangeMinutes, 30);
    // The registry comes out sorted by bib, the parts kept where given.
    ASSERT_EQ(day.Registry.Riders.size(), 2u);
    // Read in file order 12 then 5, the riders are sorted on the way in: bib 5 is at index 0 and
    // bib 12 at index 1, with its parts.
    EXPECT_EQ(day.Registry.Riders[0].Num, 5);
    EXPECT_EQ(day.Registry.Riders[1].FamilyName, "Martin");
    EXPECT_EQ(day.Registry.Riders[1].FirstName, "Léa");
    ASSERT_EQ(day.Classes.size(), 2u);
    const TDayClass& amateur = day.Classes[1];
    // A time may drop its seconds: "11:00" reads as 11 * 3600 = 39600 seconds from midnight.
    EXPECT_EQ(amateur.FirstStart, 11 * 3600);
    // An interval is minutes:seconds: "1:30" is 60 + 30 = 90 seconds.
    EXPECT_EQ(amateur.Interval, 90);
    EXPECT_EQ(amateur.Breaks, (std::vector<TStartBreak>{{1, 15}}));
    // The file's "depth" member fills Deep. Club 2 has no depth, so it takes DefaultDeep, checked
    // just below.
    EXPECT_EQ(amateur.Deep, 6);
    // A start without "pinned" reads as unpinned, so 5/1003 comes out with false.
    EXPECT_EQ(amateur.Entries, (std::vector<TEntry>{{12, 1001, true}, {5, 1003, false}}));
    // What the file leaves out takes its default.
    EXPECT_EQ(day.Classes[0].Deep, DefaultDeep);
    // The rules name no maximum of rider starts, which reads as 0.
    EXPECT_EQ(day.Rules.MaxRiderStarts, 0);
}

// Days as the generator builds them, dressed with every member a day can hold, come back equal
// through their bytes and through a file, and their bytes do not change on a second save.
TEST(DayFile, DaysComeBackEqualThroughTheirBytes) {
    // The directory and the file written into it each round are removed when `dir` goes out of
    // scope.
    QTemporaryDir dir;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        TDayShape shape;
        // Seeds 1 to 12 vary the shape. Seed 5, for example, gives 1 + 5 % 8 = 6 classes, 20 + 125
        // = 145 starts and 1 + 5 % 2 = 2 arenas.
        shape.Classes = 1 + static_cast<int32_t>(seed % 8);
        shape.Starts = 20 + static_cast<int32_t>(seed) * 25;
        shape.Arenas = 1 + static_cast<int32_t>(seed % 2);
        TShowDay day = RealisticDay(seed, shape);
        // The title holds a quote, a newline, a backslash, an emoji and markup, so writing must
        // escape each exactly and reading must undo it.
        day.Title = "Concours \"du club\"\n\\ 🐎 <b>";
        // Every third seed clears the date, so a day without a date must round-trip too.
        if (seed % 3 == 0) day.Date.clear();
        day.Rules.Rider = {seed % 2 == 0 ? TGapUnit::Starts : TGapUnit::Minutes, 17, 3};
        // Even seeds use SameAsRiders and odd seeds use 0, so both special arena-change values are
        // written and read.
        day.Rules.ArenaChangeMinutes = seed % 2 == 0 ? SameAsRiders : 0;
        day.Rules.MaxHorseStarts = static_cast<int32_t>(seed % 4);
        TDayClass& cls = day.Classes.front();
        cls.Entries.front().Pinned = true;
        // Values sit at their limits here (MaxDeep, an interval just above MinStartInterval,
        // breaks at MaxBreakMinutes and MaxPass - 1). This shows the bounds are accepted both
        // ways.
        cls.Deep = MaxDeep;
        cls.Title = "Épreuve n°1";
        cls.Details = "Hauteur 60 cm\tJuge : M. Dupont";
        // seed * 37 seconds lands on no whole minute (37 s for seed 1), so the written first start
        // must keep its seconds.
        cls.FirstStart = static_cast<int32_t>(seed) * 37;
        cls.Interval = MinStartInterval + static_cast<int32_t>(seed);
        cls.Breaks = {{1, MaxBreakMinutes}, {MaxPass - 1, 1}};
        // Bibs of any 32-bit value but -1, as the running-order file allows.
        TPerson& rider = day.Registry.Riders.front();
        // A name of exactly MaxNameLen bytes must be accepted.
        rider.Name = std::string(MaxNameLen, 'x');
        // Seed 1 alone adds a negative bib, INT32_MAX as a horse bib with an empty name, a start
        // using both, and a class with no starts.
        if (seed == 1) {
            day.Registry.Put(TRole::Rider, -2, "Négatif");
            day.Registry.Put(TRole::Horse, INT32_MAX, "");
            cls.Entries.push_back({-2, INT32_MAX, false});
            TDayClass empty;
            empty.Name = "Vide";
            empty.Arena = day.Arenas.front();
            day.Classes.push_back(empty);
        }

        // A drawn day with requests of every kind.
        if (seed % 4 == 2) {
            // Seeds 2, 6 and 10 are drawn days: each class's draw is a copy of its entries, with
            // seed 2 giving DrawSeed 15838.
            for (TDayClass& drawn : day.Classes)
                drawn.Drawn = drawn.Entries;
            day.DrawSeed = seed * 7919;
            const int32_t a = day.Registry.Riders.front().Num;
            const int32_t b = day.Registry.Riders.back().Num;
            // One request of each kind. The NotAfter one carries an unknown member whose value is
            // kept as raw JSON text, escaped quotes included.
            day.Requests = {{TRequestKind::NotBefore, a, 0, 10 * 3600 + 15, 0, {}},
                            {TRequestKind::NotAfter, b, 0, 23 * 3600, 0, {{"note", "\"école\""}}},
                            {TRequestKind::Apart, a, b, 0, 30, {}},
                            {TRequestKind::Together, b, a, 0, 0, {}}};
        }

        // A posted day: withdrawals before and after its two postings.
        if (seed % 3 == 1) {
            // Seeds 1, 4, 7 and 10 are posted twice. One start is withdrawn before the first
            // posting (at seed * 600 s, 00:10 for seed 1) and the last start before the second.
            // The second posting, at 23:59:59, is 86399 s, the last second a time may take, since
            // "24:00" is refused.
            auto& first = day.Classes.front().Entries;
            first[1].Withdrawn = true;
            PublishDay(day, static_cast<int32_t>(seed) * 600);
            first.back().Withdrawn = true;
            PublishDay(day, 23 * 3600 + 59 * 60 + 59);
            // A kept member on a posting must round-trip like those on classes and riders.
            day.Posted.front().Extra = {{"printed_by", "\"PC\""}};
        }

        // Three checks follow. The bytes read back as the same day. Those bytes, formatted again,
        // are identical, so the format is stable. Saving and loading through a file gives the same
        // day, and the file holds exactly the formatted bytes.
        const std::string bytes = Formatted(day);
        EXPECT_EQ(Parsed(bytes), day) << "seed " << seed;
        EXPECT_EQ(Formatted(Parsed(bytes)), bytes) << "seed " << seed;
        // The same path serves every seed, so each save after the first overwrites an existing
        // file.
        const std::string path = dir.filePath("journee.json").toStdString();
        TDayIssue issue;
        ASSERT_TRUE(SaveDayFile(path, day, issue)) << IssueText(issue);
        TShowDay loaded;
        ASSERT_TRUE(LoadDayFile(path, loaded, issue)) << IssueText(issue);
        EXPECT_EQ(loaded, day) << "seed " << seed;
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

// Members this version does not know are kept at each level that has room for them, with their
// values as they were, and written back where they were.
TEST(DayFile, UnknownMembersAreKeptAtEveryLevel) {
    // Each replacement adds one unknown member at a different level: root, rules, rider, horse,
    // class, and last in the root.
    std::string text =
        Replaced(SmallDay, R"("title": "Concours",)",
                 R"("title": "Concours", "organiser": {"name": "PC", "tel": [1, 2.5]},)");
    text = Replaced(text, R"("arena_change_minutes": 30)",
                    R"("arena_change_minutes": 30, "pony_rule": true)");
    text = Replaced(text, R"("first_name": "Léa")", R"("first_name": "Léa", "licence": "123A")");
    text = Replaced(text, R"({"bib": 1001, "name": "Ulane"})",
                    R"({"bib": 1001, "name": "Ulane", "sire": null})");
    text = Replaced(text, R"("depth": 6,)", R"("depth": 6, "judge": {"b": "Z", "a": [true]},)");
    // The root's closing "\n}\n" occurs only once, so zz_last is appended after classes as the
    // last root member.
    text = Replaced(text, "\n}\n", ",\n  \"zz_last\": \"fin\"\n}\n");

    const TShowDay day = Parsed(text);
    // Kept values are stored as compact JSON text: whitespace is dropped, and numbers stay as
    // written, so 2.5 stays 2.5.
    EXPECT_EQ(day.Extra, (TExtraKeys{{"organiser", R"({"name":"PC","tel":[1,2.5]})"},
                                     {"zz_last", "\"fin\""}}));
    EXPECT_EQ(day.Rules.Extra, (TExtraKeys{{"pony_rule", "true"}}));
    EXPECT_EQ(day.Registry.Find(TRole::Rider, 12)->Extra, (TExtraKeys{{"licence", "\"123A\""}}));
    // A null member is kept as the text "null", not dropped.
    EXPECT_EQ(day.Registry.Find(TRole::Horse, 1001)->Extra, (TExtraKeys{{"sire", "null"}}));
    // Members keep their order within an object.
    EXPECT_EQ(day.Classes[1].Extra, (TExtraKeys{{"judge", R"({"b":"Z","a":[true]})"}}));
    // Each class has its own Extra, and the first class has none.
    EXPECT_TRUE(day.Classes[0].Extra.empty());

    const std::string saved = Formatted(day);
    EXPECT_EQ(Parsed(saved), day);
    EXPECT_NE(saved.find(R"("licence": "123A")"), std::string::npos) << saved;
    // On write, a kept object is laid out again at the class's indentation, with its keys in read
    // order (b before a), not sorted.
    EXPECT_NE(saved.find("\"judge\": {\n        \"b\": \"Z\",\n        \"a\": [true]\n      }"),
              std::string::npos)
        << saved;
    // After the members the program writes, in the order read.
    EXPECT_LT(saved.find("\"classes\""), saved.find("\"organiser\""));
    EXPECT_LT(saved.find("\"organiser\""), saved.find("\"zz_last\""));
}

// Each bad input gets one issue that names the file and the place (a JSON path, or the line of
// a syntax error), and the day given is left as it was.
// A withdrawal names its start by rider and horse: each flags the next start of that pair, and
// one that names no start (removed by a program that keeps it as an unknown member) flags none.
TEST(DayFile, WithdrawnStartsAreNamedByRiderAndHorse) {
    // The first class gets two identical starts, 12/1003. It is withdrawn once for 12/1003 and
    // once for 5/1001, a pair that no longer has a start.
    const std::string text = Replaced(
        SmallDay, R"("starts": [{"rider": 12, "horse": 1003}, {"rider": 5, "horse": 1001}]},)",
        R"("starts": [{"rider": 12, "horse": 1003}, {"rider": 12, "horse": 1003}],
         "withdrawn": [{"rider": 12, "horse": 1003}, {"rider": 5, "horse": 1001}]},)");
    const TShowDay day = Parsed(text);
    const auto& entries = day.Classes[0].Entries;
    ASSERT_EQ(entries.size(), 2U);
    // The one withdrawal of 12/1003 flags only the first matching start. The unmatched 5/1001
    // withdrawal is neither an error nor applied.
    EXPECT_TRUE(entries[0].Withdrawn);
    EXPECT_FALSE(entries[1].Withdrawn);
    const std::string bytes = Formatted(day);
    // On write, only the one flagged start is listed as withdrawn; the unmatched one is gone.
    EXPECT_NE(bytes.find("\"withdrawn\": [\n        {\"rider\": 12, \"horse\": 1003}\n      ]"),
              std::string::npos)
        << bytes;
    EXPECT_EQ(Parsed(bytes), day);
}

TEST(DayFile, BadInputIsRefusedWithItsPlace) {
    // Field holds the JSON path, and is empty when the whole file is refused. Line is nonzero only
    // for syntax-level issues.
    struct TCase {
        const char* What;
        std::string Bytes;
        TIssueKind Kind;
        const char* Field;
        int64_t Line;
    };
    const std::vector<TCase> cases = {
        {"cut short", SmallDay.substr(0, SmallDay.find("Amateur")), TIssueKind::CutShort, "", 13},
        {"bad JSON", Replaced(SmallDay, R"("Concours",)", R"("Concours" x,)"), TIssueKind::NotJson,
         "", 4},
        {"not UTF-8", Replaced(SmallDay, "Ulane", "Ul\xE9ne"), TIssueKind::NotUtf8, "", 9},
        {"newer version", Replaced(SmallDay, R"("version": 1)", R"("version": 2)"),
         TIssueKind::NewerVersion, "version", 0},
        {"no version", Replaced(SmallDay, R"("version": 1,)", ""), TIssueKind::Missing, "version",
         0},
        {"missing name",
         Replaced(SmallDay, R"({"bib": 5, "name": "Hugo Durand"})", R"({"bib": 5})"),
         TIssueKind::Missing, "riders[1].name", 0},
        {"bib as text",
         Replaced(SmallDay, R"({"rider": 5, "horse": 1001})", R"({"rider": "5", "horse": 1001})"),
         TIssueKind::NotAnInteger, "classes[0].starts[1].rider", 0},
        {"title as number", Replaced(SmallDay, R"("Concours")", "3"), TIssueKind::NotAString,
         "title", 0},
        {"pinned as number", Replaced(SmallDay, R"("pinned": true)", R"("pinned": 1)"),
         TIssueKind::NotABool, "classes[1].starts[0].pinned", 0},
        {"depth out of range", Replaced(SmallDay, R"("depth": 6)", R"("depth": 49)"),
         TIssueKind::OutOfRange, "classes[1].depth", 0},
        {"minimum out of range",
         Replaced(SmallDay, R"("rider_gap_minutes": 20)", R"("rider_gap_minutes": 1441)"),
         TIssueKind::OutOfRange, "rules.rider_gap_minutes", 0},
        {"time out of range", Replaced(SmallDay, R"("10:57:00")", R"("24:00")"),
         TIssueKind::BadTime, "classes[0].first_start", 0},
        {"interval out of range", Replaced(SmallDay, R"("1:00")", R"("0:05")"),
         TIssueKind::BadInterval, "classes[0].interval", 0},
        {"bad break", Replaced(SmallDay, R"("1:15")", R"("0:15")"), TIssueKind::BadBreak,
         "classes[1].breaks[0]", 0},
        {"posted time", Replaced(SmallDay, "\n  ]\n}", R"(
  ], "posted": [{"version": 1, "time": "25:00", "classes": []}]})"),
         TIssueKind::BadTime, "posted[0].time", 0},
        {"posted bib unknown", Replaced(SmallDay, "\n  ]\n}", R"(
  ], "posted": [{"version": 1, "time": "08:00", "classes": [
    {"name": "Club 2", "arena": "Piste 1", "starts": [{"rider": 77, "horse": 1003}]}]}]})"),
         TIssueKind::UnknownBib, "posted[0].classes[0].starts[0].rider", 0},
        {"withdrawn with a typo", Replaced(SmallDay, R"("depth": 6,)",
                                           R"("depth": 6, "withdrawn": [{"rider": 12, "hors": 1}],)"),
         TIssueKind::Missing, "classes[1].withdrawn[0].horse", 0},
        {"bad date", Replaced(SmallDay, "2025-05-18", "2025-02-29"), TIssueKind::BadDate, "date",
         0},
        {"two classes of one name", Replaced(SmallDay, "Amateur 3", "Club 2"),
         TIssueKind::DuplicateClass, "classes[1].name", 0},
        {"unknown arena", Replaced(SmallDay, R"("arena": "Piste 2")", R"("arena": "Piste 3")"),
         TIssueKind::UnknownArena, "classes[1].arena", 0},
        {"bib the registry lacks",
         Replaced(SmallDay, R"({"rider": 5, "horse": 1003})", R"({"rider": 5, "horse": 1004})"),
         TIssueKind::UnknownBib, "classes[1].starts[1].horse", 0},
        {"a bib listed twice", Replaced(SmallDay, R"("bib": 5,)", R"("bib": 12,)"),
         TIssueKind::DuplicateBib, "riders[1].bib", 0},
        {"a member twice",
         Replaced(SmallDay, R"("interval": "1:30",)", R"("interval": "1:30", "interval": "2:00",)"),
         TIssueKind::DuplicateMember, "classes[1]", 0},
        {"unknown member of a start", Replaced(SmallDay, R"("pinned": true)", R"("pined": true)"),
         TIssueKind::UnknownMember, "classes[1].starts[0]", 0},
        {"name too long", Replaced(SmallDay, "Ulane", std::string(256, 'U')), TIssueKind::TooLong,
         "horses[1].name", 0},
        {"unknown request",
         Replaced(
             SmallDay, R"(  "classes": [)",
             R"(  "requests": [{"kind": "early", "rider": 12, "time": "10:00"}], "classes": [)"),
         TIssueKind::BadRequest, "requests[0].kind", 0},
        {"request of an unknown rider",
         Replaced(SmallDay, R"(  "classes": [)",
                  R"(  "requests": [{"kind": "apart", "rider": 12, "other": 7, "minutes": 5}],)"
                  R"( "classes": [)"),
         TIssueKind::UnknownBib, "requests[0].other", 0},
        {"drawn start of an unknown horse",
         Replaced(SmallDay, R"("depth": 6,)",
                  R"("depth": 6, "drawn": [{"rider": 12, "horse": 9}],)"),
         TIssueKind::UnknownBib, "classes[1].drawn[0].horse", 0},
        {"a list", "[1, 2]", TIssueKind::NotADayFile, "", 0},
        {"an entries CSV", "Épreuve;Dossard cavalier\nClub 2;12\n", TIssueKind::NotADayFile, "", 0},
        {"empty", " \n", TIssueKind::Empty, "", 0},
        {"too many classes", Formatted(LargeDay(MaxDayClasses + 1, 1)), TIssueKind::TooManyClasses,
         "classes[64]", 0},
        {"too many starts", Formatted(LargeDay(17, 241)), TIssueKind::TooManyStarts,
         "classes[16].starts[240]", 0},
        {"a class too large", Formatted(LargeDay(1, MaxPass + 1)), TIssueKind::ClassTooLarge,
         "classes[0].starts", 0},
    };
    // Each case starts from a day with a title set, so a parse that changed `day` before failing
    // would show in the last check.
    for (const TCase& c : cases) {
        TShowDay day;
        day.Title = "left as it was";
        const TShowDay before = day;
        TDayIssue issue;
        EXPECT_FALSE(ParseDayFile(c.Bytes, "journee.json", day, issue)) << c.What;
        EXPECT_EQ(issue.Kind, c.Kind) << c.What << ": " << IssueText(issue);
        EXPECT_EQ(issue.Field, c.Field) << c.What;
        EXPECT_EQ(issue.Line, c.Line) << c.What;
        EXPECT_EQ(issue.File, "journee.json") << c.What;
        EXPECT_EQ(day, before) << c.What;
    }
    // The limits themselves are accepted.
    EXPECT_EQ(Parsed(Formatted(LargeDay(MaxDayClasses, 64))).Classes.size(), 64u);
    EXPECT_EQ(DayStartCount(Parsed(Formatted(LargeDay(16, MaxPass)))), MaxDayStarts);
}

TEST(DayFile, ItsIssuesReadInBothLanguages) {
    TShowDay day;
    TDayIssue issue;
    // Any version above the one read is refused the same way; 3 checks that the number shown is
    // the one in the file.
    ASSERT_FALSE(ParseDayFile(Replaced(SmallDay, R"("version": 1)", R"("version": 3)"),
                              "journee.json", day, issue));
    // The English form is "file: field: text"; the French form below uses a comma and a spaced
    // colon.
    EXPECT_EQ(IssueText(issue), "journee.json: version: written by a newer version of Concours "
                                "(day file version 3); this version reads version 1 at most");
    EXPECT_EQ(IssueTextFr(issue),
              "journee.json, version : écrit par une version plus récente de Concours (fichier "
              "de journée version 3) ; cette version lit jusqu'à la version 1");
    ASSERT_FALSE(ParseDayFile(SmallDay.substr(0, 40), "journee.json", day, issue));
    EXPECT_EQ(IssueText(issue),
              "journee.json:3: the file ends before its JSON document does (cut short?)");
    EXPECT_EQ(IssueTextFr(issue), "journee.json, ligne 3 : le fichier s'arrête avant la fin de "
                                  "son document JSON (tronqué ?)");
}

// A day whose bytes would not read back as itself is not written: an existing file keeps its
// bytes, a new one is not made, no temporary file is left, and the issue names the place.
TEST(DayFile, ADayThatWouldNotReadBackIsNotWritten) {
    struct TCase {
        const char* What;
        // Spoil changes a parsed SmallDay so that it cannot be written. Kind and Field are what
        // the save must report.
        std::function<void(TShowDay&)> Spoil;
        TIssueKind Kind;
        const char* Field;
    };
    // Each case is refused before any byte is written. A registry out of order would be sorted on
    // reading back, so it is a ReadBack issue at riders[0].bib. A kept member that is not JSON is
    // named by its own key, as in classes[0].judge.
    const std::vector<TCase> cases = {
        {"a name over 255 bytes",
         [](TShowDay& d) { d.Registry.Riders[0].Name = std::string(256, 'x'); },
         TIssueKind::TooLong, "riders[0].name"},
        {"a name not UTF-8", [](TShowDay& d) { d.Registry.Horses[1].Name = "Ul\xE9ne"; },
         TIssueKind::NotUtf8, "horses[1].name"},
        {"two classes of one name", [](TShowDay& d) { d.Classes[1].Name = "Club 2"; },
         TIssueKind::DuplicateClass, "classes[1].name"},
        {"an arena the day lacks", [](TShowDay& d) { d.Arenas.pop_back(); },
         TIssueKind::UnknownArena, "classes[1].arena"},
        {"a bib the registry lacks", [](TShowDay& d) { d.Classes[0].Entries[0].Rider = 99; },
         TIssueKind::UnknownBib, "classes[0].starts[0].rider"},
        {"a registry out of order",
         [](TShowDay& d) { std::swap(d.Registry.Riders[0], d.Registry.Riders[1]); },
         TIssueKind::ReadBack, "riders[0].bib"},
        {"a kept member that is no JSON",
         [](TShowDay& d) {
             d.Classes[0].Extra = {{"judge", "{oops"}};
         },
         TIssueKind::ReadBack, "classes[0].judge"},
        {"too many classes", [](TShowDay& d) { d = LargeDay(MaxDayClasses + 1, 1); },
         TIssueKind::TooManyClasses, "classes[64]"},
    };
    // ancienne.json exists with known bytes and nouvelle.json does not, covering both a file that
    // is overwritten and one that is created.
    QTemporaryDir dir;
    const std::string old = dir.filePath("ancienne.json").toStdString();
    const std::string fresh = dir.filePath("nouvelle.json").toStdString();
    WriteFile(old, "old bytes");
    for (const TCase& c : cases) {
        TShowDay day = Parsed(SmallDay);
        c.Spoil(day);
        // Both paths are tried for each case, and issue.File must be the full path given.
        for (const std::string& path : {old, fresh}) {
            TDayIssue issue;
            EXPECT_FALSE(SaveDayFile(path, day, issue)) << c.What;
            EXPECT_EQ(issue.Kind, c.Kind) << c.What << ": " << IssueText(issue);
            EXPECT_EQ(issue.Field, c.Field) << c.What;
            EXPECT_EQ(issue.File, path);
            EXPECT_TRUE(IssueText(issue).ends_with("; nothing written")) << IssueText(issue);
        }
        // After every refusal the old file keeps its bytes, and the directory holds only that
        // file: no new file and no temporary file.
        EXPECT_EQ(ReadFile(old), "old bytes") << c.What;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ancienne.json"}) << c.What;
    }
}

TEST(DayFile, TheFileItselfMayFailToOpen) {
    QTemporaryDir dir;
    TShowDay day;
    TDayIssue issue;
    const std::string missing = dir.filePath("absente.json").toStdString();
    // The open fails on the missing path, and the issue reads as the path followed by the system's
    // error text.
    EXPECT_FALSE(LoadDayFile(missing, day, issue));
    EXPECT_EQ(IssueText(issue), missing + ": No such file or directory");
    // A directory's path also fails to load, with "Is a directory" as the error text.
    EXPECT_FALSE(LoadDayFile(dir.path().toStdString(), day, issue));
    EXPECT_EQ(IssueText(issue), dir.path().toStdString() + ": Is a directory");
}
