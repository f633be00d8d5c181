// The import of a day from its entries and classes CSVs, and of a running-order file as a day of
// one class.
#include "csv/day_import.h"
#include "engine/schedule/class_settings.h"
#include "tests/support/csv_fixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// The classes file each case reads unless it passes its own: times as h:mm or h:mm:ss, intervals
// as m:ss, and an empty last field for Club 2 so every row keeps five fields. A class of one entry
// with break 1:15 is reported as BreakOutside further down, so cases that give Amateur 3 a single
// entry swap "1:15" out.
const std::string ClassesCsv = "Épreuve;Piste;Début;Intervalle;Pauses\r\n"
                               "Club 2;Piste 1;10:57;1:00;\r\n"
                               "Amateur 3;Piste 2;11:00:30;1:30;1:15\r\n";

// One line as a spreadsheet writes it: fields that hold the separator, a quote or a line end in
// double quotes, their quotes doubled.
std::string CsvLine(const std::vector<std::string>& fields, char sep) {
    // Builds the row field by field. A separator goes before every field but the first, and the
    // line always ends in CRLF.
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        if (i > 0) line += sep;
        // Whether a field is quoted depends on the separator. With ';' the field "Hugo Durand,
        // fils" goes in bare, but with ',' it is wrapped in quotes. Lea always holds a quote, so
        // under every separator she is written as "Léa ""Lili"" Martin".
        if (f.find_first_of(std::string("\"\r\n") + sep) == std::string::npos) {
            line += f;
            continue;
        }
        line += '"';
        for (const char ch : f)
            line += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        line += '"';
    }
    return line + "\r\n";
}

// Each name holds a character that stresses one form of the file: a double quote, a comma, the
// right quote that Windows1252 must map, and a colon. The comma and colon cases therefore force
// quoting.
const std::string Lea = "Léa \"Lili\" Martin";
const std::string Hugo = "Hugo Durand, fils";
const std::string Quartz = "Quartz d’Or";
const std::string Ulane = "Ulane: la belle";

// Row order is the draw. Club 2 lists rider 12 before rider 5, and ExpectedDay keeps that order
// within the class.
std::string EntriesCsv(char sep) {
    return CsvLine({"Épreuve", "Dossard cavalier", "Cavalier", "Dossard cheval", "Cheval"}, sep) +
           CsvLine({"Club 2", "12", Lea, "1003", Quartz}, sep) +
           CsvLine({"Club 2", "5", Hugo, "1001", Ulane}, sep) +
           CsvLine({"Amateur 3", "12", Lea, "1001", Ulane}, sep) +
           CsvLine({"Amateur 3", "5", Hugo, "1003", Quartz}, sep);
}

// The day the files above describe.
TShowDay ExpectedDay() {
    // Start times and intervals are in seconds: 10:57 gives 10*3600+57*60 = 39420, 11:00:30 gives
    // 39630, and the interval 1:30 gives 90. Each entry starts with the rider bib, then the horse
    // bib.
    TShowDay day;
    day.Arenas = {"Piste 1", "Piste 2"};
    TDayClass club;
    club.Name = "Club 2";
    club.Arena = "Piste 1";
    club.FirstStart = 10 * 3600 + 57 * 60;
    club.Interval = 60;
    club.Entries = {{12, 1003, false}, {5, 1001, false}};
    TDayClass amateur;
    amateur.Name = "Amateur 3";
    amateur.Arena = "Piste 2";
    amateur.FirstStart = 11 * 3600 + 30;
    amateur.Interval = 90;
    amateur.Breaks = {{1, 15}};
    amateur.Entries = {{12, 1001, false}, {5, 1003, false}};
    day.Classes = {club, amateur};
    day.Registry.Put(TRole::Rider, 12, Lea);
    day.Registry.Put(TRole::Rider, 5, Hugo);
    day.Registry.Put(TRole::Horse, 1003, Quartz);
    day.Registry.Put(TRole::Horse, 1001, Ulane);
    return day;
}

// Replaces only the first occurrence of from, which must be present. If find returns npos,
// std::string::replace throws std::out_of_range.
std::string Swapped(std::string text, std::string_view from, std::string_view to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The two fixed names are the file names that the issues carry, as in "engages.csv:3: ...".
TDayImport Import(std::string_view entries, std::string_view classes = ClassesCsv) {
    return ImportDay("engages.csv", entries, "epreuves.csv", classes);
}

// Windows-1252 bytes of UTF-8 text made of ASCII, Latin-1 letters and the right quote.
std::string Windows1252(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The right quote is three bytes in UTF-8 but one byte, 0x92, in Windows-1252, so the two
        // extra input bytes are skipped.
        if (utf8.substr(i, 3) == "’") {
            out += '\x92';
            i += 2;
        } else if (b == 0xC3) {
            out += static_cast<char>(0xC0 + (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

// Holds the parts of an issue that the cases compare, without its text. The defaulted == and the
// printer below let EXPECT_EQ compare whole lists of places and show a mismatch readably.
struct TPlace {
    std::string File;
    int64_t Line;
    std::string Field;
    TIssueKind Kind;

    friend bool operator==(const TPlace&, const TPlace&) = default;
};

std::ostream& operator<<(std::ostream& out, const TPlace& p) {
    // The kind is printed as its number, since only equality and a readable failure are needed.
    return out << p.File << ":" << p.Line << ":" << p.Field << ":" << static_cast<int>(p.Kind);
}

std::vector<TPlace> Places(const std::vector<TDayIssue>& issues) {
    std::vector<TPlace> out;
    for (const TDayIssue& i : issues)
        out.push_back({i.File, i.Line, i.Field, i.Kind});
    return out;
}

// Each issue line ends in '\n', so an empty list gives an empty string and a failure message shows
// every issue.
std::string Lines(const std::vector<TDayIssue>& issues) {
    std::string text;
    for (const std::string& line : IssueLines(issues))
        text += line + "\n";
    return text;
}

} // namespace

// Whatever the separator, the quoting, the line ends, a byte-order mark or the code page, the
// same day comes out; and the entries' order within a class is the draw.
TEST(DayImport, TheSameDayWhateverTheFormOfTheFile) {
    const std::string semicolon = EntriesCsv(';');
    struct TCase {
        const char* What;
        std::string Bytes;
        bool Windows1252 = false;
    };
    // lf drops every CR, leaving LF line ends, and cr then turns each LF into a lone CR. No field
    // holds a CR, so only the line ends change.
    std::string lf = semicolon;
    std::erase(lf, '\r');
    std::string cr = lf;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    // The blank-lines case adds a leading CRLF, a row of separators only and a row of a single
    // space before Hugo's Club 2 row. None of these may become an entry or an issue.
    const std::vector<TCase> cases = {
        {"semicolon", semicolon},
        {"tab", EntriesCsv('\t')},
        {"comma", EntriesCsv(',')},
        {"colon", EntriesCsv(':')},
        {"byte-order mark", "\xEF\xBB\xBF" + semicolon},
        {"line feeds", lf},
        {"carriage returns", cr},
        {"blank lines and empty rows",
         "\r\n" + Swapped(semicolon, "\r\nClub 2;5", "\r\n;;;;\r\n \r\nClub 2;5")},
        {"Windows-1252", Windows1252(semicolon), true},
    };
    for (const TCase& c : cases) {
        const TDayImport r = Import(c.Bytes);
        ASSERT_TRUE(r.Ok()) << c.What << "\n" << Lines(r.Issues);
        EXPECT_EQ(r.Day, ExpectedDay()) << c.What;
        // Windows-1252 input still succeeds, so a warning leaves Ok() true; here it is the only
        // issue.
        if (c.Windows1252) {
            ASSERT_EQ(r.Issues.size(), 1u) << c.What;
            EXPECT_EQ(IssueText(r.Issues[0]), "engages.csv: not UTF-8: read as Windows-1252");
            EXPECT_TRUE(r.Issues[0].Warning);
        } else {
            EXPECT_TRUE(r.Issues.empty()) << c.What << "\n" << Lines(r.Issues);
        }
    }
}

// Columns are found by their names in any order, case and accents ignored; the other columns
// are named once in a warning; "Nom" and "Prénom" give the name shown and are kept apart.
TEST(DayImport, ColumnsAreFoundByTheirNames) {
    // Only Léa's two rows, split into Prénom and Nom. Every case's header maps onto these same
    // values.
    const std::string rows =
        "Club 2;12;Léa;Martin;1003;Quartz\r\nAmateur 3;12;Léa;Martin;1001;Ulane\r\n";
    struct TCase {
        const char* What;
        std::string Header;
        std::string Rows;
        std::string Warning; // empty: none
    };
    // "other order, other case" also writes "Dossard  cavalier" with two spaces and PRENOM without
    // its accent. "ignored columns" ends its header with an empty name that the warning does not
    // list, and its last row is one field short.
    const std::vector<TCase> cases = {
        {"as written", "Épreuve;Dossard cavalier;Prénom;Nom;Dossard cheval;Cheval", rows, ""},
        {"other order, other case", "CHEVAL;dossard CHEVAL;nom;PRENOM;Dossard  cavalier;EPREUVE",
         "Quartz;1003;Martin;Léa;12;Club 2\r\nUlane;1001;Martin;Léa;12;Amateur 3\r\n", ""},
        {"accents apart, underscores",
         "E\xCC\x81preuve;dossard_cavalier;Pre\xCC\x81nom;Nom;Dossard_Cheval;Cheval", rows, ""},
        {"ignored columns",
         "Club;Épreuve;Dossard cavalier;Prénom;Nom;Licence;Dossard cheval;Cheval;",
         "PC;Club 2;12;Léa;Martin;123A;1003;Quartz;\r\nPC;Amateur 3;12;Léa;Martin;;1001;Ulane\r\n",
         "engages.csv:1: columns ignored: Club, Licence"},
    };
    for (const TCase& c : cases) {
        // Amateur 3 has a single entry here, so its break is removed from the classes file to keep
        // the case free of a BreakOutside error.
        const TDayImport r = Import(c.Header + "\r\n" + c.Rows, Swapped(ClassesCsv, "1:15", ""));
        ASSERT_TRUE(r.Ok()) << c.What << "\n" << Lines(r.Issues);
        ASSERT_EQ(r.Day.Classes.size(), 2u) << c.What;
        EXPECT_EQ(r.Day.Classes[0].Entries, (std::vector<TEntry>{{12, 1003, false}})) << c.What;
        EXPECT_EQ(r.Day.Classes[1].Entries, (std::vector<TEntry>{{12, 1001, false}})) << c.What;
        const TPerson* lea = r.Day.Registry.Find(TRole::Rider, 12);
        ASSERT_NE(lea, nullptr);
        // With Prénom and Nom, the name shown joins them with one space, and each part is still
        // kept on the person.
        EXPECT_EQ(lea->Name, "Léa Martin") << c.What;
        EXPECT_EQ(lea->FirstName, "Léa") << c.What;
        EXPECT_EQ(lea->FamilyName, "Martin") << c.What;
        EXPECT_EQ(Lines(r.Issues), c.Warning.empty() ? std::string() : c.Warning + "\n") << c.What;
    }
    // With a column Cavalier, that is the name shown; the parts, when given too, are kept.
    const TDayImport both =
        Import("Épreuve;Dossard cavalier;Cavalier;Nom;Dossard cheval;Cheval\r\n"
               "Club 2;12;Léa M.;Martin;1003;Quartz\r\nAmateur 3;12;Léa M.;Martin;1001;Ulane\r\n",
               Swapped(ClassesCsv, "1:15", ""));
    ASSERT_TRUE(both.Ok()) << Lines(both.Issues);
    EXPECT_EQ(both.Day.Registry.Find(TRole::Rider, 12)->Name, "Léa M.");
    EXPECT_EQ(both.Day.Registry.Find(TRole::Rider, 12)->FamilyName, "Martin");
}

// Every line that cannot be read is reported with its file, line and field, every problem of the
// files at once, and no day comes out.
TEST(DayImport, EveryProblemIsReportedWithItsPlace) {
    // In good, Club 2 has one entry and Amateur 3 has two. Each case adds to it or replaces a file
    // so that only its own problems appear.
    const std::string header = "Épreuve;Dossard cavalier;Cavalier;Dossard cheval;Cheval\r\n";
    const std::string rows = "Club 2;12;Léa;1003;Quartz\r\nAmateur 3;5;Hugo;1001;Ulane\r\n"
                             "Amateur 3;12;Léa;1004;Tango\r\n";
    const std::string good = header + rows;
    const std::string classHeader = "Épreuve;Piste;Début;Intervalle;Pauses\r\n";
    using K = TIssueKind;
    const std::string e = "engages.csv";
    const std::string c = "epreuves.csv";
    struct TCase {
        const char* What;
        std::string Entries;
        std::string Classes;
        std::vector<TPlace> Expected;
    };
    const std::vector<TCase> cases = {
        {"an unknown class, named once",
         good + "Club 9;7;Zoé;1002;Tango\r\nClub 9;8;Max;1005;Rio\r\n",
         ClassesCsv,
         {{e, 5, "Épreuve", K::UnknownClass}}},
        {"a class without entries",
         good,
         ClassesCsv + "Club 1;Piste 1;12:00;2:00;\r\n",
         {{c, 4, "Épreuve", K::NoEntries}}},
        {"times out of range",
         good,
         classHeader + "Club 2;Piste 1;25:00;0:05;x\r\nAmateur 3;Piste 2;11:00;1:30;1:15 1:20\r\n",
         {{c, 2, "Début", K::BadTime},
          {c, 2, "Intervalle", K::BadInterval},
          {c, 2, "Pauses", K::BadBreak},
          {c, 3, "Pauses", K::DuplicateBreak}}},
        {"a break past the class",
         good,
         classHeader + "Club 2;Piste 1;10:00;1:00;1:15\r\nAmateur 3;Piste 2;11:00;1:30;\r\n",
         {{c, 2, "Pauses", K::BreakOutside}}},
        {"two classes of one name",
         good,
         ClassesCsv + "Club 2;Piste 2;12:00;1:00;\r\n",
         {{c, 4, "Épreuve", K::DuplicateClass}}},
        {"bad bibs and empty names",
         header + "Club 2;12;Léa;x12;Quartz\r\nAmateur 3;-5;;1001;Ulane\r\n"
                  "Club 2;99999999999;Max;1002;\r\nAmateur 3;5;Hugo;1001;Ulane\r\n",
         ClassesCsv,
         {{e, 2, "Dossard cheval", K::BadBib},
          {e, 3, "Dossard cavalier", K::BadBib},
          {e, 3, "Cavalier", K::EmptyText},
          {e, 4, "Dossard cavalier", K::BadBib},
          {e, 4, "Cheval", K::EmptyText}}},
        {"a bib given two names",
         good + "Amateur 3;12;Lea;1003;Quartz\r\nClub 2;9;Zoé;1001;Ulane 2\r\n",
         ClassesCsv,
         {{e, 5, "Cavalier", K::TwoNames}, {e, 6, "Cheval", K::TwoNames}}},
        {"missing columns",
         "Épreuve;Cavalier;Cheval\r\nClub 2;Léa;Quartz\r\n",
         ClassesCsv,
         {{e, 1, "Dossard cavalier", K::MissingColumn},
          {e, 1, "Dossard cheval", K::MissingColumn}}},
        {"Nom without Prénom",
         "Épreuve;Dossard cavalier;Nom;Dossard cheval;Cheval\r\n",
         ClassesCsv,
         {{e, 1, "Prénom", K::MissingColumn}}},
        {"a column twice",
         "Épreuve;Dossard cavalier;Cavalier;Dossard cheval;Cheval;CHEVAL\r\n" + rows,
         ClassesCsv,
         {{e, 1, "Cheval", K::DuplicateColumn}}},
        {"no column known",
         "Name,Number\r\nLéa,12\r\n",
         "",
         {{e, 1, "", K::NoColumns}, {c, 0, "", K::Empty}}},
        {"quotes",
         header + "Amateur 3;5;Hugo;1001;Ulane\r\nAmateur 3;12;Léa;1004;Tango\r\n"
                  "Club 2;12;\"Léa\"x;1003;Quartz\r\nClub 2;5;\"Hugo\r\n\r\nDurand\";1001;\"Ulane",
         ClassesCsv,
         {{e, 4, "", K::TextAfterQuote}, {e, 5, "", K::UnclosedQuote}}},
        {"a quoted line end keeps the count",
         good + "Club 2;7;\"Zoé\r\nMartin\";1002;Tango\r\nClub 2;8;Max;x;Rio\r\n",
         ClassesCsv,
         {{e, 7, "Dossard cheval", K::BadBib}}},
        {"fields past the header",
         good + "Club 2;7;Zoé;1002;Tango;;\r\nClub 2;8;Max;1005;Rio;;oops\r\n",
         ClassesCsv,
         {{e, 6, "", K::ExtraFields}}},
    };
    // Each case must fail and leave the day empty. IgnoredColumns and SameEntryTwice issues are
    // dropped before comparing, so each case lists only the kinds it checks.
    for (const TCase& t : cases) {
        const TDayImport r = Import(t.Entries, t.Classes);
        EXPECT_FALSE(r.Ok()) << t.What;
        EXPECT_EQ(r.Day, TShowDay{}) << t.What;
        std::vector<TPlace> errors;
        for (const TPlace& p : Places(r.Issues))
            if (p.Kind != K::IgnoredColumns && p.Kind != K::SameEntryTwice) errors.push_back(p);
        EXPECT_EQ(errors, t.Expected) << t.What << "\n" << Lines(r.Issues);
    }
}

TEST(DayImport, ItsIssuesReadInBothLanguages) {
    const TDayImport r = Import("Épreuve;Dossard cavalier;Cavalier;Dossard cheval;Cheval\r\n"
                                "Club 2;12;Léa Martin;1003;Quartz\r\n"
                                "Amateur 3;12;Lea Martin;x12;Ulane\r\n"
                                "Amateur 3;5;Hugo;1001;Ulane\r\n"
                                "Club 2;5;Hugo;1001;Ulane\r\n"
                                "Club 2;5;Hugo;1001;Ulane\r\n");
    EXPECT_EQ(Lines(r.Issues),
              "engages.csv:3: Dossard cheval: 'x12' is not a bib number\n"
              "engages.csv:3: Cavalier: rider 12 is 'Lea Martin' here but 'Léa Martin' on line 2\n"
              "engages.csv:6: rider 5 on horse 1001 already starts in this class on line 5\n");
    // Passing true to IssueLines gives the French texts, with the same issues in the same order.
    std::string french;
    for (const std::string& line : IssueLines(r.Issues, true))
        french += line + "\n";
    EXPECT_EQ(french,
              "engages.csv, ligne 3, Dossard cheval : « x12 » n'est pas un numéro de dossard\n"
              "engages.csv, ligne 3, Cavalier : le cavalier 12 est « Lea Martin » ici mais « Léa "
              "Martin » à la ligne 2\n"
              "engages.csv, ligne 6 : le cavalier 5 sur le cheval 1001 part déjà dans cette "
              "épreuve à la ligne 5\n");
}

// Up to 64 classes and 4,096 starts, a class of at most 256: beyond, one issue at the line that
// goes past; and a report shows 50 issues, then how many more.
TEST(DayImport, TheLimitsOfADay) {
    // Class k is named E<k> and gets perClass entries, except the last class, which gets last. Bib
    // i and the names R<i> and H<i> repeat across classes, so no two-names issue arises. The
    // classes file has no Pauses column.
    const auto files = [](int32_t classes, int32_t perClass, int32_t last) {
        std::string entries = "Épreuve;Dossard cavalier;Cavalier;Dossard cheval;Cheval\n";
        std::string classesCsv = "Épreuve;Piste;Début;Intervalle\n";
        for (int32_t k = 0; k < classes; ++k) {
            const std::string name = "E" + std::to_string(k);
            classesCsv += name + ";Piste 1;08:00;1:00\n";
            for (int32_t i = 0; i < (k + 1 == classes ? last : perClass); ++i)
                entries += name + ";" + std::to_string(i) + ";R" + std::to_string(i) + ";" +
                           std::to_string(i) + ";H" + std::to_string(i) + "\n";
        }
        return ImportDay("e.csv", entries, "c.csv", classesCsv);
    };
    EXPECT_TRUE(files(MaxDayClasses, 1, 1).Ok());
    // Sixteen full classes make 16*MaxPass starts, the most a day allows.
    EXPECT_TRUE(files(16, MaxPass, MaxPass).Ok());
    const auto place = [](const TDayImport& r) {
        return r.Issues.size() == 1 ? Places(r.Issues).front() : TPlace{};
    };
    EXPECT_EQ(place(files(MaxDayClasses + 1, 1, 1)),
              (TPlace{"c.csv", 66, "Épreuve", TIssueKind::TooManyClasses}));
    EXPECT_EQ(place(files(17, MaxPass, 1)), (TPlace{"e.csv", 4098, "", TIssueKind::TooManyStarts}));
    EXPECT_EQ(place(files(1, 0, MaxPass + 3)),
              (TPlace{"e.csv", 258, "Épreuve", TIssueKind::ClassTooLarge}));

    std::string bad = "Épreuve;Dossard cavalier;Cavalier;Dossard cheval;Cheval\n";
    for (int32_t i = 0; i < 60; ++i)
        bad += "Club 2;" + std::to_string(i) + ";R;x;H\n";
    const std::string club = "Épreuve;Piste;Début;Intervalle\nClub 2;Piste 1;08:00;1:00\n";
    const std::vector<std::string> lines = IssueLines(Import(bad, club).Issues);
    ASSERT_EQ(lines.size(), IssuesShown + 1);
    EXPECT_EQ(lines[IssuesShown - 1], "engages.csv:51: Dossard cheval: 'x' is not a bib number");
    EXPECT_EQ(lines.back(), "... and 10 more");
    EXPECT_EQ(IssueLines(Import(bad, club).Issues, true).back(), "… et 10 de plus");
}

TEST(DayImport, FilesThatCannotBeRead) {
    // The classes path names a file not yet written, so the only issue is the system's error text
    // after the path. Once the file is written, the same paths give ExpectedDay.
    QTemporaryDir dir;
    const std::string entries = dir.filePath("engages.csv").toStdString();
    const std::string classes = dir.filePath("absent.csv").toStdString();
    WriteFile(entries, EntriesCsv(';'));
    const TDayImport r = ImportDayFiles(entries, classes);
    EXPECT_EQ(Lines(r.Issues), classes + ": No such file or directory\n");
    WriteFile(classes, ClassesCsv);
    EXPECT_EQ(ImportDayFiles(entries, classes).Day, ExpectedDay());
}

// Today's running-order file is a day of one class, read exactly as today.
TEST(DayImport, ARunningOrderIsADayOfOneClass) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("ordre.csv").toStdString();
    // A running order has no header: rider bib, rider name, horse bib, horse name. The middle line
    // is not an entry; it is skipped and counted in stats rather than reported.
    WriteFile(path, "12;Léa Martin;1003;Quartz\r\nnot a passage\r\n5;Hugo;1001;Ulane\r\n");
    TStartListSettings s;
    s.FirstStart = 9 * 3600;
    TReadStats stats;
    // The separator, the Deep of 6, the settings that supply FirstStart, and the class name all
    // come from the call.
    const TDayImport r = ImportRunOrder(path, ';', 6, s, "Club 2", &stats);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(stats.SkippedText, 1);
    ASSERT_EQ(r.Day.Classes.size(), 1u);
    EXPECT_EQ(r.Day.Classes[0].Name, "Club 2");
    EXPECT_EQ(r.Day.Classes[0].Deep, 6);
    EXPECT_EQ(r.Day.Classes[0].FirstStart, 9 * 3600);
    EXPECT_EQ(r.Day.Classes[0].Entries, (std::vector<TEntry>{{12, 1003, false}, {5, 1001, false}}));
    EXPECT_EQ(r.Day.Registry.NameOf(TRole::Rider, 12), "Léa Martin");

    // A file with a start list's header, with times and gaps, is refused with one issue. stats is
    // left out here, so it is optional.
    WriteFile(path, "N°;Heure;Dossard cavalier;Cavalier;Dossard cheval;Cheval;Écart cavalier;"
                    "Écart cheval\r\n");
    const TDayImport list = ImportRunOrder(path, ';', 4, s, "Club 2");
    EXPECT_EQ(Lines(list.Issues), path + ": a start list, not a running order\n");
}
