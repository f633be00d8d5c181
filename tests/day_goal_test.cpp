#include "engine/day/day_decision.h"
#include "engine/day/day_draw.h"
#include "engine/day/day_fix.h"
#include "engine/day/day_gaps.h"
#include "engine/day/day_texts.h"
#include "engine/schedule/day_schedule.h"
#include "tests/support/show_days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>

// Every exchange inside a class is priced as a recount of the whole day would find it, and the
// table applied agrees with the day's schedule, on days with riders across classes and arenas.
TEST(DayGaps, TheTablePricesEveryExchangeAsARecountOfTheDay) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        TShowDay day = RealisticDay(seed, {6, 160, seed % 2 == 0 ? 1 : 2, 15 + int32_t(seed), 40});
        if (seed == 3) day.Rules.ArenaChangeMinutes = 5;
        if (seed == 4) day.Rules.Horse = {TGapUnit::Starts, 0, 4};
        // Requests of every kind on riders of the day, on half of the days.
        const bool asked = seed % 2 == 1;
        if (asked) {
            const auto rider = [&](int32_t i) {
                return day.Registry.Riders[static_cast<std::size_t>(i) % day.Registry.Riders.size()]
                    .Num;
            };
            day.Requests = {{TRequestKind::NotBefore, rider(1), 0, 10 * 3600, 0, {}},
                            {TRequestKind::NotAfter, rider(2), 0, 9 * 3600 + 1800, 0, {}},
                            {TRequestKind::Apart, rider(3), rider(4), 0, 30, {}},
                            {TRequestKind::Together, rider(5), rider(3), 0, 20, {}}};
        }
        TDayGapTable table(day);
        std::mt19937 rng(seed);
        for (int32_t step = 0; step < 300; ++step) {
            const int32_t k = static_cast<int32_t>(rng() % day.Classes.size());
            const int32_t n = table.End(k) - table.First(k);
            const int32_t a = table.First(k) + static_cast<int32_t>(rng() % n);
            const int32_t b = table.First(k) + static_cast<int32_t>(rng() % n);
            const TDaySchedule before = ScheduleDay(day);
            ASSERT_EQ(table.Short(), before.Short);
            ASSERT_EQ(table.Missing(), before.MissingSeconds);
            const TDayGapTable::TDelta d = table.SwapDelta(a, b);
            // Every start a conflict names is seen in a short gap by the table.
            for (const TDayConflict& c : before.Conflicts) {
                if (c.Kind == TConflictKind::Limit) continue;
                for (const int32_t i : c.Starts)
                    ASSERT_TRUE(table.InShortGap(i)) << seed << " slot " << i;
            }
            table.Swap(a, b);
            table.WriteTo(day);
            const TDaySchedule after = ScheduleDay(day);
            ASSERT_EQ(d.Short, after.Short - before.Short) << seed << " step " << step;
            ASSERT_EQ(d.Missing, after.MissingSeconds - before.MissingSeconds) << seed;
            for (int32_t i = 0; i < table.Size() && !asked; ++i) {
                const TDayStart& s = after.Starts[i];
                ASSERT_EQ(
                    table.InShortGap(i),
                    s.RiderShort || s.HorseShort ||
                        [&] {
                            // Short with the next start instead.
                            for (const TDayConflict& c : after.Conflicts)
                                if (c.Kind != TConflictKind::Limit && c.Starts[0] == i) return true;
                            return false;
                        }())
                    << seed << " slot " << i;
            }
        }
    }
}

namespace {

// The fewest short gaps of any orders of a small day's classes that keep their pins.
int32_t FewestShortGaps(TShowDay day) {
    int32_t best = std::numeric_limits<int32_t>::max();
    std::vector<std::vector<int32_t>> perms;
    for (const TDayClass& cls : day.Classes) {
        std::vector<int32_t> free;
        for (int32_t i = 0; i < static_cast<int32_t>(cls.Entries.size()); ++i)
            if (!cls.Entries[i].Pinned) free.push_back(i);
        perms.push_back(free);
    }
    const TShowDay given = day;
    const std::function<void(std::size_t)> walk = [&](std::size_t k) {
        if (k == day.Classes.size()) {
            best = std::min(best, ScheduleDay(day).Short);
            return;
        }
        std::vector<int32_t> perm = perms[k];
        do {
            for (std::size_t j = 0; j < perm.size(); ++j)
                day.Classes[k].Entries[static_cast<std::size_t>(perms[k][j])] =
                    given.Classes[k].Entries[static_cast<std::size_t>(perm[j])];
            walk(k + 1);
        } while (std::next_permutation(perm.begin(), perm.end()));
    };
    walk(0);
    return best;
}

} // namespace

// On small days with riders across two arenas, the decision says No below the fewest short gaps
// any orders have and Yes at it, with orders that have no more; with an arena change of its own
// (where a closer start is not always the shorter gap), minimums in starts and requests too.
TEST(DayDecision, AgreesWithEveryOrderOfSmallDays) {
    std::mt19937 rng(5);
    for (int32_t round = 0; round < 16; ++round) {
        std::vector<THandClass> classes;
        for (int32_t k = 0; k < 3; ++k) {
            THandClass c{k == 0   ? "A"
                         : k == 1 ? "B"
                                  : "C",
                         k == 1 ? "Piste 2" : "Piste 1",
                         9 * 3600 + k * 240,
                         60 + 30 * k,
                         {}};
            for (int32_t i = 0; i < 4; ++i)
                c.Entries.push_back(
                    {1 + static_cast<int32_t>(rng() % 5), 100 + static_cast<int32_t>(rng() % 7)});
            classes.push_back(c);
        }
        TShowDay day = HandDay(classes, 3 + static_cast<int32_t>(rng() % 6),
                               2 + static_cast<int32_t>(rng() % 8));
        if (round % 3 == 1) day.Rules.ArenaChangeMinutes = static_cast<int32_t>(rng() % 9);
        if (round % 4 == 2) day.Rules.Horse = {TGapUnit::Starts, 0, 2};
        if (round % 5 == 3) day.Classes[0].Entries[1].Pinned = true;
        if (round % 2 == 1)
            day.Requests = {{TRequestKind::NotBefore, 1, 0, 9 * 3600 + 120, 0, {}},
                            {TRequestKind::Apart, 2, 3, 0, 4, {}},
                            {TRequestKind::Together, 4, 5, 0, 3, {}},
                            {TRequestKind::NotAfter, 5, 0, 9 * 3600 + 600, 0, {}}};
        const int32_t fewest = FewestShortGaps(day);
        TDayDecision decision(day, 12);
        if (fewest > 0) {
            EXPECT_EQ(decision.Decide(fewest - 1, 0), TDayDecision::TAnswer::No) << round;
        }
        ASSERT_EQ(decision.Decide(fewest, 0), TDayDecision::TAnswer::Yes) << round;
        TShowDay found = day;
        for (std::size_t k = 0; k < day.Classes.size(); ++k)
            found.Classes[k].Entries = decision.Orders()[k];
        EXPECT_LE(ScheduleDay(found).Short, fewest) << round;
        EXPECT_EQ(found.Classes[0].Entries[1].Pinned, day.Classes[0].Entries[1].Pinned);
    }
}

// Rider 12 rides four times within 70 minutes on two arenas with a minimum of 20: no order
// spaces it, whatever the others do, and it alone is named; a day that can be spaced names none.
TEST(DayDecision, TheParticipantsWhoCannotBeSpacedAreNamed) {
    TShowDay day = CrowdedRiderDay();
    const auto core = UnspaceableCore(day, 0);
    ASSERT_EQ(core.size(), 1u);
    EXPECT_EQ(core[0], (TParticipantRef{TRole::Rider, 12}));

    day.Rules.Rider.Minutes = 12;
    EXPECT_TRUE(UnspaceableCore(day, 0).empty());
}

// The rider who cannot be spaced, in the organiser's words, and the smallest delay of one class
// that lets every gap be met. Rider 12 rides once in each class: at best 15 minutes apart.
TEST(DayFix, TheCauseIsSaidAndTheSmallestDelayFound) {
    const TShowDay day =
        HandDay({{"Club 2", "Piste 1", 9 * 3600, 10 * 60, {{12, 101}, {1, 102}, {2, 103}}},
                 {"Amateur 3", "Piste 2", 9 * 3600 + 5 * 60, 10 * 60, {{3, 104}, {12, 105}}}},
                20, 0);
    const auto core = UnspaceableCore(day, 0);
    ASSERT_EQ(core, (std::vector<TParticipantRef>{{TRole::Rider, 12}}));
    EXPECT_EQ(DayCauseText(day, core),
              "Cavalier 12 (12) : Club 2 (Piste 1, 09:00–09:20) et Amateur 3 (Piste 2, 09:05–09:15)"
              " — 2 départs en 20 min, un écart de 20 min impossible");
    // Either class 5 minutes later would do; the first of the day is proposed.
    const auto fix = FindDayFix(day, core, 0);
    ASSERT_TRUE(fix.has_value());
    EXPECT_EQ(fix->Class, 0);
    EXPECT_EQ(fix->DelayMinutes, 5);
    EXPECT_EQ(DayFixText(day, fix), "Retarder Club 2 de 5 min rend la journée possible");
    TDayDecision delayed(DelayClass(day, fix->Class, fix->DelayMinutes), 0);
    EXPECT_EQ(delayed.Decide(0, 0), TDayDecision::TAnswer::Yes);
    // Nothing within an hour helps a minimum of 90 minutes.
    TShowDay far = day;
    far.Rules.Rider.Minutes = 90;
    EXPECT_FALSE(FindDayFix(far, core, 0).has_value());
    EXPECT_EQ(DayFixText(far, std::nullopt),
              "Aucun retard d'une épreuve jusqu'à 60 min ne rend la journée possible");
}

// A class delayed pushes the next class of its arena by what is left of the delay after the
// time between them; the other arena does not move.
TEST(DayFix, ADelayedClassPushesTheNextOnesOfItsArena) {
    const TShowDay day = HandDay({{"A", "Piste 1", 9 * 3600, 60, {{1, 1}, {2, 2}}},
                                  {"B", "Piste 1", 9 * 3600 + 7 * 60, 60, {{3, 3}}},
                                  {"C", "Piste 2", 9 * 3600 + 60, 60, {{4, 4}}},
                                  {"D", "Piste 1", 9 * 3600 + 20 * 60, 60, {{5, 5}}}});
    const TShowDay later = DelayClass(day, 0, 10);
    EXPECT_EQ(later.Classes[0].FirstStart, 9 * 3600 + 10 * 60);
    EXPECT_EQ(later.Classes[1].FirstStart, 9 * 3600 + 12 * 60); // 5 minutes of slack
    EXPECT_EQ(later.Classes[2].FirstStart, day.Classes[2].FirstStart);
    EXPECT_EQ(later.Classes[3].FirstStart, day.Classes[3].FirstStart); // 12 minutes of slack
}

// The sum of what each participant has alone is never above the fewest short gaps of the day,
// and sees a rider that cannot be spaced.
TEST(DayDecision, TheBoundOfEachAloneIsNeverAboveTheFewest) {
    std::mt19937 rng(11);
    for (int32_t round = 0; round < 8; ++round) {
        std::vector<THandClass> classes;
        for (int32_t k = 0; k < 3; ++k) {
            THandClass c{k == 0   ? "A"
                         : k == 1 ? "B"
                                  : "C",
                         k == 1 ? "Piste 2" : "Piste 1",
                         9 * 3600 + k * 180,
                         60,
                         {}};
            for (int32_t i = 0; i < 4; ++i)
                c.Entries.push_back(
                    {1 + static_cast<int32_t>(rng() % 4), 100 + static_cast<int32_t>(rng() % 6)});
            classes.push_back(c);
        }
        const TShowDay day = HandDay(classes, 4, 5);
        EXPECT_LE(DayAloneBound(day, 0), FewestShortGaps(day)) << round;
    }
    const TShowDay tight =
        HandDay({{"Club 2", "Piste 1", 9 * 3600, 10 * 60, {{12, 101}, {1, 102}, {2, 103}}},
                 {"Amateur 3", "Piste 2", 9 * 3600 + 5 * 60, 10 * 60, {{3, 104}, {12, 105}}}},
                20, 0);
    EXPECT_EQ(DayAloneBound(tight, 0), 1);
}

// The same seed gives the same draw, pins stay, and the draw is kept as each class's reference;
// moving two entries of a drawn class moves two from the draw.
TEST(DayDraw, TheSameSeedGivesTheSameDrawAndPinsStay) {
    TShowDay day = RealisticDay(2, {4, 80, 2, 20, 45});
    day.Classes[1].Entries[3].Pinned = true;
    const TEntry pinned = day.Classes[1].Entries[3];
    TShowDay a = day;
    TShowDay b = day;
    DrawDay(a, 1234);
    DrawDay(b, 1234);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.DrawSeed, 1234u);
    EXPECT_EQ(a.Classes[1].Entries[3], pinned);
    EXPECT_EQ(MovedFromDraw(a), 0);
    TShowDay c = day;
    DrawDay(c, 1235);
    EXPECT_NE(a.Classes, c.Classes);
    for (std::size_t k = 0; k < day.Classes.size(); ++k) {
        auto x = day.Classes[k].Entries;
        auto y = a.Classes[k].Entries;
        const auto less = [](const TEntry& p, const TEntry& q) {
            return std::pair(p.Rider, p.Horse) < std::pair(q.Rider, q.Horse);
        };
        std::sort(x.begin(), x.end(), less);
        std::sort(y.begin(), y.end(), less);
        EXPECT_EQ(x, y) << "class " << k << " keeps its entries";
    }
    std::swap(a.Classes[0].Entries[0], a.Classes[0].Entries[5]);
    EXPECT_EQ(MovedFromDraw(a), 2);
}
