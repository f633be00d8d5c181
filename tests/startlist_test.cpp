/*
 * Checks how a start list is built and how it is written and read back as text. BuildStartList
 * takes a competition's order of rider/horse passes and a settings block, and returns rows that
 * hold clock times, break minutes and the gap since the same rider's and the same horse's previous
 * start. It also counts the distinct riders and horses that start too soon. The settings it
 * returns are brought into range and its breaks are filtered, and the text helpers then format
 * times, gaps and a French summary from that list. The parsers that read times, intervals, breaks,
 * minimums and show dates are checked to refuse malformed text and to leave their outputs
 * untouched.
 */
#include "engine/model/generator.h"
#include "engine/schedule/startlist.h"
#include "engine/schedule/startlist_texts.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Times are seconds from midnight, so 08:00 is 28800.
constexpr int32_t At8 = 8 * 3600;

// Maps every row to its ClockText so a whole schedule compares as one readable vector.
std::vector<std::string> Clocks(const TStartList& list) {
    std::vector<std::string> out;
    for (const TStartRow& r : list.Rows)
        out.push_back(ClockText(r.Time));
    return out;
}

// Only the first start and the interval are set; every other setting keeps its default, and the
// first start defaults to 08:00.
TStartListSettings Every(int32_t interval, int32_t first = At8) {
    TStartListSettings s;
    s.FirstStart = first;
    s.Interval = interval;
    return s;
}

// Riders 1 to 3 and horses 1 to 4 every 5 minutes from 08:00, a 5 min break after line 2:
//   line  1     2     |  3     4     5     6     7     8
//   time  00:00 05:00 |  15:00 20:00 25:00 30:00 35:00 40:00
//   rider 1     2     |  1     2     2     3     1     2
//   horse 1     2     |  3     1     2     3     1     4
std::unique_ptr<TCompetition> HandOrder() {
    // Each pair is {rider, horse} for one line, in starting order.
    return MakeOrder({{1, 1}, {2, 2}, {1, 3}, {2, 1}, {2, 2}, {3, 3}, {1, 1}, {2, 4}});
}

TStartListSettings HandSettings() {
    TStartListSettings s = Every(5 * 60);
    s.Breaks = {{2, 5}};
    s.RiderGapMinutes = 16;
    s.HorseGapMinutes = 20;
    return s;
}

} // namespace

// The expected clocks show that default settings start at 08:00 and add 105 s (1:45) per line.
TEST(StartList, WorkedOrderStartsEveryIntervalFromTheFirstStart) {
    auto c = WorkedOrder();
    const TStartList list = BuildStartList(*c, TStartListSettings{});
    EXPECT_EQ(Clocks(list), (std::vector<std::string>{"08:00:00", "08:01:45", "08:03:30",
                                                      "08:05:15", "08:07:00", "08:08:45"}));
    ASSERT_EQ(list.Rows.size(), 6u);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(list.Rows[i].Line, i + 1);
    // A/X, A/Y, B/X, C/Z, A/Z, B/Y with A=1, B=2, C=3, X=1, Y=2, Z=3.
    const TStartRow& fourth = list.Rows[3];
    EXPECT_EQ(fourth.JkNum, 3);
    EXPECT_EQ(fourth.JkName, "P3");
    EXPECT_EQ(fourth.CvNum, 3);
    EXPECT_EQ(fourth.CvName, "P3");
    // A row keeps both an index into the competition's Jks/Cvs and a copy of that entry's number
    // and name; both must agree.
    EXPECT_EQ(c->Jks[fourth.Jk].Num, 3);
    EXPECT_EQ(c->Cvs[fourth.Cv].Num, 3);
    // Five steps of 105 s after the first start: 28800 + 525 gives 08:08:45.
    EXPECT_EQ(list.LastStart, At8 + 5 * 105);
    EXPECT_TRUE(list.Settings.Breaks.empty());
    // The 105 s steps leave seconds on the clock, so the list is not in whole minutes.
    EXPECT_FALSE(list.WholeMinutes);
}

TEST(StartList, BreakMovesTheLaterLinesOnly) {
    auto c = WorkedOrder();
    TStartListSettings s;
    s.Breaks = {{3, 15}};
    const TStartList list = BuildStartList(*c, s);
    EXPECT_EQ(Clocks(list), (std::vector<std::string>{"08:00:00", "08:01:45", "08:03:30",
                                                      "08:20:15", "08:22:00", "08:23:45"}));
    EXPECT_EQ(list.Settings.Breaks, (std::vector<TStartBreak>{{3, 15}}));
    EXPECT_EQ(list.Rows[2].BreakAfter, 15);
    EXPECT_EQ(ClockText(BreakStart(list, list.Rows[2])), "08:05:15");
    for (int32_t i : {0, 1, 3, 4, 5})
        EXPECT_EQ(list.Rows[i].BreakAfter, 0) << "line " << i + 1;
}

// With default minimums every gap in this order is flagged, so the default rider minimum is above
// 315 s and the default horse minimum is above 420 s.
TEST(StartList, WorkedOrderGapsAndCounts) {
    auto c = WorkedOrder();
    const TStartList list = BuildStartList(*c, TStartListSettings{});
    // Riders A: lines 1, 2, 5; B: 3, 6; C: 4. Horses X: 1, 3; Y: 2, 6; Z: 4, 5.
    const std::vector<int32_t> jk{NoGap, 105, NoGap, NoGap, 315, 315};
    const std::vector<int32_t> cv{NoGap, NoGap, 210, NoGap, 105, 420};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(list.Rows[i].JkGap, jk[i]) << "line " << i + 1;
        EXPECT_EQ(list.Rows[i].CvGap, cv[i]) << "line " << i + 1;
        EXPECT_EQ(list.Rows[i].JkBelow, jk[i] != NoGap) << "line " << i + 1;
        EXPECT_EQ(list.Rows[i].CvBelow, cv[i] != NoGap) << "line " << i + 1;
    }
    // The counts are of distinct riders and horses: riders A and B, and horses X, Y and Z,
    // whatever the number of flagged rows.
    EXPECT_EQ(list.RidersBelow, 2);
    EXPECT_EQ(list.HorsesBelow, 3);
    EXPECT_EQ(StartSummaryText(list), "Dernier départ 08:08:45 · 2 cavaliers sous l'écart minimal"
                                      " · 3 chevaux sous l'écart minimal");
}

// Rider 2 starts at 5, 20, 25 and 40 min, giving gaps of 15, 5 and 15, all under 16, which flags
// three rows and counts one rider. Rider 1 starts at 0, 15 and 35, giving gaps of 15 (flagged) and
// 20. Horse 1 starts at 0, 20 and 35, giving gaps of 20 (equal, not flagged) and 15. Horse 3
// starts at 15 and 30, giving a gap of 15 (flagged).
TEST(StartList, GapsCountBreaksAndAGapEqualToItsThresholdIsNotFlagged) {
    auto c = HandOrder();
    const TStartList list = BuildStartList(*c, HandSettings());
    struct Expect {
        int32_t jkGap;
        bool jkBelow;
        int32_t cvGap;
        bool cvBelow;
    };
    const std::vector<Expect> expected{
        {NoGap, false, NoGap, false}, {NoGap, false, NoGap, false},
        {900, true, NoGap, false},    {900, true, 1200, false}, // horse 1: exactly 20 min
        {300, true, 1200, false},     {NoGap, false, 900, true},
        {1200, false, 900, true},     {900, true, NoGap, false},
    };
    ASSERT_EQ(list.Rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TStartRow& r = list.Rows[i];
        EXPECT_EQ(r.JkGap, expected[i].jkGap) << "line " << i + 1;
        EXPECT_EQ(r.JkBelow, expected[i].jkBelow) << "line " << i + 1;
        EXPECT_EQ(r.CvGap, expected[i].cvGap) << "line " << i + 1;
        EXPECT_EQ(r.CvBelow, expected[i].cvBelow) << "line " << i + 1;
    }
    // Rider 2 is below three times and counts once.
    EXPECT_EQ(list.RidersBelow, 2);
    EXPECT_EQ(list.HorsesBelow, 2);
    // Every time here falls on a whole minute, so the summary shows 08:40 without seconds.
    EXPECT_TRUE(list.WholeMinutes);
    EXPECT_EQ(StartSummaryText(list), "Dernier départ 08:40 · 2 cavaliers sous l'écart minimal"
                                      " · 2 chevaux sous l'écart minimal");
}

// A gap equal to its minimum is not flagged, one short of it is, for a rider as for a horse, in
// minutes as in starts; the other kind, at a minimum of zero, is never flagged.
TEST(StartList, OnlyAGapBelowItsMinimumIsFlaggedForRidersAndHorses) {
    // Rider 1 on horse 1 on lines 1 and 3: 10 minutes apart, one start between.
    auto c = MakeOrder({{1, 1}, {2, 2}, {1, 1}});
    struct TCase {
        bool Rider;
        TGapUnit Unit;
        int32_t Minimum;
        bool Flagged;
    };
    const TCase cases[] = {
        {true, TGapUnit::Minutes, 9, false},  {true, TGapUnit::Minutes, 10, false},
        {true, TGapUnit::Minutes, 11, true},  {true, TGapUnit::Starts, 0, false},
        {true, TGapUnit::Starts, 1, false},   {true, TGapUnit::Starts, 2, true},
        {false, TGapUnit::Minutes, 9, false}, {false, TGapUnit::Minutes, 10, false},
        {false, TGapUnit::Minutes, 11, true}, {false, TGapUnit::Starts, 0, false},
        {false, TGapUnit::Starts, 1, false},  {false, TGapUnit::Starts, 2, true},
    };
    for (const TCase& k : cases) {
        TStartListSettings s = Every(5 * 60);
        // Every minimum is zeroed first, so only the kind and unit under test can flag; the other
        // kind then checks that a zero minimum never flags.
        s.RiderGapMinutes = s.HorseGapMinutes = 0;
        s.RiderGapStarts = s.HorseGapStarts = 0;
        (k.Rider ? s.RiderGapUnit : s.HorseGapUnit) = k.Unit;
        if (k.Unit == TGapUnit::Minutes)
            (k.Rider ? s.RiderGapMinutes : s.HorseGapMinutes) = k.Minimum;
        else
            (k.Rider ? s.RiderGapStarts : s.HorseGapStarts) = k.Minimum;
        const TStartList list = BuildStartList(*c, s);
        const TStartRow& back = list.Rows[2];
        const std::string what = std::string(k.Rider ? "rider" : "horse") +
                                 (k.Unit == TGapUnit::Minutes ? " minutes " : " starts ") +
                                 std::to_string(k.Minimum);
        EXPECT_EQ(k.Rider ? back.JkBelow : back.CvBelow, k.Flagged) << what;
        EXPECT_FALSE(k.Rider ? back.CvBelow : back.JkBelow) << what;
        EXPECT_EQ(k.Rider ? list.RidersBelow : list.HorsesBelow, k.Flagged ? 1 : 0) << what;
        EXPECT_EQ(k.Rider ? list.HorsesBelow : list.RidersBelow, 0) << what;
    }
}

// With zero minimums in HandSettings, rows that do have gaps stay unflagged, and the summary falls
// back to its no-gap sentence.
TEST(StartList, ZeroThresholdsFlagNothing) {
    auto c = HandOrder();
    TStartListSettings s = HandSettings();
    s.RiderGapMinutes = 0;
    s.HorseGapMinutes = 0;
    const TStartList list = BuildStartList(*c, s);
    for (const TStartRow& r : list.Rows)
        EXPECT_FALSE(r.JkBelow || r.CvBelow) << "line " << r.Line;
    EXPECT_EQ(StartSummaryText(list), "Dernier départ 08:40 · Aucun écart sous le minimum");
}

TEST(StartList, TimesPastMidnightKeepCounting) {
    auto c = WorkedOrder();
    // Times keep counting past 24:00 instead of wrapping, so 23:58:00 + 2 × 1:45 reads 24:01:30.
    const TStartList list = BuildStartList(*c, Every(105, 23 * 3600 + 58 * 60));
    EXPECT_EQ(Clocks(list), (std::vector<std::string>{"23:58:00", "23:59:45", "24:01:30",
                                                      "24:03:15", "24:05:00", "24:06:45"}));

    // The longest list: 256 passages 30 min apart from the last second of the day.
    std::mt19937 rng(5);
    TCompetition big;
    // Fills the competition with MaxPass passes from the seeded generator, so the run is
    // repeatable.
    Generate(big, MaxPass, rng);
    const TStartList longest = BuildStartList(big, Every(MaxStartInterval, MaxFirstStart));
    // Starting at 86399 s and adding 255 × 1800 s gives 545399 s, which is 151 h 29 min 59 s; the
    // minute form drops the seconds.
    EXPECT_EQ(ClockText(longest.LastStart), "151:29:59");
    EXPECT_EQ(ClockMinutesText(longest.LastStart), "151:29");
}

TEST(StartList, BreaksThatDoNotFitTheOrderAreIgnoredAndSameLineBreaksAddUp) {
    auto c = WorkedOrder();
    TStartListSettings s = Every(60);
    s.Breaks = {{0, 5},  {6, 5}, {-1, 5}, {7, 5},    {2, 0},   {2, -3}, {1, MaxBreakMinutes + 1},
                {4, 10}, {2, 7}, {4, 5},  {5, 1000}, {5, 1000}};
    const TStartList list = BuildStartList(*c, s);
    EXPECT_EQ(list.Settings.Breaks,
              (std::vector<TStartBreak>{{2, 7}, {4, 15}, {5, MaxBreakMinutes}}));
    EXPECT_EQ(Clocks(list), (std::vector<std::string>{"08:00:00", "08:01:00", "08:09:00",
                                                      "08:10:00", "08:26:00", "32:27:00"}));
}

TEST(StartList, SettingsOutsideTheirRangesAreBroughtIntoThem) {
    auto c = WorkedOrder();
    // A 5 s interval and a first start 10 s before midnight are both outside their ranges.
    TStartListSettings s = Every(5, -10);
    s.RiderGapMinutes = -4;
    s.HorseGapMinutes = MaxGapMinutes + 1;
    TStartList list = BuildStartList(*c, s);
    EXPECT_EQ(list.Settings.FirstStart, 0);
    EXPECT_EQ(list.Settings.Interval, MinStartInterval);
    EXPECT_EQ(list.Settings.RiderGapMinutes, 0);
    EXPECT_EQ(list.Settings.HorseGapMinutes, MaxGapMinutes);
    EXPECT_EQ(list.Rows[1].Time, MinStartInterval);
    s = Every(MaxStartInterval + 1, MaxFirstStart + 1);
    list = BuildStartList(*c, s);
    EXPECT_EQ(list.Settings.FirstStart, MaxFirstStart);
    EXPECT_EQ(list.Settings.Interval, MaxStartInterval);
}

// The three-argument overload writes into an existing list, and everything must follow the new
// order, with nothing left from the previous build.
TEST(StartList, RebuildIntoTheSameListFollowsAShorterOrder) {
    TStartListSettings s;
    s.Title = "Grand Prix";
    s.Breaks = {{3, 15}, {5, 10}};
    TStartList list;
    BuildStartList(*WorkedOrder(), s, list);
    EXPECT_EQ(list.Settings.Breaks.size(), 2u);
    BuildStartList(*MakeOrder({{1, 1}, {1, 2}, {2, 1}}), s, list);
    EXPECT_EQ(list.Settings.Title, "Grand Prix");
    ASSERT_EQ(list.Rows.size(), 3u);
    EXPECT_TRUE(list.Settings.Breaks.empty()) << "a break after the last line has nothing to pause";
    EXPECT_EQ(list.Rows[2].BreakAfter, 0);
    EXPECT_EQ(list.RidersBelow, 1);
    EXPECT_EQ(list.HorsesBelow, 1);
    EXPECT_EQ(list.LastStart, At8 + 210);

    // An empty competition leaves no rows, a LastStart of -1 and an empty summary.
    BuildStartList(TCompetition{}, s, list);
    EXPECT_TRUE(list.Rows.empty());
    EXPECT_EQ(list.LastStart, -1);
    EXPECT_EQ(list.RidersBelow, 0);
    EXPECT_EQ(StartSummaryText(list), "");
}

// Each gap against a look back over the whole list, on random orders with random breaks.
TEST(StartList, GapsMatchALookBackOnRandomOrders) {
    // The fixed seed keeps the 50 random rounds repeatable. Breaks may repeat or fall on the last
    // line, so merging and dropping are also exercised.
    std::mt19937 rng(11);
    for (int round = 0; round < 50; ++round) {
        TCompetition c;
        Generate(c, 1 + Draw(rng, MaxPass), rng);
        TStartListSettings s = Every(MinStartInterval + Draw(rng, 600));
        for (int b = Draw(rng, 6); b > 0; --b)
            s.Breaks.push_back({1 + Draw(rng, c.NbPass), 1 + Draw(rng, 30)});
        s.RiderGapMinutes = Draw(rng, 40);
        s.HorseGapMinutes = Draw(rng, 40);
        const TStartList list = BuildStartList(c, s);
        for (int32_t i = 0; i < c.NbPass; ++i) {
            int32_t jkGap = NoGap;
            int32_t cvGap = NoGap;
            // Walks back to the nearest earlier start of the same rider and of the same horse, and
            // stops once both are found; a side never found stays NoGap.
            for (int32_t j = i - 1; j >= 0 && (jkGap == NoGap || cvGap == NoGap); --j) {
                const int32_t gap = list.Rows[i].Time - list.Rows[j].Time;
                if (jkGap == NoGap && c.Passes[j].Jk == c.Passes[i].Jk) jkGap = gap;
                if (cvGap == NoGap && c.Passes[j].Cv == c.Passes[i].Cv) cvGap = gap;
            }
            ASSERT_EQ(list.Rows[i].JkGap, jkGap) << "round " << round << " line " << i + 1;
            ASSERT_EQ(list.Rows[i].CvGap, cvGap) << "round " << round << " line " << i + 1;
            if (i > 0) {
                const int32_t step = list.Rows[i].Time - list.Rows[i - 1].Time;
                // Each step is the interval plus the previous row's break, in minutes times 60,
                // which ties BreakAfter to the times.
                ASSERT_EQ(step, list.Settings.Interval + 60 * list.Rows[i - 1].BreakAfter);
            }
        }
    }
}

TEST(StartList, DetailsComeWithTheList) {
    TStartListSettings s;
    s.Details = "Piste 1 · 115 cm";
    // Details is carried into the returned settings unchanged.
    EXPECT_EQ(BuildStartList(*WorkedOrder(), s).Settings.Details, "Piste 1 · 115 cm");
}

TEST(StartListTexts, ClockTimesAndTheirDisplayForm) {
    // Hours are padded to two digits and do not wrap at 24, and negative times print as zero.
    EXPECT_EQ(ClockText(0), "00:00:00");
    EXPECT_EQ(ClockText(8 * 3600 + 105), "08:01:45");
    EXPECT_EQ(ClockText(24 * 3600 + 5 * 60), "24:05:00");
    EXPECT_EQ(ClockMinutesText(25 * 3600 + 10 * 60 + 59), "25:10");
    EXPECT_EQ(ClockText(-5), "00:00:00");
    // Past 99 hours the hours are written whole.
    EXPECT_EQ(ClockText(151 * 3600 + 29 * 60 + 59), "151:29:59");
    EXPECT_EQ(ClockMinutesText(6247 * 3600), "6247:00");
    TStartList list;
    list.WholeMinutes = true;
    // StartTimeText picks the minute form or the seconds form from the list's WholeMinutes flag.
    EXPECT_EQ(StartTimeText(list, 10 * 3600 + 12 * 60), "10:12");
    list.WholeMinutes = false;
    EXPECT_EQ(StartTimeText(list, 10 * 3600 + 12 * 60), "10:12:00");
}

TEST(StartListTexts, GapsInMinutes) {
    struct Case {
        int32_t seconds;
        char decimal;
        const char* expected;
    };
    for (const auto& [seconds, decimal, expected] : {
             // Gaps print as seconds / 60 with at most two decimals, rounded, trailing zeros
             // dropped, and the given separator. For example 100 s gives 1,666… and prints 1,67,
             // while 3599 s gives 59,98 rather than 60.
             Case{0, ',', "0"},
             Case{420, ',', "7"},
             Case{525, ',', "8,75"},
             Case{525, '.', "8.75"},
             Case{90, ',', "1,5"},
             Case{100, ',', "1,67"},
             Case{1, ',', "0,02"},
             Case{3, ',', "0,05"},
             Case{599, ',', "9,98"},
             Case{3599, ',', "59,98"},
             Case{3600 * 30, ',', "1800"},
         })
        EXPECT_EQ(GapMinutesText(seconds, decimal), expected) << seconds << " s";
    EXPECT_EQ(BreakText(15), "Pause 15 min");
}

// For people, a gap reads as a duration, never as a clock time.
TEST(StartListTexts, GapsAsDurations) {
    struct Case {
        int32_t seconds;
        const char* duration;
    };
    for (const auto& [seconds, duration] : {
             // Under a minute a gap reads in seconds; from a minute up it reads as whole minutes
             // plus two-digit seconds when those are not zero. No hours are ever shown: 4530 s
             // reads 75 min 30.
             Case{0, "0 s"},
             Case{10, "10 s"},
             Case{45, "45 s"},
             Case{60, "1 min"},
             Case{65, "1 min 05"},
             Case{525, "8 min 45"},
             Case{720, "12 min"},
             Case{4530, "75 min 30"},
             Case{24 * 3600, "1440 min"},
         })
        EXPECT_EQ(GapDurationText(seconds), duration) << seconds << " s";
    // A row with no earlier start shows an empty cell even when flagged, and a flagged gap gets a
    // trailing " !".
    EXPECT_EQ(GapCellText(NoGap, false), "");
    EXPECT_EQ(GapCellText(NoGap, true), "");
    EXPECT_EQ(GapCellText(420, false), "7 min");
    EXPECT_EQ(GapCellText(525, true), "8 min 45 !");
}

TEST(StartListTexts, BreakRowsSayWhenStartsResumeAndStewardsReadTheMinimums) {
    EXPECT_EQ(BreakRowText(20, "10:30"), "Pause 20 min – reprise 10:30");
    // The worked order, a break of 15 min after line 3: from 08:05:15 to the 4th start.
    auto c = WorkedOrder();
    TStartListSettings s = Every(105);
    s.Breaks = {{3, 15}};
    const TStartList list = BuildStartList(*c, s);
    EXPECT_EQ(BreakStart(list, list.Rows[2]), At8 + 3 * 105);
    EXPECT_EQ(BreakEnd(list, list.Rows[2]), list.Rows[3].Time);

    struct Case {
        int32_t rider, horse;
        const char* text;
    };
    TStartList thresholds;
    for (const auto& [rider, horse, text] : {
             // A zero minimum reads as "aucun".
             Case{15, 45, "Écart minimal : cavaliers 15 min, chevaux 45 min"},
             Case{0, 30, "Écart minimal : cavaliers aucun, chevaux 30 min"},
             Case{10, 0, "Écart minimal : cavaliers 10 min, chevaux aucun"},
         }) {
        thresholds.Settings.RiderGapMinutes = rider;
        thresholds.Settings.HorseGapMinutes = horse;
        EXPECT_EQ(GapThresholdsText(thresholds), text);
    }
    // A minimum in starts is stated in starts, whatever minutes stand beside it.
    thresholds.Settings.RiderGapUnit = TGapUnit::Starts;
    thresholds.Settings.RiderGapStarts = 10;
    EXPECT_EQ(GapThresholdsText(thresholds), "Écart minimal : cavaliers 10 départs, chevaux aucun");
    thresholds.Settings.HorseGapUnit = TGapUnit::Starts;
    thresholds.Settings.HorseGapStarts = 1;
    EXPECT_EQ(GapThresholdsText(thresholds),
              "Écart minimal : cavaliers 10 départs, chevaux 1 départ");
}

TEST(StartListTexts, ShowDateReading) {
    struct Case {
        const char* text;
        int32_t y, m, d; // 0: refused
    };
    // Only strict YYYY-MM-DD with real calendar days is accepted. Leap years follow the Gregorian
    // rule, so 2000-02-29 passes and 1900-02-29 does not, and year 0000 is refused.
    for (const auto& [text, y, m, d] : {
             Case{"2025-04-12", 2025, 4, 12},
             Case{"2024-02-29", 2024, 2, 29},
             Case{"2000-02-29", 2000, 2, 29},
             Case{"0001-01-01", 1, 1, 1},
             Case{"9999-12-31", 9999, 12, 31},
             Case{"2025-02-29", 0, 0, 0},
             Case{"1900-02-29", 0, 0, 0},
             Case{"2025-04-31", 0, 0, 0},
             Case{"2025-13-01", 0, 0, 0},
             Case{"2025-00-10", 0, 0, 0},
             Case{"2025-04-00", 0, 0, 0},
             Case{"0000-01-01", 0, 0, 0},
             Case{"2025-4-12", 0, 0, 0},
             Case{"25-04-12", 0, 0, 0},
             Case{"2025/04/12", 0, 0, 0},
             Case{"2025-04-12 ", 0, 0, 0},
             Case{"12-04-2025", 0, 0, 0},
             Case{"", 0, 0, 0},
         }) {
        // The -7 sentinels show that a refused date leaves all three outputs untouched.
        int32_t year = -7;
        int32_t month = -7;
        int32_t day = -7;
        EXPECT_EQ(ParseShowDate(text, year, month, day), y != 0) << '"' << text << '"';
        EXPECT_EQ(year, y != 0 ? y : -7) << '"' << text << '"';
        EXPECT_EQ(month, y != 0 ? m : -7) << '"' << text << '"';
        EXPECT_EQ(day, y != 0 ? d : -7) << '"' << text << '"';
    }
}

TEST(StartListTexts, SummaryCountsInSingularAndPlural) {
    struct Case {
        int32_t riders;
        int32_t horses;
        const char* expected;
    };
    TStartList list;
    // One row makes the list non-empty, since an empty list yields an empty summary; the counts
    // are then set by hand without building anything.
    list.Rows.resize(1);
    list.LastStart = 10 * 3600 + 12 * 60;
    for (const auto& [riders, horses, expected] : {
             Case{0, 0, "Dernier départ 10:12 · Aucun écart sous le minimum"},
             Case{1, 0, "Dernier départ 10:12 · 1 cavalier sous l'écart minimal"},
             Case{2, 0, "Dernier départ 10:12 · 2 cavaliers sous l'écart minimal"},
             Case{0, 1, "Dernier départ 10:12 · 1 cheval sous l'écart minimal"},
             Case{1, 4,
                  "Dernier départ 10:12 · 1 cavalier sous l'écart minimal · 4 chevaux sous "
                  "l'écart minimal"},
         }) {
        list.RidersBelow = riders;
        list.HorsesBelow = horses;
        EXPECT_EQ(StartSummaryText(list), expected);
    }
}

TEST(StartListTexts, ClockTimeReading) {
    struct Case {
        const char* text;
        int32_t seconds; // -1: refused
    };
    for (const auto& [text, seconds] : {
             // Hours take one or two digits from 0 to 23, minutes and the optional seconds take
             // exactly two digits below 60, and spaces, signs and other separators are refused. A
             // refusal keeps the -7 in out.
             Case{"08:00", At8},
             Case{"8:00", At8},
             Case{"00:00", 0},
             Case{"23:59:59", 86399},
             Case{"13:07:30", 13 * 3600 + 7 * 60 + 30},
             Case{"24:00", -1},
             Case{"08:60", -1},
             Case{"08:00:60", -1},
             Case{"8", -1},
             Case{"08:0", -1},
             Case{"008:00", -1},
             Case{"08:000", -1},
             Case{"08:00:", -1},
             Case{"08:00:5", -1},
             Case{"08:00:00:00", -1},
             Case{" 08:00", -1},
             Case{"08:00 ", -1},
             Case{"-8:00", -1},
             Case{"+8:00", -1},
             Case{"08h00", -1},
             Case{"", -1},
             Case{":", -1},
         }) {
        int32_t out = -7;
        EXPECT_EQ(ParseClockTime(text, out), seconds >= 0) << '"' << text << '"';
        EXPECT_EQ(out, seconds >= 0 ? seconds : -7) << '"' << text << '"';
    }
}

TEST(StartListTexts, IntervalReading) {
    struct Case {
        const char* text;
        int32_t seconds; // -1: refused
    };
    for (const auto& [text, seconds] : {
             // An interval is minutes and two-digit seconds, with minutes taking one or two
             // digits, and it must lie between 0:10 and 30:00 inclusive.
             Case{"1:45", 105},
             Case{"01:45", 105},
             Case{"0:10", 10},
             Case{"30:00", 1800},
             Case{"0:09", -1},
             Case{"30:01", -1},
             Case{"1:60", -1},
             Case{"1:5", -1},
             Case{"105", -1},
             Case{"100:00", -1},
             Case{"1:45:00", -1},
             Case{"1,45", -1},
             Case{":45", -1},
             Case{"", -1},
         }) {
        int32_t out = -7;
        EXPECT_EQ(ParseStartInterval(text, out), seconds >= 0) << '"' << text << '"';
        EXPECT_EQ(out, seconds >= 0 ? seconds : -7) << '"' << text << '"';
    }
    // IntervalText writes minutes without padding, so 10 s reads 0:10.
    EXPECT_EQ(IntervalText(105), "1:45");
    EXPECT_EQ(IntervalText(1800), "30:00");
    EXPECT_EQ(IntervalText(10), "0:10");
}

TEST(StartListTexts, BreakAndThresholdReading) {
    struct Case {
        const char* text;
        bool ok;
        TStartBreak brk;
    };
    for (const auto& [text, ok, brk] : {
             // A break reads line:minutes, with the line from 1 to 255 and the minutes from 1 to
             // 1440. Leading zeros are accepted, as in 003:05, and any other separator or extra
             // field is refused.
             Case{"3:15", true, {3, 15}},
             Case{"255:1440", true, {255, 1440}},
             Case{"1:1", true, {1, 1}},
             Case{"003:05", true, {3, 5}},
             Case{"0:15", false, {}},
             Case{"256:15", false, {}},
             Case{"3:0", false, {}},
             Case{"3:1441", false, {}},
             Case{"3", false, {}},
             Case{"3:", false, {}},
             Case{":15", false, {}},
             Case{"3:15:00", false, {}},
             Case{"3;15", false, {}},
             Case{"-3:15", false, {}},
             Case{"1000:15", false, {}},
         }) {
        // The -7 pair shows that a refused break leaves both fields untouched.
        TStartBreak out{-7, -7};
        EXPECT_EQ(ParseStartBreak(text, out), ok) << '"' << text << '"';
        const TStartBreak want = ok ? brk : TStartBreak{-7, -7};
        EXPECT_EQ(out.AfterLine, want.AfterLine) << '"' << text << '"';
        EXPECT_EQ(out.Minutes, want.Minutes) << '"' << text << '"';
    }
    EXPECT_EQ(StartBreakText({3, 15}), "3:15");

    int32_t m = -7;
    EXPECT_TRUE(ParseGapMinutes("10", m));
    EXPECT_EQ(m, 10);
    EXPECT_TRUE(ParseGapMinutes("0", m));
    EXPECT_EQ(m, 0);
    EXPECT_TRUE(ParseGapMinutes("1440", m));
    EXPECT_EQ(m, 1440);
    // Gap minimums accept only plain digits from 0 to 1440, and a refusal leaves m at -7.
    for (const char* bad : {"", "1441", "-1", "10 ", "1.5", "10min", "99999"}) {
        m = -7;
        EXPECT_FALSE(ParseGapMinutes(bad, m)) << '"' << bad << '"';
        EXPECT_EQ(m, -7);
    }
}
