// What the documents of a show day show: each class's list with the gaps of the whole day, the
// programme of each arena, and each rider's and horse's day.
#include "engine/model/generator.h"
#include "engine/schedule/class_settings.h"
#include "engine/schedule/day_sheets.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/show_days.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int32_t Clock(int32_t h, int32_t m, int32_t s = 0) {
    return (h * 60 + m) * 60 + s;
}

// A row as every document shows it, without the indices into the tables of a competition.
struct TShownRow {
    int32_t Line, Time, JkNum, CvNum;
    std::string JkName, CvName;
    int32_t JkGap, CvGap;
    bool JkBelow, CvBelow;
    int32_t BreakAfter;
    friend bool operator==(const TShownRow&, const TShownRow&) = default;
};

std::vector<TShownRow> Shown(const TStartList& list) {
    std::vector<TShownRow> rows;
    for (const TStartRow& r : list.Rows)
        rows.push_back({r.Line, r.Time, r.JkNum, r.CvNum, r.JkName, r.CvName, r.JkGap, r.CvGap,
                        r.JkBelow, r.CvBelow, r.BreakAfter});
    return rows;
}

// The gaps and flags a participant's sheet shows, start by start: (class, gap seconds, short).
std::vector<std::tuple<int32_t, int32_t, bool>> SheetOf(const TShowDay& day, TRole role,
                                                        int32_t num) {
    const TDaySchedule s = ScheduleDay(day);
    for (const TDaySheet& sheet : DaySheets(day, s, role)) {
        if (sheet.Num != num) continue;
        std::vector<std::tuple<int32_t, int32_t, bool>> starts;
        for (const int32_t i : sheet.Starts) {
            const TDayStart& start = s.Starts[static_cast<std::size_t>(i)];
            const TSheetGap gap = StartGap(start, role);
            starts.emplace_back(start.Class, gap.Seconds, gap.Short);
        }
        return starts;
    }
    return {};
}

} // namespace

// A day of one class on one arena lists exactly today's start list of the same order and
// settings: rows, times, gaps, flags, breaks and counts.
TEST(DayClassList, AOneClassDayListsTodaysStartList) {
    std::mt19937 rng(11);
    for (int32_t round = 0; round < 100; ++round) {
        TCompetition c;
        Generate(c, 5 + Draw(rng, 60), rng);
        TStartListSettings s;
        s.Title = "Club 2";
        s.Details = "Hauteur 75 cm";
        s.FirstStart = 8 * 3600 + Draw(rng, 3600);
        s.Interval = 30 + Draw(rng, 150);
        if (Draw(rng, 2) == 0) s.Breaks = {{1 + Draw(rng, c.NbPass - 1), 1 + Draw(rng, 30)}};
        s.RiderGapMinutes = Draw(rng, 40);
        s.HorseGapMinutes = Draw(rng, 60);
        if (Draw(rng, 3) == 0) s.RiderGapUnit = TGapUnit::Starts;
        if (Draw(rng, 3) == 0) s.HorseGapUnit = TGapUnit::Starts;
        s.RiderGapStarts = Draw(rng, 12);
        s.HorseGapStarts = Draw(rng, 12);

        const TStartList today = BuildStartList(c, s);
        const TShowDay day = OneClassDay(c, s, "Club 2");
        const TStartList list = DayClassList(day, ScheduleDay(day), 0);
        ASSERT_EQ(Shown(list), Shown(today)) << round;
        EXPECT_EQ(list.Settings.Title, today.Settings.Title);
        EXPECT_EQ(list.Settings.Details, today.Settings.Details);
        EXPECT_EQ(list.Settings.Breaks, today.Settings.Breaks);
        EXPECT_EQ(list.LastStart, today.LastStart);
        EXPECT_EQ(list.RidersBelow, today.RidersBelow) << round;
        EXPECT_EQ(list.HorsesBelow, today.HorsesBelow) << round;
        EXPECT_EQ(list.WholeMinutes, today.WholeMinutes);
        EXPECT_EQ(DayStewardsNotes(day), std::vector<std::string>{});
    }
}

// A rider's first start of a class comes after its start in another class: its gap is read from
// there, flagged by the day's rule (here the change of arena's), and counted in the summary.
TEST(DayClassList, GapsAreReadInTheWholeDay) {
    TShowDay day = HandDay({{"Club 2", "Piste 1", Clock(10, 56), 60, {{1, 1}, {2, 2}, {12, 3}}},
                            {"Amateur 3", "Piste 2", Clock(11, 0), 90, {{12, 4}, {5, 5}, {2, 6}}}},
                           20, 45);
    day.Rules.ArenaChangeMinutes = 30;
    day.Classes[1].Details = "Hauteur 1 m";
    const TDaySchedule s = ScheduleDay(day);
    const TStartList list = DayClassList(day, s, 1);
    ASSERT_EQ(list.Rows.size(), 3u);
    EXPECT_EQ(list.Rows[0].JkGap, 2 * 60); // 10:58 on Piste 1, then 11:00 on Piste 2
    EXPECT_TRUE(list.Rows[0].JkBelow);
    EXPECT_EQ(list.Rows[0].CvGap, NoGap);
    EXPECT_EQ(list.Rows[2].JkGap, Clock(11, 3) - Clock(10, 57));
    EXPECT_TRUE(list.Rows[2].JkBelow);
    EXPECT_EQ(list.RidersBelow, 2);
    EXPECT_EQ(list.HorsesBelow, 0);
    // Where it runs, on a day of two arenas.
    EXPECT_EQ(list.Settings.Details, "Piste 2 · Hauteur 1 m");
    // Club 2 alone sees none of it.
    EXPECT_EQ(DayClassList(day, s, 0).RidersBelow, 0);
}

// Each arena's classes by the time of their first start, each with its first and last start
// and its breaks as the timeline has them: two breaks after one line merged, one after the last
// line ignored. A class naming an arena the day does not list still shows, under that arena.
TEST(DayProgramme, EachArenaItsClassesInTimeOrderWithTheirStartsAndBreaks) {
    TShowDay day = HandDay({{"Club 1", "Piste 1", Clock(10, 30), 60, {{1, 1}, {2, 2}, {3, 3}}},
                            {"Poney 1", "Piste 2", Clock(9, 0), 90, {{4, 4}, {5, 5}}},
                            {"Club 2", "Piste 1", Clock(8, 0), 120, {{6, 6}, {7, 7}, {8, 8}}},
                            {"Hors piste", "Carrière", Clock(7, 0), 60, {{9, 9}}}});
    day.Arenas = {"Piste 1", "Piste 2"};
    day.Classes[0].Breaks = {{1, 10}, {1, 5}, {2, 20}, {3, 30}};
    day.Classes[2].Breaks = {{2, 15}};
    const std::vector<TArenaProgramme> p = DayProgramme(day, ScheduleDay(day));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].Name, "Piste 1");
    EXPECT_EQ(p[1].Name, "Piste 2");
    EXPECT_EQ(p[2].Name, "Carrière");
    ASSERT_EQ(p[0].Classes.size(), 2u);
    const TProgrammeClass& club2 = p[0].Classes[0];
    EXPECT_EQ(club2.Class, 2);
    EXPECT_EQ(club2.Starts, 3);
    EXPECT_EQ(club2.FirstStart, Clock(8, 0));
    EXPECT_EQ(club2.LastStart, Clock(8, 4) + 15 * 60);
    EXPECT_EQ(club2.Breaks, (std::vector<TProgrammeBreak>{{2, 15, Clock(8, 4), Clock(8, 19)}}));
    const TProgrammeClass& club1 = p[0].Classes[1];
    EXPECT_EQ(club1.Class, 0);
    EXPECT_EQ(club1.FirstStart, Clock(10, 30));
    EXPECT_EQ(club1.LastStart, Clock(11, 7));
    EXPECT_EQ(club1.Breaks, (std::vector<TProgrammeBreak>{{1, 15, Clock(10, 31), Clock(10, 46)},
                                                          {2, 20, Clock(10, 47), Clock(11, 7)}}));
    ASSERT_EQ(p[1].Classes.size(), 1u);
    EXPECT_EQ(p[1].Classes[0].LastStart, Clock(9, 1, 30));
    EXPECT_TRUE(p[1].Classes[0].Breaks.empty());
    ASSERT_EQ(p[2].Classes.size(), 1u);
    EXPECT_EQ(p[2].Classes[0].FirstStart, p[2].Classes[0].LastStart);
}

// A rider in two classes on two arenas: its sheet has both starts in time order, the second
// with the gap since the first, flagged when it is short by the day's rule.
TEST(DaySheets, ARiderInTwoClassesOnTwoArenas) {
    struct TCase {
        const char* What;
        const char* Arena; // of the second class
        int32_t ArenaChange;
        int32_t SecondStart;
        bool Short;
    };
    const TCase cases[] = {
        {"other arena, below the change's minimum", "Piste 2", 30, Clock(11, 0), true},
        {"other arena, past the change's minimum", "Piste 2", 30, Clock(11, 29), false},
        {"other arena, the riders' minimum", "Piste 2", SameAsRiders, Clock(11, 17), true},
        {"same arena, past the riders' minimum", "Piste 1", 30, Clock(11, 19), false},
        {"same time on two arenas", "Piste 2", 0, Clock(10, 58), true},
    };
    for (const TCase& c : cases) {
        // Rider 12 ends Club 2 at 10:58; Amateur 3 comes first in the day's order of classes
        // but runs later.
        TShowDay day =
            HandDay({{"Amateur 3", c.Arena, c.SecondStart, 60, {{12, 4}, {5, 5}}},
                     {"Club 2", "Piste 1", Clock(10, 56), 60, {{1, 1}, {2, 2}, {12, 3}}}},
                    20, 45);
        day.Rules.ArenaChangeMinutes = c.ArenaChange;
        // At the same time, the day's order of classes puts Amateur 3 first.
        const bool tie = c.SecondStart == Clock(10, 58);
        const auto expected = std::vector<std::tuple<int32_t, int32_t, bool>>{
            {tie ? 0 : 1, NoDayGap, false}, {tie ? 1 : 0, c.SecondStart - Clock(10, 58), c.Short}};
        EXPECT_EQ(SheetOf(day, TRole::Rider, 12), expected) << c.What;
        // Its horses have one start each.
        EXPECT_EQ(SheetOf(day, TRole::Horse, 3),
                  (std::vector<std::tuple<int32_t, int32_t, bool>>{{1, NoDayGap, false}}));
    }
}

// Riders in French order by family name where it is known, by their whole name otherwise;
// horses by name; equal names by bib.
TEST(DaySheets, RidersByFamilyNameHorsesByName) {
    TShowDay day = HandDay({{"Club 2",
                             "Piste 1",
                             Clock(9, 0),
                             60,
                             {{1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}}}});
    const struct {
        int32_t Bib;
        const char* Name;
        const char* Family;
    } riders[] = {{1, "Léa Martin", "Martin"},  {2, "Zoé Dupont", "Dupont"},
                  {3, "Émile Ébert", "Ébert"},  {4, "Arthur", ""},
                  {5, "Anne Dupont", "Dupont"}, {6, "Zoé Dupont", "Dupont"}};
    for (const auto& r : riders) {
        TPerson& p = day.Registry.Riders[static_cast<std::size_t>(r.Bib - 1)];
        p.Name = r.Name;
        p.FamilyName = r.Family;
    }
    const char* horses[] = {"Quartz", "éclair", "Bambou", "Eole", "Œdipe", "Bambou"};
    for (std::size_t i = 0; i < 6; ++i)
        day.Registry.Horses[i].Name = horses[i];
    const TDaySchedule s = ScheduleDay(day);
    const auto order = [&](TRole role) {
        std::vector<int32_t> bibs;
        for (const TDaySheet& sheet : DaySheets(day, s, role))
            bibs.push_back(sheet.Num);
        return bibs;
    };
    // Arthur, then the Duponts by their whole names (the two Zoé by bib), Ébert, Martin.
    EXPECT_EQ(order(TRole::Rider), (std::vector<int32_t>{4, 5, 2, 6, 3, 1}));
    // Bambou (13 then 16), éclair, Eole, Œdipe, Quartz.
    EXPECT_EQ(order(TRole::Horse), (std::vector<int32_t>{13, 16, 12, 14, 15, 11}));
}

// What the stewards' list adds for the day: the change of arena's minimum when the day sets one,
// and the draw's seed when the day was drawn.
TEST(DayStewardsNotes, TheArenaChangeAndTheDraw) {
    TShowDay day;
    EXPECT_EQ(DayStewardsNotes(day), std::vector<std::string>{});
    day.Rules.ArenaChangeMinutes = 30;
    day.DrawSeed = 1234;
    EXPECT_EQ(DayStewardsNotes(day),
              (std::vector<std::string>{"Écart minimal entre deux pistes : 30 min",
                                        "Tirage au sort : graine 1234"}));
    day.Rules.ArenaChangeMinutes = 0;
    EXPECT_EQ(DayStewardsNotes(day).front(), "Écart minimal entre deux pistes : aucun");
}
