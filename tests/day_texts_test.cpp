// The day's texts: each conflict and the summary as the organiser reads them.
#include "engine/schedule/day_texts.h"
#include "tests/support/show_days.h"

#include <gtest/gtest.h>

namespace {

// Turns a clock time into seconds since midnight: At(10, 56) is (10 * 60 + 56) * 60 = 39360.
constexpr int32_t At(int32_t h, int32_t m, int32_t s = 0) {
    return (h * 60 + m) * 60 + s;
}

// Schedules the day once and words each conflict in the schedule's own order, so the expected list
// below checks both the wording and that order.
std::vector<std::string> ConflictTexts(const TShowDay& day) {
    const TDaySchedule s = ScheduleDay(day);
    std::vector<std::string> texts;
    for (const TDayConflict& c : s.Conflicts)
        texts.push_back(DayConflictText(day, s, c));
    return texts;
}

} // namespace

TEST(DayTexts, EachConflictOnOneLine) {
    // Léa Martin (12) ends Club 2 at 10:58 on Piste 1 and opens Amateur 3 at 11:00 on Piste 2;
    // rider 2 starts twice at 10:57; horse 1 comes back after 5 min 30; horse 9 has no name.
    TShowDay day = HandDay({{"Club 2", "Piste 1", At(10, 56), 60, {{1, 1}, {2, 2}, {12, 3}}},
                            {"Amateur 3", "Piste 2", At(11, 0), 90, {{12, 4}, {5, 1}}},
                            {"Poney 1", "Piste 2", At(10, 57), 60, {{2, 9}, {7, 9}}}},
                           20, 0);
    // Only rider 12 is renamed; the other riders keep the registry names that the expected texts
    // show, such as "Cavalier 2 (2)".
    for (TPerson& p : day.Registry.Riders)
        if (p.Num == 12) p.Name = "Léa Martin";
    // With its name cleared, the last horse is shown only as "cheval 9", with no name in front.
    day.Registry.Horses.back().Name.clear();
    // Set after HandDay, this 45-minute horse minimum leaves horse 9's 1-minute gap 44 minutes
    // short and horse 1's 5 min 30 gap 39 min 30 short.
    day.Rules.Horse.Minutes = 45;
    // Riders 2 and 12 each start twice, so a limit of one start adds the two over-limit lines at
    // the end.
    day.Rules.MaxRiderStarts = 1;
    EXPECT_EQ(ConflictTexts(day),
              (std::vector<std::string>{
                  "Cavalier 2 (2) : Club 2 (Piste 1, 10:57) et Poney 1 (Piste 2, 10:57) — en "
                  "même temps, 20 min de moins que le minimum",
                  "cheval 9 : Poney 1 (Piste 2, 10:57) puis Poney 1 (Piste 2, 10:58) — 1 min "
                  "d'écart, 44 min de moins que le minimum",
                  "Léa Martin (12) : Club 2 (Piste 1, 10:58) puis Amateur 3 (Piste 2, 11:00) — 2 "
                  "min d'écart, 18 min de moins que le minimum",
                  "Cheval 1 (cheval 1) : Club 2 (Piste 1, 10:56) puis Amateur 3 (Piste 2, "
                  "11:01:30) — 5 min 30 d'écart, 39 min 30 de moins que le minimum",
                  "Cavalier 2 (2) : 2 départs pour 1 au plus — Club 2 (Piste 1, 10:57), Poney 1 "
                  "(Piste 2, 10:57)",
                  "Léa Martin (12) : 2 départs pour 1 au plus — Club 2 (Piste 1, 10:58), "
                  "Amateur 3 (Piste 2, 11:00)"}));
    // The missing time adds up the four short gaps: 20 + 44 + 18 + 39.5 = 121.5 minutes, shown as
    // "121 min 30". The 7 starts are 3 + 2 + 2.
    EXPECT_EQ(DaySummaryText(day, ScheduleDay(day)),
              "3 épreuves sur 2 pistes, 7 départs de 10:56 à 11:01:30 · 4 écarts courts, "
              "121 min 30 manquantes · 2 limites de départs dépassées");
}

TEST(DayTexts, TheSummaryCountsInTheSingularAndThePlural) {
    struct TCase {
        std::vector<THandClass> Classes;
        int32_t RiderGap;
        const char* Expected;
    };
    // The cases grow one step at a time: no class, a class with no entries, one start, and rider 1
    // twice, 1 minute apart under a 2-minute minimum, which is 1 minute missing.
    const std::vector<TCase> cases = {
        {{}, 20, "Aucune épreuve"},
        {{{"Club 2", "Piste 1", At(8, 0), 60, {}}}, 20, "1 épreuve sur 1 piste, aucun départ"},
        {{{"Club 2", "Piste 1", At(8, 0), 60, {{1, 1}}}},
         20,
         "1 épreuve sur 1 piste, 1 départ à 08:00 · Aucun écart sous le minimum"},
        {{{"Club 2", "Piste 1", At(8, 0), 60, {{1, 1}, {1, 2}}}},
         2,
         "1 épreuve sur 1 piste, 2 départs de 08:00 à 08:01 · 1 écart court, 1 min manquante"},
    };
    for (const TCase& c : cases) {
        const TShowDay day = HandDay(c.Classes, c.RiderGap, 0);
        EXPECT_EQ(DaySummaryText(day, ScheduleDay(day)), c.Expected);
    }
}
