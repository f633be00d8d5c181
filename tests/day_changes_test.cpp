#include "engine/day/day_changes.h"
#include "engine/day/day_optimise.h"
#include "engine/schedule/day_schedule.h"
#include "tests/support/show_days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

namespace {

constexpr int32_t Hm(int32_t h, int32_t m) {
    return h * 3600 + m * 60;
}

// Piste 1 runs A then B, Piste 2 runs C; rider 2 also rides C a minute after A, a short gap.
TShowDay ChangesDay() {
    return HandDay({{"A",
                     "Piste 1",
                     Hm(9, 0),
                     60,
                     {{1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105}, {6, 106}}},
                    {"B", "Piste 1", Hm(10, 0), 600, {{7, 107}, {1, 108}, {8, 109}}},
                    {"C", "Piste 2", Hm(9, 0), 120, {{9, 110}, {2, 111}}},
                    {"D", "Piste 2", Hm(10, 45), 60, {{11, 112}}}});
}

std::vector<int32_t> ClassTimes(const TShowDay& day, int32_t k) {
    return ClassStartTimes(day.Classes[static_cast<std::size_t>(k)]);
}

std::vector<std::vector<TEntry>> SortedEntries(const TShowDay& day) {
    std::vector<std::vector<TEntry>> all;
    for (const TDayClass& cls : day.Classes) {
        auto e = cls.Entries;
        std::sort(e.begin(), e.end(), [](const TEntry& a, const TEntry& b) {
            return std::tie(a.Rider, a.Horse) < std::tie(b.Rider, b.Horse);
        });
        all.push_back(e);
    }
    return all;
}

} // namespace

// A start withdrawn after posting keeps its slot: every time holds and its short gap is gone;
// closed up, the later starts of its class move up by one time per start.
TEST(DayChanges, WithdrawalKeepsItsSlotOrClosesUp) {
    for (const TWithdrawMode mode : {TWithdrawMode::KeepSlot, TWithdrawMode::CloseUp}) {
        TShowDay day = ChangesDay();
        PublishDay(day, Hm(8, 30));
        EXPECT_EQ(DefaultWithdrawMode(day), TWithdrawMode::KeepSlot);
        const TDaySchedule before = ScheduleDay(day);
        ASSERT_EQ(before.Short, 1); // rider 2: A at 09:01, C at 09:02
        const std::vector<int32_t> times = ClassTimes(day, 0);

        ASSERT_TRUE(WithdrawStart(day, 0, FindStart(day.Classes[0], 2, 102), mode));
        const TDaySchedule after = ScheduleDay(day);
        EXPECT_EQ(after.Short, 0);
        EXPECT_EQ(StartsOf(after, TRole::Rider, 2).size(), 1U);
        if (mode == TWithdrawMode::KeepSlot) {
            EXPECT_EQ(ClassTimes(day, 0), times);
            EXPECT_TRUE(day.Classes[0].Entries[1].Withdrawn);
            EXPECT_TRUE(after.At(0, 1).Withdrawn);
            EXPECT_FALSE(WithdrawStart(day, 0, 1, mode)) << "withdrawn already";
        } else {
            ASSERT_EQ(day.Classes[0].Entries.size(), 5U);
            EXPECT_EQ(day.Classes[0].Entries[1].Rider, 3);
            EXPECT_EQ(after.At(0, 1).Time, times[1]);
        }
    }
    TShowDay unposted = ChangesDay();
    EXPECT_EQ(DefaultWithdrawMode(unposted), TWithdrawMode::CloseUp);
}

// A late entry: a freed slot first, the end of the class next, else the fewest starts moved;
// when every place adds a short gap, the least bad, naming the gap.
TEST(DayChanges, LateEntryTakesThePlaceThatMovesFewestWithoutAGap) {
    struct TCase {
        const char* Name;
        bool FreeASlot; // withdraw rider 4 of A first, keeping the slot
        int32_t Class;
        TEntry Entry;
        int32_t Position;
        bool Freed;
        int32_t Moved;
        int32_t AddedShort;
    };
    const TCase cases[] = {
        {"freed slot", true, 0, {20, 120}, 3, true, 0, 0},
        {"end of the class", false, 0, {20, 120}, 6, false, 0, 0},
        // Rider 11 rides D at 10:45: the end of B (10:30) is too close, 10:20 is not.
        {"fewest moved", false, 1, {11, 130}, 2, false, 1, 0},
        // Rider 11 again in D, where he rides alone: every place is a minute from his own
        // start; the end moves nobody.
        {"least bad", false, 3, {11, 131}, 1, false, 0, 1},
    };
    for (const TCase& c : cases) {
        TShowDay day = ChangesDay();
        PublishDay(day, Hm(8, 30));
        if (c.FreeASlot) {
            ASSERT_TRUE(WithdrawStart(day, 0, 3, TWithdrawMode::KeepSlot));
        }
        const TShowDay before = day;
        const TLatePlace place = AddLateEntry(day, c.Class, c.Entry, "Nouveau", "Poney");
        EXPECT_EQ(place.Position, c.Position) << c.Name;
        EXPECT_EQ(place.FreedSlot, c.Freed) << c.Name;
        EXPECT_EQ(place.Moved, c.Moved) << c.Name;
        EXPECT_EQ(place.AddedShort, c.AddedShort) << c.Name;
        EXPECT_EQ(place.Gaps.empty(), c.AddedShort == 0) << c.Name;
        const TEntry& at = day.Classes[static_cast<std::size_t>(c.Class)]
                               .Entries[static_cast<std::size_t>(c.Position)];
        EXPECT_EQ(std::pair(at.Rider, at.Horse), std::pair(c.Entry.Rider, c.Entry.Horse));
        EXPECT_EQ(ScheduleDay(day).Short, ScheduleDay(before).Short + c.AddedShort) << c.Name;
        // The starts moved are the ones said.
        const TDayChanges changes = DayChanges(day);
        EXPECT_EQ(changes.Moved, c.Moved) << c.Name;
    }
    // A bib the registry does not know gets the name given; a known one keeps its own.
    TShowDay day = ChangesDay();
    AddLateEntry(day, 0, {20, 101}, "Zoé Martin", "autre nom");
    EXPECT_EQ(day.Registry.NameOf(TRole::Rider, 20), "Zoé Martin");
    EXPECT_EQ(day.Registry.NameOf(TRole::Horse, 101), "Cheval 101");
}

// A delay moves every start of its arena at or after its time by its minutes, and nothing else,
// whatever the classes' breaks: a class running then gets a break, a later class starts later.
TEST(DayChanges, DelayMovesEveryLaterStartOfItsArenaAndNothingElse) {
    const TShowDay day = RealisticDay(11, {6, 160, 2, 20, 45});
    std::mt19937 rng(3);
    for (int32_t run = 0; run < 40; ++run) {
        TShowDay delayed = day;
        const std::string arena = day.Arenas[rng() % day.Arenas.size()];
        const int32_t from = Hm(8, 0) + static_cast<int32_t>(rng() % (8 * 3600));
        const int32_t minutes = 1 + static_cast<int32_t>(rng() % 40);
        const TDelayResult r = DelayArena(delayed, arena, minutes, from);
        ASSERT_TRUE(r.Ok) << r.Error;
        const TDaySchedule a = ScheduleDay(day);
        const TDaySchedule b = ScheduleDay(delayed);
        int32_t moved = 0;
        for (std::size_t i = 0; i < a.Starts.size(); ++i) {
            const bool later =
                day.Classes[static_cast<std::size_t>(a.Starts[i].Class)].Arena == arena &&
                a.Starts[i].Time >= from;
            ASSERT_EQ(b.Starts[i].Time, a.Starts[i].Time + (later ? minutes * 60 : 0)) << run;
            moved += later ? 1 : 0;
        }
        EXPECT_EQ(r.Moved, moved);
    }
    // Refused, the day untouched.
    for (const auto& [arena, minutes, from] :
         {std::tuple("Piste 9", 10, Hm(9, 0)), std::tuple("Piste 1", 0, Hm(9, 0)),
          std::tuple("Piste 1", 1441, Hm(9, 0)), std::tuple("Piste 1", 1440, Hm(7, 0))}) {
        TShowDay same = day;
        const TDelayResult r = DelayArena(same, arena, minutes, from);
        EXPECT_FALSE(r.Ok) << arena << minutes;
        EXPECT_FALSE(r.Error.empty());
        EXPECT_EQ(same, day);
    }
}

// What changed since the posting, exactly: withdrawn (slot kept or closed up), added, moved by
// a delay or by closing up; and back to the posting, nothing has.
TEST(DayChanges, ListsExactlyWhatChangedAndGoesBackToThePosting) {
    TShowDay day = ChangesDay();
    EXPECT_EQ(PostedVersionText(day), "");
    EXPECT_EQ(PublishDay(day, Hm(8, 30)), 1);
    const TShowDay posted = day;
    EXPECT_EQ(PostedVersionText(day), "Version 1 – 08:30");
    EXPECT_TRUE(DayChanges(day).List.empty());

    ASSERT_TRUE(WithdrawStart(day, 0, 1, TWithdrawMode::KeepSlot)); // 2/102 at 09:01
    ASSERT_TRUE(WithdrawStart(day, 2, 0, TWithdrawMode::CloseUp));  // 9/110 at 09:00
    EXPECT_EQ(AddLateEntry(day, 0, {20, 120}, "Zoé", "Tilleul").Position, 1);
    ASSERT_TRUE(DelayArena(day, "Piste 1", 15, Hm(10, 0)).Ok);

    using K = TChangeKind;
    const std::vector<TDayChange> expected = {
        {K::Withdrawn, "A", 2, 102, Hm(9, 1), -1, 2, 0},
        {K::Added, "A", 20, 120, -1, Hm(9, 1), 0, 2},
        {K::Moved, "B", 7, 107, Hm(10, 0), Hm(10, 15), 1, 1},
        {K::Moved, "B", 1, 108, Hm(10, 10), Hm(10, 25), 2, 2},
        {K::Moved, "B", 8, 109, Hm(10, 20), Hm(10, 35), 3, 3},
        {K::Withdrawn, "C", 9, 110, Hm(9, 0), -1, 1, 0},
        {K::Moved, "C", 2, 111, Hm(9, 2), Hm(9, 0), 2, 1},
    };
    const TDayChanges changes = DayChanges(day);
    EXPECT_EQ(changes.List, expected);
    EXPECT_EQ(std::tuple(changes.Moved, changes.Withdrawn, changes.Added), std::tuple(4, 2, 1));
    EXPECT_EQ(DayChangesSummary(changes),
              "Changements depuis la version 1 (08:30) : 4 déplacés, 2 forfaits, 1 engagé");
    EXPECT_EQ(DayChangeText(day, expected[3]),
              "B : Cavalier 1 (1) / Cheval 108 (cheval 108), 10:10 → 10:25");
    EXPECT_EQ(DayChangeText(day, expected[5]),
              "C : Cavalier 9 (9) / Cheval 110 (cheval 110), forfait (09:00)");
    EXPECT_EQ(PostedVersionText(day), "Version 1 – 08:30 (modifiée)");
    // The rider withdrawn by closing up rides nowhere now, but is named on the posted list.
    EXPECT_NE(day.Registry.Find(TRole::Rider, 9), nullptr);

    EXPECT_FALSE(RestorePosted(day, 2));
    ASSERT_TRUE(RestorePosted(day, 1));
    EXPECT_TRUE(DayChanges(day).List.empty());
    EXPECT_EQ(day, posted);
    EXPECT_EQ(PublishDay(day, Hm(11, 2)), 2);
    EXPECT_EQ(PostedVersionText(day), "Version 2 – 11:02");
}

// A delay brings a short gap; the replanning removes it with the fewest moves from the posted
// orders, never touching a start before now nor a withdrawn slot, and keeps the user's pins.
TEST(DayChanges, ReplanRemovesTheNewGapMovingFewestAndFreezesThePast) {
    // Rider 6 rides A at 09:05 and B at 09:32 (Piste 2): 27 minutes, enough for 20.
    TShowDay day =
        HandDay({{"A",
                  "Piste 1",
                  Hm(9, 0),
                  60,
                  {{1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105}, {6, 106}}},
                 {"B", "Piste 2", Hm(9, 30), 120, {{7, 107}, {6, 108}, {8, 109}, {10, 110}}}});
    day.Classes[1].Entries[0].Pinned = true;
    PublishDay(day, Hm(8, 0));
    ASSERT_TRUE(WithdrawStart(day, 0, 3, TWithdrawMode::KeepSlot));
    // From 09:03, Piste 1 is 10 minutes late: rider 6 at 09:15, 17 minutes before B.
    ASSERT_TRUE(DelayArena(day, "Piste 1", 10, Hm(9, 3)).Ok);
    ASSERT_EQ(ScheduleDay(day).Short, 1);
    const TShowDay delayed = day;

    TReplanOptions o;
    o.Now = Hm(9, 3);
    o.Seconds = 10;
    o.Threads = 2;
    const TReplanResult r = ReplanDay(day, o);
    EXPECT_EQ(r.ShortBefore, 1);
    EXPECT_EQ(r.ShortAfter, 0);
    EXPECT_EQ(ScheduleDay(day).Short, 0);
    EXPECT_EQ(r.Frozen, 3);
    // Rider 6 later in B, or earlier in A and later in B: two or four starts. (Two is the
    // fewest; the search may settle on four.)
    EXPECT_TRUE(r.Moved == 2 || r.Moved == 4) << r.Moved;
    EXPECT_EQ(SortedEntries(day), SortedEntries(delayed));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(day.Classes[0].Entries[static_cast<std::size_t>(i)],
                  delayed.Classes[0].Entries[static_cast<std::size_t>(i)])
            << "run or withdrawn: line " << i + 1;
    EXPECT_EQ(day.Classes[1].Entries[0], delayed.Classes[1].Entries[0]) << "pinned";
    EXPECT_TRUE(day.Classes[0].Entries[3].Withdrawn);
    // A's last two moved by the delay, and whatever the replanning moved in B.
    int32_t movedInB = 0;
    for (std::size_t i = 0; i < 4; ++i)
        movedInB += day.Classes[1].Entries[i] != delayed.Classes[1].Entries[i] ? 1 : 0;
    EXPECT_EQ(DayChanges(day).Moved, 2 + movedInB);
}

// On a realistic day, a replanning after a delay never moves a start before now, nor a
// withdrawn one, nor a pinned one, and leaves no more short gaps than it found.
TEST(DayChanges, ReplanKeepsWhatIsRunOnARealisticDay) {
    TShowDay day = RealisticDay(21, {6, 180, 2, 20, 45});
    TDayOptimiseOptions quick;
    quick.Seconds = 3;
    quick.Threads = 2;
    OptimiseDay(day, quick);
    PublishDay(day, Hm(7, 30));
    ASSERT_TRUE(WithdrawStart(day, 1, 4, TWithdrawMode::KeepSlot));
    ASSERT_TRUE(WithdrawStart(day, 3, 2, TWithdrawMode::KeepSlot));
    const int32_t now = ScheduleDay(day).At(2, 5).Time;
    ASSERT_TRUE(DelayArena(day, day.Classes[2].Arena, 12, now).Ok);
    const TShowDay before = day;
    const TDaySchedule s = ScheduleDay(day);

    TReplanOptions o;
    o.Now = now;
    o.Seconds = 3;
    o.Threads = 2;
    const TReplanResult r = ReplanDay(day, o);
    EXPECT_LE(r.ShortAfter, r.ShortBefore);
    EXPECT_EQ(SortedEntries(day), SortedEntries(before));
    for (std::size_t k = 0; k < day.Classes.size(); ++k)
        for (std::size_t i = 0; i < day.Classes[k].Entries.size(); ++i) {
            const TEntry& was = before.Classes[k].Entries[i];
            if (s.At(static_cast<int32_t>(k), static_cast<int32_t>(i)).Time < now ||
                was.Withdrawn || was.Pinned) {
                EXPECT_EQ(day.Classes[k].Entries[i], was) << k << " " << i;
            }
        }
    // The moves said are the entries away from the posted orders.
    const auto reference = PostedReference(before);
    int32_t off = 0;
    for (std::size_t k = 0; k < day.Classes.size(); ++k)
        for (std::size_t i = 0; i < day.Classes[k].Entries.size(); ++i)
            off += day.Classes[k].Entries[i].Rider != reference[k][i].Rider ||
                           day.Classes[k].Entries[i].Horse != reference[k][i].Horse
                       ? 1
                       : 0;
    EXPECT_EQ(r.Moved, off);
}
