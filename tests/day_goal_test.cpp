#include "engine/day/day_gaps.h"
#include "engine/schedule/day_schedule.h"
#include "tests/support/show_days.h"

#include <gtest/gtest.h>

#include <random>

// Every exchange inside a class is priced as a recount of the whole day would find it, and the
// table applied agrees with the day's schedule, on days with riders across classes and arenas.
TEST(DayGaps, TheTablePricesEveryExchangeAsARecountOfTheDay) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        TShowDay day = RealisticDay(seed, {6, 160, seed % 2 == 0 ? 1 : 2, 15 + int32_t(seed), 40});
        if (seed == 3) day.Rules.ArenaChangeMinutes = 5;
        if (seed == 4) day.Rules.Horse = {TGapUnit::Starts, 0, 4};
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
            table.Swap(a, b);
            table.WriteTo(day);
            const TDaySchedule after = ScheduleDay(day);
            ASSERT_EQ(d.Short, after.Short - before.Short) << seed << " step " << step;
            ASSERT_EQ(d.Missing, after.MissingSeconds - before.MissingSeconds) << seed;
            for (int32_t i = 0; i < table.Size(); ++i) {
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
