#include "engine/day/day_draw.h"
#include "engine/day/day_goal.h"
#include "engine/day/day_optimise.h"
#include "engine/schedule/day_schedule.h"
#include "tests/support/show_days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The entries of each class, sorted: what an optimiser may not change.
std::vector<std::vector<TEntry>> EntriesOf(const TShowDay& day) {
    std::vector<std::vector<TEntry>> all;
    for (const TDayClass& cls : day.Classes) {
        auto e = cls.Entries;
        std::sort(e.begin(), e.end(), [](const TEntry& a, const TEntry& b) {
            return std::tie(a.Rider, a.Horse, a.Pinned) < std::tie(b.Rider, b.Horse, b.Pinned);
        });
        all.push_back(e);
    }
    return all;
}

TDayOptimiseOptions Quick(double seconds, bool keepDraw = false) {
    TDayOptimiseOptions o;
    o.Seconds = seconds;
    o.Threads = 2;
    o.KeepDraw = keepDraw;
    return o;
}

} // namespace

// The goal's price of every exchange, moves from the draw included, is what a recount of the
// whole day finds after it.
TEST(DayGoal, PricesEveryExchangeAsARecount) {
    TShowDay day = RealisticDay(5, {5, 120, 2, 18, 40});
    DrawDay(day, 77);
    const auto reference = ReferenceOrders(day);
    TDayGoal goal(day, reference);
    std::mt19937 rng(5);
    for (int32_t step = 0; step < 200; ++step) {
        const int32_t k = static_cast<int32_t>(rng() % day.Classes.size());
        const TDayGapTable& t = goal.Table();
        const int32_t n = t.End(k) - t.First(k);
        const int32_t a = t.First(k) + static_cast<int32_t>(rng() % n);
        const int32_t b = t.First(k) + static_cast<int32_t>(rng() % n);
        const TDayValue before = DayValueOf(day, reference);
        ASSERT_EQ(goal.Moved(), before.Moved);
        const TDayGoal::TDelta d = goal.SwapDelta(a, b);
        goal.Swap(a, b);
        goal.Table().WriteTo(day);
        const TDayValue after = DayValueOf(day, reference);
        ASSERT_EQ(d.Short, after.Short - before.Short) << step;
        ASSERT_EQ(d.Missing, after.MissingSeconds - before.MissingSeconds) << step;
        ASSERT_EQ(d.Moved, after.Moved - before.Moved) << step;
        ASSERT_EQ(goal.Moved(), MovedFromDraw(day)) << step;
    }
}

// A realistic day that can be met is met: no short gap left, every class keeps its entries,
// its pins and its times, and the outcome is proven.
TEST(DayOptimise, MeetsEveryGapOfADayThatCanBeMet) {
    TShowDay day = RealisticDay(4, {6, 180, 2, 12, 30});
    day.Classes[1].Entries[2].Pinned = true;
    const TEntry pinned = day.Classes[1].Entries[2];
    const auto entries = EntriesOf(day);
    const auto firstStarts = day.Classes[4].FirstStart;
    ASSERT_GT(ScheduleDay(day).Short, 0);

    const TDayOptimiseResult r = OptimiseDay(day, Quick(20));
    EXPECT_EQ(r.Best.Short, 0);
    EXPECT_TRUE(r.Proven);
    EXPECT_EQ(ScheduleDay(day).Short, 0);
    EXPECT_EQ(EntriesOf(day), entries);
    EXPECT_EQ(day.Classes[1].Entries[2], pinned);
    EXPECT_EQ(day.Classes[4].FirstStart, firstStarts);
    EXPECT_TRUE(r.Cause.empty());
    EXPECT_LE(r.Best, r.Start);
}

// Rider 12 rides four times within 70 minutes on two arenas with a minimum of 20: the short
// gaps left are proven unavoidable, the rider is named as the cause, and the smallest delay of
// one class that makes the day possible is proposed.
TEST(DayOptimise, ProvesWhatCannotBeMetAndNamesTheCauseAndTheFix) {
    TShowDay day = CrowdedRiderDay();
    const TDayOptimiseResult r = OptimiseDay(day, Quick(20));
    EXPECT_GT(r.Best.Short, 0);
    EXPECT_TRUE(r.Proven);
    EXPECT_EQ(r.LowerBound, r.Best.Short);
    ASSERT_EQ(r.Cause, (std::vector<TParticipantRef>{{TRole::Rider, 12}}));
    EXPECT_NE(r.CauseText.find("Cavalier 12 (12)"), std::string::npos) << r.CauseText;
    EXPECT_FALSE(r.FixText.empty());
    if (r.Fix) {
        const TShowDay delayed = DelayClass(day, r.Fix->Class, r.Fix->DelayMinutes);
        TShowDay copy = delayed;
        EXPECT_EQ(OptimiseDay(copy, Quick(20)).Best.Short, 0);
    }
}

// Spacing that keeps the draw moves fewer entries from it than spacing alone, and says how many
// moved.
TEST(DayOptimise, KeepingTheDrawMovesFewEntries) {
    TShowDay day = RealisticDay(4, {6, 180, 2, 12, 30});
    DrawDay(day, 2024);
    TShowDay free = day;
    const TDayOptimiseResult kept = OptimiseDay(day, Quick(20, true));
    const TDayOptimiseResult spaced = OptimiseDay(free, Quick(20));
    ASSERT_EQ(kept.Best.Short, spaced.Best.Short);
    EXPECT_EQ(kept.Moved, MovedFromDraw(day));
    EXPECT_LT(kept.Moved, spaced.Moved);
    EXPECT_GT(kept.Moved, 0);
}

// A run that ends on its goal gives the same orders for a seed and a number of threads.
TEST(DayOptimise, TheSameSeedGivesTheSameOrders) {
    const TShowDay day = RealisticDay(5, {6, 180, 2, 12, 30});
    TShowDay a = day;
    TShowDay b = day;
    TDayOptimiseOptions o = Quick(60);
    o.Seed = 9;
    const TDayOptimiseResult ra = OptimiseDay(a, o);
    const TDayOptimiseResult rb = OptimiseDay(b, o);
    ASSERT_TRUE(ra.Proven);
    EXPECT_EQ(ra.Best, rb.Best);
    EXPECT_EQ(a, b);
}

// A cancel before anything keeps the day as it was, or better; an empty day is no trouble.
TEST(DayOptimise, ACancelledRunAndAnEmptyDayLoseNothing) {
    TShowDay day = RealisticDay(4, {4, 120, 2, 25, 50});
    const auto entries = EntriesOf(day);
    std::atomic<bool> cancel{true};
    const TDayOptimiseResult r = OptimiseDay(day, Quick(10), {}, &cancel);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(EntriesOf(day), entries);
    EXPECT_LE(r.Best.Short, r.Start.Short);

    TShowDay empty;
    const TDayOptimiseResult e = OptimiseDay(empty, Quick(1));
    EXPECT_EQ(e.Best.Short, 0);
    EXPECT_TRUE(e.Proven);
}

// A withdrawn start keeps its slot through an optimisation and counts in no gap: what the
// optimiser reports is what the schedule of the day finds.
TEST(DayOptimise, AWithdrawnStartKeepsItsSlotAndCountsInNoGap) {
    TShowDay day = RealisticDay(4, {6, 180, 2, 12, 30});
    for (const int32_t line : {0, 5, 9})
        day.Classes[2].Entries[static_cast<std::size_t>(line)].Withdrawn = true;
    const std::vector<TEntry> before = day.Classes[2].Entries;
    const TDayOptimiseResult r = OptimiseDay(day, Quick(20));
    for (const int32_t line : {0, 5, 9})
        EXPECT_EQ(day.Classes[2].Entries[static_cast<std::size_t>(line)],
                  before[static_cast<std::size_t>(line)]);
    EXPECT_EQ(r.Best.Short, ScheduleDay(day).Short);
    EXPECT_EQ(r.Best.Short, 0);
}
