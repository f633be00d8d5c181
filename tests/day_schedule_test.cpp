#include "engine/model/generator.h"
#include "engine/model/show_day.h"
#include "engine/schedule/class_settings.h"
#include "engine/schedule/day_schedule.h"
#include "engine/schedule/startlist.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/show_days.h"

#include <gtest/gtest.h>

#include <random>

namespace {
constexpr int32_t H9 = 9 * 3600;
} // namespace

// Within one class the day's rule is the start list's: the same gaps, the same flags, on random
// orders with minimums in minutes and in starts, and breaks.
TEST(DaySchedule, AOneClassDayFlagsWhatTheStartListFlags) {
    std::mt19937 rng(7);
    for (int32_t round = 0; round < 200; ++round) {
        TCompetition c;
        Generate(c, 5 + Draw(rng, 60), rng);
        TStartListSettings s;
        s.FirstStart = 8 * 3600 + Draw(rng, 3600);
        s.Interval = 30 + Draw(rng, 150);
        if (Draw(rng, 2) == 0) s.Breaks = {{1 + Draw(rng, c.NbPass - 1), 1 + Draw(rng, 30)}};
        s.RiderGapMinutes = Draw(rng, 40);
        s.HorseGapMinutes = Draw(rng, 60);
        if (Draw(rng, 3) == 0) s.RiderGapUnit = TGapUnit::Starts;
        if (Draw(rng, 3) == 0) s.HorseGapUnit = TGapUnit::Starts;
        s.RiderGapStarts = Draw(rng, 12);
        s.HorseGapStarts = Draw(rng, 12);

        const TStartList list = BuildStartList(c, s);
        const TDaySchedule day = ScheduleDay(OneClassDay(c, s, "Épreuve"));
        ASSERT_EQ(day.Starts.size(), list.Rows.size());
        int32_t flagged = 0;
        for (std::size_t i = 0; i < list.Rows.size(); ++i) {
            const TStartRow& row = list.Rows[i];
            const TDayStart& start = day.Starts[i];
            ASSERT_EQ(start.Time, row.Time) << round << " line " << row.Line;
            ASSERT_EQ(start.RiderGap, row.JkGap) << round << " line " << row.Line;
            ASSERT_EQ(start.HorseGap, row.CvGap) << round << " line " << row.Line;
            ASSERT_EQ(start.RiderShort, row.JkBelow) << round << " line " << row.Line;
            ASSERT_EQ(start.HorseShort, row.CvBelow) << round << " line " << row.Line;
            flagged += (row.JkBelow ? 1 : 0) + (row.CvBelow ? 1 : 0);
        }
        EXPECT_EQ(day.Short, flagged) << round;
    }
}

TEST(DaySchedule, TheRuleBetweenTwoStarts) {
    TDayRules rules;
    rules.Rider = {TGapUnit::Minutes, 20, 0};
    rules.Horse = {TGapUnit::Minutes, 45, 0};
    rules.ArenaChangeMinutes = 30;
    struct TCase {
        const char* What;
        TRole Role;
        TGapEnd A;
        TGapEnd B;
        bool Short;
        int32_t Missing;
    };
    const TCase cases[] = {
        {"rider, same arena, long enough",
         TRole::Rider,
         {H9, 0, 0, 0, 60},
         {H9 + 1200, 1, 0, 0, 60},
         false,
         0},
        {"rider, same arena, short",
         TRole::Rider,
         {H9, 0, 0, 0, 60},
         {H9 + 1199, 1, 0, 0, 60},
         true,
         1},
        {"rider, other arena: the change's minimum",
         TRole::Rider,
         {H9, 0, 0, 0, 60},
         {H9 + 1500, 1, 0, 1, 60},
         true,
         300},
        {"horse, other arena: the horses' minimum",
         TRole::Horse,
         {H9, 0, 0, 0, 60},
         {H9 + 1500, 1, 0, 1, 60},
         true,
         1200},
        {"same time, whatever the minimum",
         TRole::Horse,
         {H9, 0, 4, 0, 60},
         {H9, 1, 0, 1, 60},
         true,
         2700},
    };
    for (const TCase& c : cases) {
        const TGapVerdict v = DayGapVerdict(rules, c.Role, c.A, c.B);
        EXPECT_EQ(v.Short, c.Short) << c.What;
        EXPECT_EQ(v.MissingSeconds, c.Missing) << c.What;
    }

    // Nothing asked: only the same time is short. Without an arena change of their own, riders
    // keep their minimum between arenas.
    TDayRules none;
    none.Rider = {TGapUnit::Minutes, 0, 0};
    EXPECT_FALSE(
        DayGapVerdict(none, TRole::Rider, {H9, 0, 0, 0, 60}, {H9 + 60, 1, 0, 1, 60}).Short);
    EXPECT_TRUE(DayGapVerdict(none, TRole::Rider, {H9, 0, 0, 0, 60}, {H9, 1, 0, 1, 60}).Short);
    none.Rider.Minutes = 20;
    EXPECT_EQ(DayGapVerdict(none, TRole::Rider, {H9, 0, 0, 0, 60}, {H9 + 600, 1, 0, 1, 60})
                  .MissingSeconds,
              600);

    // A minimum in starts: passages between them within a class; across classes, as many times
    // per start of the later class as the minimum plus one.
    TDayRules starts;
    starts.Rider = {TGapUnit::Starts, 0, 3};
    EXPECT_EQ(DayGapVerdict(starts, TRole::Rider, {H9, 0, 2, 0, 90}, {H9 + 270, 0, 5, 0, 90})
                  .MissingSeconds,
              90);
    EXPECT_FALSE(
        DayGapVerdict(starts, TRole::Rider, {H9, 0, 2, 0, 90}, {H9 + 360, 0, 6, 0, 90}).Short);
    EXPECT_EQ(DayGapVerdict(starts, TRole::Rider, {H9, 0, 9, 0, 90}, {H9 + 200, 1, 0, 0, 60})
                  .MissingSeconds,
              40);
}

// Club 2 on Piste 1 ends with rider 12 at 10:58; Amateur 3 starts on Piste 2 at 11:00 with the
// same rider: a clash no single class's list shows.
TEST(DaySchedule, AClashAcrossClassesAndArenasIsFound) {
    TShowDay day = HandDay(
        {{"Club 2", "Piste 1", 10 * 3600 + 55 * 60, 60, {{1, 101}, {2, 102}, {3, 103}, {12, 112}}},
         {"Amateur 3", "Piste 2", 11 * 3600, 90, {{12, 113}, {4, 104}, {5, 105}}}},
        20, 45);
    const TDaySchedule s = ScheduleDay(day);
    ASSERT_EQ(s.Conflicts.size(), 1u);
    const TDayConflict& c = s.Conflicts[0];
    EXPECT_EQ(c.Kind, TConflictKind::Rider);
    EXPECT_EQ(c.Num, 12);
    ASSERT_EQ(c.Starts.size(), 2u);
    EXPECT_EQ(s.Starts[c.Starts[0]].Time, 10 * 3600 + 58 * 60);
    EXPECT_EQ(s.Starts[c.Starts[0]].Class, 0);
    EXPECT_EQ(s.Starts[c.Starts[1]].Time, 11 * 3600);
    EXPECT_EQ(s.Starts[c.Starts[1]].Arena, 1);
    EXPECT_EQ(c.MissingSeconds, 18 * 60);
    EXPECT_EQ(s.Short, 1);
    EXPECT_EQ(s.MissingSeconds, 18 * 60);
    EXPECT_EQ(s.At(1, 0).RiderGap, 120);
    EXPECT_TRUE(s.At(1, 0).RiderShort);

    // A change of arena of its own: 2 minutes are enough between the arenas.
    day.Rules.ArenaChangeMinutes = 2;
    EXPECT_TRUE(ScheduleDay(day).Conflicts.empty());
}

TEST(DaySchedule, ConflictsComeInTimeOrderThenTheLimits) {
    // Horse 101 twice in Club 1, rider 1 twice in Club 2; rider 1 rides three times in the day.
    TShowDay day = HandDay({{"Club 1", "Piste 1", H9, 60, {{1, 101}, {2, 102}, {3, 101}}},
                            {"Club 2", "Piste 1", H9 + 600, 60, {{1, 103}, {4, 104}, {1, 105}}}},
                           5, 30);
    day.Rules.MaxRiderStarts = 2;
    day.Rules.MaxHorseStarts = 2;
    const TDaySchedule s = ScheduleDay(day);
    ASSERT_EQ(s.Conflicts.size(), 3u);
    EXPECT_EQ(s.Conflicts[0].Kind, TConflictKind::Horse);
    EXPECT_EQ(s.Conflicts[0].Num, 101);
    EXPECT_EQ(s.Conflicts[0].MissingSeconds, 30 * 60 - 120);
    EXPECT_EQ(s.Conflicts[1].Kind, TConflictKind::Rider);
    EXPECT_EQ(s.Conflicts[1].MissingSeconds, 5 * 60 - 120);
    EXPECT_EQ(s.Conflicts[2].Kind, TConflictKind::Limit);
    EXPECT_EQ(s.Conflicts[2].Role, TRole::Rider);
    EXPECT_EQ(s.Conflicts[2].Num, 1);
    EXPECT_EQ(s.Conflicts[2].Starts.size(), 3u);
    EXPECT_EQ(s.Short, 2);
    EXPECT_EQ(s.LimitsExceeded, 1);

    const auto days = ParticipantDays(s, TRole::Rider);
    ASSERT_EQ(days.front().Num, 1);
    EXPECT_EQ(days.front().Starts, StartsOf(s, TRole::Rider, 1));
}

// The class as a running order and back: names from the registry, pins and depth kept, a new
// name renames the participant everywhere, and those no class uses leave the registry.
TEST(ShowDay, AClassIsARunningOrderAndBack) {
    TShowDay day = HandDay({{"Club 1", "Piste 1", H9, 60, {{3, 101}, {1, 102}, {3, 103}}},
                            {"Club 2", "Piste 1", H9 + 600, 60, {{1, 101}}}});
    day.Classes[0].Entries[1].Pinned = true;
    day.Classes[0].Deep = 6;
    TCompetition c;
    ASSERT_TRUE(ClassCompetition(day, 0, c));
    EXPECT_EQ(c.NbPass, 3);
    EXPECT_EQ(c.NbJk, 2);
    EXPECT_EQ(c.Jks[0].Num, 1);
    EXPECT_EQ(c.Jks[1].Name.View(), "Cavalier 3");
    EXPECT_EQ(c.Jks[1].Count, 2);
    EXPECT_TRUE(c.Passes[1].Pinned);
    EXPECT_EQ(c.Deep, 6);
    EXPECT_EQ(c.Cost, c.CalcAllCosts());

    std::swap(c.Passes[0], c.Passes[2]);
    c.Jks[0].Name.Assign("Léa Martin");
    c.Passes[1].Cv = c.Passes[0].Cv; // horse 102 no longer runs anywhere
    StoreClassOrder(day, 0, c);
    EXPECT_EQ(day.Classes[0].Entries[0], (TEntry{3, 103, false}));
    EXPECT_EQ(day.Classes[0].Entries[1], (TEntry{1, 103, true}));
    EXPECT_EQ(day.Classes[0].Entries[2], (TEntry{3, 101, false}));
    EXPECT_EQ(day.Registry.NameOf(TRole::Rider, 1), "Léa Martin");
    EXPECT_EQ(day.Registry.Find(TRole::Horse, 101)->Name, "Cheval 101"); // still in Club 2
    EXPECT_EQ(day.Registry.Find(TRole::Horse, 102), nullptr);
    EXPECT_FALSE(ClassCompetition(day, 2, c));
}

TEST(ShowDay, RealisticDaysAreSeededAndShapedAsAsked) {
    const TDayShape shape{12, 600, 2, 20, 45};
    const TShowDay a = RealisticDay(3, shape);
    EXPECT_EQ(a, RealisticDay(3, shape));
    EXPECT_EQ(a.Classes.size(), 12u);
    EXPECT_NEAR(DayStartCount(a), 600, 150);
    for (const TDayClass& cls : a.Classes) {
        EXPECT_GE(FindArena(a, cls.Arena), 0);
        for (const TEntry& e : cls.Entries) {
            EXPECT_NE(a.Registry.Find(TRole::Rider, e.Rider), nullptr);
            EXPECT_NE(a.Registry.Find(TRole::Horse, e.Horse), nullptr);
        }
    }
    const TDaySchedule s = ScheduleDay(a);
    EXPECT_EQ(static_cast<int32_t>(s.Starts.size()), DayStartCount(a));
}

// Requests: rider 1 not before 09:05, rider 2 not after 09:01, riders 3 and 4 at least 3
// minutes apart, riders 5 and 6 within 1 minute of each other.
TEST(DaySchedule, UnmetRequestsCountAsShortGaps) {
    TShowDay day = HandDay(
        {{"A", "Piste 1", H9, 60, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 7}, {6, 6}}}}, 0, 0);
    day.Requests = {{TRequestKind::NotBefore, 1, 0, H9 + 300, 0, {}},
                    {TRequestKind::NotAfter, 2, 0, H9 + 60, 0, {}},
                    {TRequestKind::Apart, 3, 4, 0, 3, {}},
                    {TRequestKind::Together, 5, 6, 0, 1, {}}};
    const TDaySchedule s = ScheduleDay(day);
    // Rider 1 at 09:00 (5 min early), riders 3 and 4 one minute apart (2 missing), riders 5 at
    // 09:04 and 6 at 09:06 (each one minute too far from the other).
    EXPECT_EQ(s.Short, 4);
    EXPECT_EQ(s.UnmetRequests, 4);
    EXPECT_EQ(s.MissingSeconds, 300 + 120 + 60 + 60);
    ASSERT_EQ(s.Conflicts.size(), 4u);
    EXPECT_EQ(s.Conflicts[0].Kind, TConflictKind::Request);
    EXPECT_EQ(s.Conflicts[0].Request, 0);
    EXPECT_EQ(s.Conflicts[1].Request, 2);
    EXPECT_EQ(s.Conflicts[1].Starts, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(s.Conflicts[3].Num, 6);
}
