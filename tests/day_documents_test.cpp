// The documents of a show day in their forms: the programme, the sheets with their short gaps,
// the stewards' list with the day's draw, and the pages of the HTML folder with their names.
#include "engine/day/day_changes.h"
#include "engine/schedule/day_sheets.h"
#include "startlist/day_documents.h"
#include "startlist/startlist_csv.h"
#include "startlist/startlist_html.h"
#include "startlist/startlist_pdf.h"
#include "startlist/startlist_table.h"
#include "tests/startlist_fixtures.h"
#include "tests/support/show_days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace {

constexpr int32_t DayClock(int32_t h, int32_t m) {
    return (h * 60 + m) * 60;
}

const TDocumentOptions DayDate{"dimanche 18 mai 2025"};

// Rider 12, Léa Martin, ends Club 2 at 10:58 on Piste 1 and opens Amateur 3 at 11:00 on Piste 2,
// with 30 minutes asked between two arenas.
TShowDay TwoArenaDay() {
    TShowDay day = HandDay({{"Club 2", "Piste 1", DayClock(10, 56), 60, {{1, 1}, {2, 2}, {12, 3}}},
                            {"=Amateur 3", "Piste 2", DayClock(11, 0), 60, {{12, 4}, {5, 5}}}},
                           20, 45);
    day.Title = "Concours <des Tilleuls>";
    day.Rules.ArenaChangeMinutes = 30;
    for (TPerson& p : day.Registry.Riders)
        if (p.Num == 12) {
            p.Name = "Léa Martin";
            p.FamilyName = "Martin";
        }
    return day;
}

std::size_t Find(const std::string& text, std::string_view what) {
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what << " not in\n" << text;
    return at;
}

} // namespace

// The programme as a terminal shows it: each arena, its classes in time order, their starts,
// first and last starts and breaks; and the same cells in the spreadsheet's form.
TEST(DayProgrammeDocument, EachArenaWithItsClasses) {
    TShowDay day = HandDay({{"Club 1", "Piste 1", DayClock(10, 30), 60, {{1, 1}, {2, 2}}},
                            {"Poney 1", "Piste 2", DayClock(8, 0), 60, {{3, 3}, {4, 4}}},
                            {"Club 2", "Piste 1", DayClock(9, 0), 120, {{5, 5}, {6, 6}, {7, 7}}}});
    day.Title = "Concours des Tilleuls";
    day.Classes[2].Breaks = {{2, 15}};
    const TDaySchedule s = ScheduleDay(day);
    EXPECT_EQ(GroupedTableText(ProgrammeTable(day, s, DayDate, TCellForm::Full)),
              "Concours des Tilleuls\n"
              "Programme\n"
              "dimanche 18 mai 2025\n"
              "  Épreuve  Départs  Premier départ  Dernier départ  Pauses\n"
              "Piste 1\n"
              "  Club 2         3  09:00           09:19           09:04 – 09:19\n"
              "  Club 1         2  10:30           10:31\n"
              "Piste 2\n"
              "  Poney 1        2  08:00           08:01\n");
    const auto cells = ReadCsv(
        GroupedTableCsv(ProgrammeTable(day, s, DayDate, TCellForm::Data), ';').substr(3), ';');
    EXPECT_EQ(cells,
              (std::vector<std::vector<std::string>>{
                  {"Piste", "Épreuve", "Départs", "Premier départ", "Dernier départ", "Pauses"},
                  {"Piste 1", "Club 2", "3", "09:00:00", "09:19:00", "09:04:00 – 09:19:00"},
                  {"Piste 1", "Club 1", "2", "10:30:00", "10:31:00", ""},
                  {"Piste 2", "Poney 1", "2", "08:00:00", "08:01:00", ""}}));
}

// A rider's two starts on two arenas, the second too soon after the first: both on its sheet,
// the gap between them flagged in every form (the spreadsheet's has it in a column of its own,
// and a class name that a spreadsheet would take for a formula quoted).
TEST(DaySheetsDocument, AShortGapIsFlaggedInEveryForm) {
    const TShowDay day = TwoArenaDay();
    const TDaySchedule s = ScheduleDay(day);
    const auto riders = [&](TCellForm form) {
        return DaySheetsTable(day, s, TRole::Rider, DayDate, form, ',');
    };
    const std::string text = GroupedTableText(riders(TCellForm::Full));
    const std::size_t lea = Find(text, "\nLéa Martin (12)\n");
    Find(text, "  10:58  Club 2      Piste 1   3               3  Cheval 3\n");
    EXPECT_GT(Find(text, "  11:00  =Amateur 3  Piste 2   1               4  Cheval 4  2 min !\n"),
              lea);

    const auto cells = ReadCsv(GroupedTableCsv(riders(TCellForm::Data), ';').substr(3), ';');
    ASSERT_GE(cells.size(), 1u);
    EXPECT_EQ(cells[0],
              (std::vector<std::string>{"Cavalier", "Dossard cavalier", "Heure", "Épreuve", "Piste",
                                        "N°", "Dossard cheval", "Cheval", "Écart", "Écart court"}));
    const std::vector<std::vector<std::string>> lea12 = {
        {"Léa Martin", "12", "10:58:00", "Club 2", "Piste 1", "3", "3", "Cheval 3", "", ""},
        {"Léa Martin", "12", "11:00:00", "'=Amateur 3", "Piste 2", "1", "4", "Cheval 4", "2",
         "oui"}};
    EXPECT_NE(std::search(cells.begin(), cells.end(), lea12.begin(), lea12.end()), cells.end());

    const std::string html = GroupedTableHtml(riders(TCellForm::Full));
    const std::size_t group = Find(html, "<tbody class=\"group\" data-bibs=\"12 3 4\">");
    EXPECT_GT(Find(html, "<td class=\"num gap short\" data-label=\"Écart\" data-short=\"écart\">"
                         "2 min !</td>"),
              group);
    EXPECT_EQ(html.find("short\" data-label=\"Écart\" data-short=\"écart\">"),
              html.rfind("short\" data-label=\"Écart\" data-short=\"écart\">"));
    EXPECT_NE(html.find("<h1>Concours &lt;des Tilleuls&gt;</h1>"), std::string::npos);

    const std::string pdf = PdfText(GroupedTablePdf(riders(TCellForm::Full)));
    EXPECT_GT(Find(pdf, "2 min !"), Find(pdf, "Léa Martin (12)"));
}

// The stewards' list of a class says what the day adds to its rules and the draw's seed; the
// posted list says neither; in every form that has the stewards' lines.
TEST(DayClassDocument, TheStewardsListShowsTheDraw) {
    TShowDay day = TwoArenaDay();
    day.DrawSeed = 1234;
    const TDaySchedule s = ScheduleDay(day);
    const TStartList list = DayClassList(day, s, 1);
    for (const TStartListVersion version :
         {TStartListVersion::Stewards, TStartListVersion::Posted}) {
        const TDocumentOptions doc = DayClassOptions(day, 0, {"dimanche 18 mai 2025", version});
        const bool stewards = version == TStartListVersion::Stewards;
        for (const std::string& document : {StartListTable(list, doc), StartListHtml(list, doc),
                                            PdfText(StartListPdf(list, doc))}) {
            EXPECT_EQ(document.find("Tirage au sort : graine 1234") != std::string::npos, stewards)
                << document;
            EXPECT_EQ(document.find("Écart minimal entre deux pistes : 30 min") !=
                          std::string::npos,
                      stewards)
                << document;
            // The arena where it runs, for everyone.
            EXPECT_NE(document.find("Piste 2"), std::string::npos);
        }
    }
    // Not drawn: no seed.
    day.DrawSeed = 0;
    EXPECT_EQ(StartListTable(list, DayClassOptions(day, 0, DayDate)).find("Tirage"),
              std::string::npos);
}

// Whatever the classes are called, their pages have names of letters, digits and hyphens under
// "epreuve-", each its own, none another page of the folder's.
TEST(DayFolder, ClassPageNamesAreSafeAndUnique) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Club 2", "epreuve-club-2.html"},
        {"club 2", "epreuve-club-2-2.html"},
        {"Club-2", "epreuve-club-2-3.html"},
        {"../../etc/passwd", "epreuve-etc-passwd.html"},
        {".hidden", "epreuve-hidden.html"},
        {"<script>alert(1)</script>", "epreuve-script-alert-1-script.html"},
        {"Cœur de Lion – 1,10 m", "epreuve-coeur-de-lion-1-10-m.html"},
        {"index", "epreuve-index.html"},
        {"東京", "epreuve.html"},
        {"東京 2", "epreuve-2.html"},
        {"大阪", "epreuve-3.html"},
        {"C:\\CON\\nul.", "epreuve-c-con-nul.html"},
        {std::string(60, 'X'), "epreuve-" + std::string(40, 'x') + ".html"},
    };
    TShowDay day;
    for (const auto& [name, file] : cases) {
        TDayClass cls;
        cls.Name = name;
        day.Classes.push_back(cls);
    }
    const std::vector<std::string> names = ClassPageNames(day);
    ASSERT_EQ(names.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(names[k], cases[k].second) << cases[k].first;
}

// The folder: the index links every class's page and the two sheets, every other page links
// back to it; each page stands alone (no outside resource); the classes' pages are the posted
// lists.
TEST(DayFolder, TheIndexLinksEveryPage) {
    for (const bool posted : {false, true}) {
        TShowDay day = TwoArenaDay();
        if (posted) {
            PublishDay(day, DayClock(8, 30));
            WithdrawStart(day, 0, 1, TWithdrawMode::KeepSlot);
        }
        const std::vector<TFolderFile> files = DayHtmlFolder(day, ScheduleDay(day), DayDate);
        std::set<std::string> names;
        for (const TFolderFile& f : files)
            names.insert(f.Name);
        std::set<std::string> expected{"index.html", "cavaliers.html", "chevaux.html",
                                       "epreuve-club-2.html", "epreuve-amateur-3.html"};
        if (posted) expected.insert("changements.html");
        EXPECT_EQ(names, expected);
        const std::regex href("href=\"([^\"]*)\"");
        for (const TFolderFile& f : files) {
            std::set<std::string> links;
            for (auto it = std::sregex_iterator(f.Bytes.begin(), f.Bytes.end(), href);
                 it != std::sregex_iterator(); ++it)
                links.insert((*it)[1]);
            std::set<std::string> others = names;
            others.erase(f.Name);
            if (f.Name == "index.html") {
                EXPECT_EQ(links, others);
            } else {
                EXPECT_TRUE(links.contains("index.html")) << f.Name;
                for (const std::string& link : links)
                    EXPECT_TRUE(others.contains(link)) << f.Name << " links " << link;
            }
            for (const char* outside : {"src=", "http:", "https:", "<link", "@import", "url("})
                EXPECT_EQ(f.Bytes.find(outside), std::string::npos) << f.Name << ": " << outside;
            if (f.Name.starts_with("epreuve-")) {
                EXPECT_EQ(f.Bytes.find("Écart cavalier"), std::string::npos) << f.Name;
            }
        }
    }
}

// Once posted, every document says its version; a withdrawn start prints "Forfait" on the board
// and the stewards' list, which also lists what changed in its class; the changes page lists
// each change with its times before and after.
TEST(DayFolder, APostedDaySaysItsVersionAndWhatChanged) {
    TShowDay day = TwoArenaDay();
    PublishDay(day, DayClock(8, 30));
    ASSERT_TRUE(WithdrawStart(day, 0, 1, TWithdrawMode::KeepSlot)); // rider 2, 10:57
    ASSERT_TRUE(WithdrawStart(day, 1, 1, TWithdrawMode::CloseUp));  // rider 5, 11:01
    AddLateEntry(day, 1, {7, 7}, "Inès Roy", "Tornade");
    EXPECT_EQ(DayDocumentDate(day, "dimanche 18 mai 2025"),
              "dimanche 18 mai 2025 · Version 1 – 08:30 (modifiée)");
    const TDaySchedule s = ScheduleDay(day);
    const TStartList list = DayClassList(day, s, 0);
    const TDocumentOptions stewards = DayClassOptions(day, 0, {"dimanche 18 mai 2025"});
    const std::string text = StartListTable(list, stewards);
    Find(text, "Forfait – Cavalier 2");
    Find(text, "Changements depuis la version 1 (08:30) :");
    Find(text, "Club 2 : Cavalier 2 (2) / Cheval 2 (cheval 2), forfait (10:57)");
    TDocumentOptions board = stewards;
    board.Version = TStartListVersion::Posted;
    const std::string posted = StartListHtml(list, board);
    Find(posted, "Forfait – Cavalier 2");
    EXPECT_EQ(posted.find("Changements"), std::string::npos);

    EXPECT_EQ(GroupedTableText(ChangesTable(day, DayDate)),
              "Concours <des Tilleuls>\n"
              "Changements\n"
              "Changements depuis la version 1 (08:30) : 2 forfaits, 1 engagé\n"
              "dimanche 18 mai 2025\n"
              "  Changement  Dossard cavalier  Cavalier    Dossard cheval  Cheval    Avant         "
              "Après\n"
              "Club 2\n"
              "  Forfait                    2  Cavalier 2               2  Cheval 2  10:57 (N° 2)\n"
              "=Amateur 3\n"
              "  Forfait                    5  Cavalier 5               5  Cheval 5  11:01 (N° 2)\n"
              "  Engagé                     7  Inès Roy                 7  Tornade                 "
              "11:01 (N° 2)\n");
}
