/*
 * Tests the gap engine against independent recounts. TGapRules turns start-list settings (seconds
 * per start, rider and horse minimums in minutes or in starts, breaks) into times and missing
 * amounts. GapValueOf scores an order by its short gaps, missing seconds and neighbour cost, and
 * TGapTable keeps that score up to date under swaps. The lower bounds and the exact TGapDecision
 * are checked against brute-force enumeration on small classes. OptimizeGaps and SearchGaps are
 * checked to keep pins and passages, never worsen an order, claim only what a bound proves, and
 * repeat themselves for a given seed and thread count.
 */
#include "engine/gaps/gap_bound.h"
#include "engine/gaps/gap_goal.h"
#include "engine/gaps/gap_search.h"
#include "engine/gaps/gap_solver.h"
#include "engine/gaps/gap_texts.h"
#include "engine/neighbour/search_order.h"
#include "engine/schedule/startlist.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/gap_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// The flags of the start list, riders and horses together.
int32_t Flags(const TStartList& list) {
    // Each row adds one for a rider below its minimum and one for a horse below its own, so a row
    // short for both counts twice. GapValueOf's Short must equal this sum.
    int32_t flags = 0;
    for (const TStartRow& row : list.Rows)
        flags += (row.JkBelow ? 1 : 0) + (row.CvBelow ? 1 : 0);
    return flags;
}

TStartListSettings Settings(int32_t interval, int32_t riderMinutes, int32_t horseMinutes,
                            std::vector<TStartBreak> breaks = {}) {
    TStartListSettings s;
    s.Interval = interval;
    s.RiderGapMinutes = riderMinutes;
    s.HorseGapMinutes = horseMinutes;
    s.Breaks = std::move(breaks);
    return s;
}

// Switches both roles to minimums counted in passages between rides. The minute fields are left as
// they were.
TStartListSettings InStarts(TStartListSettings s, int32_t riderStarts, int32_t horseStarts) {
    s.RiderGapUnit = TGapUnit::Starts;
    s.RiderGapStarts = riderStarts;
    s.HorseGapUnit = TGapUnit::Starts;
    s.HorseGapStarts = horseStarts;
    return s;
}

// Whether each position's passage is in a short gap, by a recount over each rider's and each
// horse's consecutive starts: both ends of a short gap are in it.
std::vector<bool> InShortGapByRecount(const TCompetition& c, const TGapRules& rules) {
    // last holds, per participant number, the position of its previous passage, or -1. It is sized
    // for either role and refilled for each role, so rider and horse numbers never mix. Each short
    // consecutive pair marks both of its positions, so a middle ride that is short on both sides
    // is simply marked again.
    std::vector<bool> in(static_cast<std::size_t>(c.NbPass), false);
    for (const TRole role : Roles) {
        std::vector<int32_t> last(static_cast<std::size_t>(std::max(MaxJk, MaxCv)), -1);
        for (int32_t q = 0; q < c.NbPass; ++q) {
            int32_t& p = last[c.Passes[q].Of(role)];
            if (p >= 0 && rules.Missing(role, p, q) > 0) in[p] = in[q] = true;
            p = q;
        }
    }
    return in;
}

// The fewest short gaps of any order of c's passages that keeps its pins, by trying them all.
int32_t FewestByEnumeration(const TCompetition& c, const TGapRules& rules) {
    // free lists the unpinned positions in increasing order, so perm starts sorted and
    // std::next_permutation visits each arrangement once before returning false. Each arrangement
    // puts passage perm[k] into free slot k and leaves pins untouched. The cost is factorial: 8
    // free passages give 40,320 orders, so callers keep to classes of 8. With every passage
    // pinned, the loop runs once on the order as given.
    std::vector<int32_t> free;
    for (int32_t i = 0; i < c.NbPass; ++i)
        if (!c.Passes[i].Pinned) free.push_back(i);
    std::vector<int32_t> perm = free;
    int32_t best = std::numeric_limits<int32_t>::max();
    auto copy = std::make_unique<TCompetition>(c);
    do {
        for (std::size_t k = 0; k < free.size(); ++k)
            copy->Passes[free[k]] = c.Passes[perm[k]];
        best = std::min(best, GapValueOf(*copy, rules).Short);
    } while (std::next_permutation(perm.begin(), perm.end()));
    return best;
}

// A limit of 1e9 seconds lets the run end on MaxMoves instead of the clock, which keeps a seeded
// run repeatable.
TGapSearchOptions Moves(uint64_t moves, uint32_t seed = 1, int32_t threads = 1) {
    TGapSearchOptions options;
    options.Seconds = 1e9;
    options.MaxMoves = moves;
    options.Seed = seed;
    options.Threads = threads;
    return options;
}

} // namespace

// --- The goal is what the start list flags.

TEST(GapGoal, ShortGapsAreExactlyTheStartListFlags) {
    // The six settings cover minutes with and without breaks, 600 s per start (so 30 minutes is
    // three starts), and minimums in starts, one of them 0 for horses. For 20 random classes each,
    // the score must equal the list's flags, the neighbour cost must equal CalcAllCosts, and each
    // position's time must equal the list's time for that row.
    const TStartListSettings cases[] = {
        Settings(90, 15, 0),
        Settings(105, 10, 30, {{5, 20}, {12, 3}}),
        Settings(60, 40, 45, {{15, 20}}),
        Settings(600, 30, 30),
        InStarts(Settings(90, 0, 0), 3, 0),
        InStarts(Settings(90, 0, 0, {{4, 30}}), 2, 5),
    };
    std::mt19937 rng(11);
    for (const TStartListSettings& s : cases)
        for (int trial = 0; trial < 20; ++trial) {
            auto c = RandomClass(rng, 24, 9, 14);
            const TGapRules rules(c->NbPass, s);
            const TStartList list = BuildStartList(*c, s);
            const TGapValue v = GapValueOf(*c, rules);
            EXPECT_EQ(v.Short, Flags(list));
            EXPECT_EQ(v.Neighbour, c->CalcAllCosts());
            for (int32_t i = 0; i < c->NbPass; ++i)
                EXPECT_EQ(rules.Time(i), list.Rows[i].Time);
        }
}

TEST(GapGoal, MinutesMissingAddUpOverTheShortGaps) {
    // Rider 1 at 08:00, 08:06 and 08:10 against 10 minutes: 4 and 6 minutes missing.
    auto c = MakeOrder({{1, 1}, {2, 2}, {3, 3}, {1, 4}, {4, 5}, {1, 6}});
    const TGapRules rules(c->NbPass, Settings(120, 10, 0));
    const TGapValue v = GapValueOf(*c, rules);
    EXPECT_EQ(v.Short, 2);
    EXPECT_EQ(v.MissingSeconds, (4 + 6) * 60);
}

TEST(GapGoal, AMinimumInStartsCountsPassagesBetweenWhateverTheBreaks) {
    // Rider 1 on lines 1, 3 and 7: one passage between the first two, three between the last.
    auto c = MakeOrder({{1, 1}, {2, 2}, {1, 3}, {3, 4}, {4, 5}, {5, 6}, {1, 7}});
    struct TCase {
        int32_t Starts;
        std::vector<TStartBreak> Breaks;
        std::vector<bool> Flagged; // lines 3 and 7
    };
    const TCase cases[] = {
        {0, {}, {false, false}}, {1, {}, {false, false}},
        {2, {}, {true, false}},  {2, {{1, 60}, {5, 60}}, {true, false}},
        {4, {}, {true, true}},
    };
    for (const TCase& k : cases) {
        TStartListSettings s = Settings(90, 10, 0, k.Breaks);
        s.RiderGapUnit = TGapUnit::Starts;
        s.RiderGapStarts = k.Starts;
        const TStartList list = BuildStartList(*c, s);
        EXPECT_EQ(list.Rows[2].JkBelow, k.Flagged[0]) << k.Starts;
        EXPECT_EQ(list.Rows[6].JkBelow, k.Flagged[1]) << k.Starts;
        const TGapRules rules(c->NbPass, s);
        const int32_t flags = (k.Flagged[0] ? 1 : 0) + (k.Flagged[1] ? 1 : 0);
        EXPECT_EQ(GapValueOf(*c, rules).Short, flags);
        // A start missing m passages misses m times the time per start.
        if (k.Starts == 4) {
            EXPECT_EQ(GapValueOf(*c, rules).MissingSeconds, (3 + 1) * 90);
        }
    }
}

TEST(GapGoal, TheTablePricesEveryExchangeAndFindsTheShortGapsAsARecount) {
    std::mt19937 rng(5);
    const TStartListSettings cases[] = {Settings(90, 15, 25, {{10, 20}}),
                                        InStarts(Settings(75, 0, 0), 4, 6)};
    for (const TStartListSettings& s : cases) {
        auto c = RandomClass(rng, 40, 12, 25);
        const TGapRules rules(c->NbPass, s);
        // The table is built once on *c, which stays as loaded, while copy takes the same swaps; a
        // may equal b. Each step checks the table's membership against a recount, its delta before
        // the swap, and its totals after. It also checks that Order(), read as indices into c's
        // passages, matches copy. ASSERT stops at the first mismatch.
        TGapTable table(*c, rules);
        auto copy = std::make_unique<TCompetition>(*c);
        for (int step = 0; step < 400; ++step) {
            const std::vector<bool> in = InShortGapByRecount(*copy, rules);
            for (int32_t i = 0; i < 40; ++i)
                ASSERT_EQ(table.InShortGap(i), in[i]) << "position " << i << ", step " << step;
            const auto a = static_cast<int32_t>(rng() % 40);
            const auto b = static_cast<int32_t>(rng() % 40);
            const TGapValue before = GapValueOf(*copy, rules);
            const TGapTable::TDelta d = table.SwapDelta(a, b);
            std::swap(copy->Passes[a], copy->Passes[b]);
            const TGapValue after = GapValueOf(*copy, rules);
            ASSERT_EQ(d.Short, after.Short - before.Short);
            ASSERT_EQ(d.Missing, after.MissingSeconds - before.MissingSeconds);
            table.Swap(a, b);
            ASSERT_EQ(table.Short(), after.Short);
            ASSERT_EQ(table.Missing(), after.MissingSeconds);
            for (int32_t i = 0; i < 40; ++i) {
                const TPassage& p = c->Passes[table.Order()[i]];
                ASSERT_EQ(p.Jk, copy->Passes[i].Jk);
                ASSERT_EQ(p.Cv, copy->Passes[i].Cv);
            }
        }
    }
}

// --- Lower bounds.

TEST(GapBound, AParticipantAloneNeedsItsGapsWithinTheClass) {
    // 30 starts every 1:30 from 08:00: the last at 08:43:30.
    const TGapRules rules(30, Settings(90, 15, 0));
    // Count is the rider's number of passages, and Least is the short gaps they force alone. Three
    // fit in 30 lines, and each start beyond three adds one.
    struct TCase {
        int32_t Count;
        int32_t Least;
    };
    // 15 minutes is 10 starts: a chain 0, 10, 20 holds three starts.
    for (const TCase k : {TCase{1, 0}, TCase{2, 0}, TCase{3, 0}, TCase{4, 1}, TCase{6, 3}})
        EXPECT_EQ(AloneLowerBound(rules, TRole::Rider, k.Count), k.Least) << k.Count;
    EXPECT_EQ(AloneLowerBound(rules, TRole::Horse, 5), 0); // no horse minimum
    // A break of 20 minutes after line 15 makes room for a fourth start.
    const TGapRules withBreak(30, Settings(90, 15, 0, {{15, 20}}));
    EXPECT_EQ(AloneLowerBound(withBreak, TRole::Rider, 4), 0);
}

TEST(GapBound, CountingAcrossRidersSeesWhatNoneSeesAlone) {
    // Thirty passages: ten riders twice, each needing 20 lines between its rides (31 min at
    // 1:30), and ten riders once. Each of the ten must ride first within lines 1 to 9.
    auto c = TwiceRidersClass(10, 10);
    const TGapRules rules(c->NbPass, Settings(90, 31, 0));
    const TGapBound bound = GapLowerBound(*c, rules);
    EXPECT_EQ(bound.Alone, 0);
    EXPECT_EQ(bound.Counting, 1);
    // Nine of them fit: lines 1 to 9 and 22 to 30.
    auto nine = TwiceRidersClass(9, 12);
    EXPECT_EQ(GapLowerBound(*nine, TGapRules(nine->NbPass, Settings(90, 31, 0))).Value(), 0);
    // Two lines fewer between them give room for one more.
    EXPECT_EQ(GapLowerBound(*c, TGapRules(c->NbPass, Settings(90, 28, 0))).Value(), 0);
}

TEST(GapBound, NeverAboveTheFewestShortGapsOfSmallClasses) {
    // Classes of 8 passages keep the enumeration cheap. For each class, the bound must not exceed
    // the true fewest. The exact decision, given a range of 8, must answer No below the fewest and
    // Yes from it on, for k up to 3 or the fewest. A Yes must come with an order that has at most
    // k short gaps and the same bibs.
    std::mt19937 rng(3);
    const TStartListSettings cases[] = {Settings(300, 16, 20), Settings(120, 7, 12, {{3, 4}}),
                                        InStarts(Settings(60, 0, 0), 2, 3)};
    for (const TStartListSettings& s : cases)
        for (int trial = 0; trial < 12; ++trial) {
            auto c = RandomClass(rng, 8, 3, 4);
            const TGapRules rules(c->NbPass, s);
            const int32_t fewest = FewestByEnumeration(*c, rules);
            EXPECT_LE(GapLowerBound(*c, rules).Value(), fewest);
            // The exact decision says yes from the fewest on, and no below.
            TGapDecision decision(*c, rules, 8);
            for (int32_t k = 0; k <= std::min(fewest, 3); ++k) {
                const auto answer = decision.Decide(k, 1 << 20);
                EXPECT_EQ(answer,
                          k < fewest ? TGapDecision::TAnswer::No : TGapDecision::TAnswer::Yes)
                    << k;
                if (answer == TGapDecision::TAnswer::Yes) {
                    auto copy = std::make_unique<TCompetition>(*c);
                    for (int32_t i = 0; i < c->NbPass; ++i)
                        copy->Passes[i] = c->Passes[decision.Order()[i]];
                    EXPECT_LE(GapValueOf(*copy, rules).Short, k);
                    EXPECT_EQ(SortedBibs(*copy), SortedBibs(*c));
                }
            }
        }
}

TEST(GapBound, TheExactDecisionKeepsThePins) {
    std::mt19937 rng(8);
    for (int trial = 0; trial < 10; ++trial) {
        auto c = RandomClass(rng, 8, 3, 4);
        // With pins at positions 1 and 6, the decision's order must leave each pinned passage at
        // its own index while still reaching the fewest.
        c->Passes[1].Pinned = true;
        c->Passes[6].Pinned = true;
        const TGapRules rules(c->NbPass, Settings(300, 16, 20));
        const int32_t fewest = FewestByEnumeration(*c, rules);
        TGapDecision decision(*c, rules, fewest);
        if (fewest > 0) {
            EXPECT_EQ(decision.Decide(fewest - 1, 1 << 20), TGapDecision::TAnswer::No);
        }
        ASSERT_EQ(decision.Decide(fewest, 1 << 20), TGapDecision::TAnswer::Yes);
        EXPECT_EQ(decision.Order()[1], 1);
        EXPECT_EQ(decision.Order()[6], 6);
    }
    // A question above the counter's range has no answer rather than an unbounded one.
    auto c = RandomClass(rng, 8, 3, 4);
    const TGapRules rules(c->NbPass, Settings(300, 16, 20));
    ASSERT_GT(FewestByEnumeration(*c, rules), 1);
    // With a range of 0 and a fewest above 1, the true answer to 1 is No, so Unknown shows the
    // decision does not answer past its range.
    TGapDecision decision(*c, rules, 0);
    EXPECT_EQ(decision.Decide(1, 1 << 20), TGapDecision::TAnswer::Unknown);
}

// A question too large for its memory budget, or stopped while it is built, is given up: it
// answers Unknown, never a wrong No.
TEST(GapBound, AnExactQuestionOverItsBudgetOrStoppedIsGivenUp) {
    auto c = CyclingClass(160, 10, 80);
    const TGapRules rules(c->NbPass, Settings(60, 100, 150));
    const int32_t below = 220; // what the greedy leaves on this class

    // The range is one under the greedy's 220, and this class exceeds a budget of 16 << 20. The
    // decision is therefore given up at construction, and every question, k = 0 included, gets
    // Unknown.
    TGapDecision large(*c, rules, below - 1, {}, int64_t{16} << 20);
    EXPECT_TRUE(large.OverBudget());
    EXPECT_TRUE(large.Abandoned());
    EXPECT_EQ(large.Decide(0, 1 << 20), TGapDecision::TAnswer::Unknown);
    EXPECT_EQ(large.Decide(below - 1, 1 << 20), TGapDecision::TAnswer::Unknown);

    // The stop request (the run's deadline or the window's cancel) is polled as it is built,
    // and not again once it has said stop.
    int32_t looks = 0;
    // The callback says stop on its third call, and looks stays 3, so it is not called again
    // afterwards. A budget of 1 << 40 rules out memory as the cause: Abandoned without OverBudget.
    TGapDecision stopped(*c, rules, below - 1, [&] { return ++looks == 3; },
                         int64_t{1} << 40);
    EXPECT_EQ(looks, 3);
    EXPECT_TRUE(stopped.Abandoned());
    EXPECT_FALSE(stopped.OverBudget());
    EXPECT_EQ(stopped.Decide(below - 1, 1 << 20), TGapDecision::TAnswer::Unknown);
}

// --- The optimisers.

TEST(GapSearch, TheGreedyNeverWorsensAndKeepsPins) {
    std::mt19937 rng(21);
    for (int trial = 0; trial < 10; ++trial) {
        auto c = RandomClass(rng, 30, 10, 18);
        // With pins at 4 and 17, the greedy must not raise the score as TGapValue orders it. It
        // must keep the same passages and the pinned rider and horse, and leave Cost equal to a
        // full recount.
        c->Passes[4].Pinned = true;
        c->Passes[17].Pinned = true;
        const auto pinned4 = c->Passes[4];
        const auto pinned17 = c->Passes[17];
        const TGapRules rules(c->NbPass, Settings(90, 15, 20));
        const TGapValue before = GapValueOf(*c, rules);
        const auto bibs = SortedBibs(*c);
        OptimizeGaps(*c, rules);
        EXPECT_LE(GapValueOf(*c, rules), before);
        EXPECT_EQ(SortedBibs(*c), bibs);
        EXPECT_EQ(c->Passes[4].Jk, pinned4.Jk);
        EXPECT_EQ(c->Passes[17].Cv, pinned17.Cv);
        EXPECT_EQ(c->Cost, c->CalcAllCosts());
    }
}

TEST(GapSearch, TheThirtyPassagesOfTenRidersOnTwoHorsesMeetEveryGap) {
    // Ten riders on two horses each, ten on one; 1:30 per start, 20 minutes of break after
    // line 15, riders 15 minutes apart.
    auto c = TenTwiceTenOnceClass();
    const TStartListSettings s = Settings(90, 15, 0, {{15, 20}});
    // With 0 short gaps, the outcome text says every gap is met, and the built list has no rider
    // below its minimum.
    const TGapSearchResult r = SearchGaps(*c, s, Moves(2'000'000));
    EXPECT_EQ(r.Best.Short, 0);
    EXPECT_TRUE(r.Proven);
    EXPECT_EQ(BuildStartList(*c, s).RidersBelow, 0);
    EXPECT_EQ(GapOutcomeText(r), "Tous les écarts respectés");
}

TEST(GapSearch, ShortGapsUnavoidableByCountingAreProven) {
    auto c = TwiceRidersClass(10, 10);
    const TStartListSettings s = Settings(90, 31, 0);
    // This is the class from the counting bound test: the search ends on 1 short gap, the counting
    // bound proves it, and the text gives the count.
    const TGapSearchResult r = SearchGaps(*c, s, Moves(2'000'000));
    EXPECT_EQ(r.Best.Short, 1);
    EXPECT_EQ(r.LowerBound, 1);
    EXPECT_TRUE(r.Proven);
    EXPECT_EQ(GapOutcomeText(r), "Écarts courts inévitables : 1");
}

TEST(GapSearch, TheExactDecisionProvesWhatCountingCannot) {
    // Small classes where the fewest short gaps lie above both counting bounds: the search ends
    // on the fewest, proven by the exact decision.
    std::mt19937 rng(13);
    int32_t seen = 0;
    // Up to 60 random classes are tried to find four whose fewest lies above GapLowerBound. Only
    // the exact decision can prove those, so Decided must be set and LowerBound raised to the
    // fewest.
    for (int trial = 0; trial < 60 && seen < 4; ++trial) {
        auto c = RandomClass(rng, 8, 3, 4);
        const TStartListSettings s = Settings(300, 16, 20);
        const TGapRules rules(c->NbPass, s);
        const int32_t fewest = FewestByEnumeration(*c, rules);
        if (GapLowerBound(*c, rules).Value() >= fewest) continue;
        ++seen;
        const TGapSearchResult r = SearchGaps(*c, s, Moves(50'000'000));
        EXPECT_EQ(r.Best.Short, fewest);
        EXPECT_EQ(r.LowerBound, fewest);
        EXPECT_TRUE(r.Proven);
        EXPECT_TRUE(r.Decided);
    }
    EXPECT_EQ(seen, 4);
}

TEST(GapSearch, NeverWorseThanTheOrderGivenAndPinsStay) {
    std::mt19937 rng(4);
    for (int trial = 0; trial < 6; ++trial) {
        auto c = RandomClass(rng, 40, 14, 22);
        for (const int32_t pin : {0, 13, 39})
            c->Passes[pin].Pinned = true;
        // before is a full copy, kept to compare pins, passages and CostRef after the run.
        const auto before = *c;
        const TStartListSettings s = Settings(105, 20, 30, {{20, 15}});
        const TGapValue start = GapValueOf(*c, TGapRules(c->NbPass, s));
        const TGapSearchResult r = SearchGaps(*c, s, Moves(100'000, 9, 2));
        // Start is the score of the given order. The search writes its best order into c, so c's
        // score must equal Best. Proven holds exactly when the lower bound meets Best.Short.
        EXPECT_EQ(r.Start, start);
        EXPECT_LE(r.Best, start);
        EXPECT_EQ(GapValueOf(*c, TGapRules(c->NbPass, s)), r.Best);
        EXPECT_LE(r.LowerBound, r.Best.Short);
        EXPECT_EQ(r.Proven, r.LowerBound == r.Best.Short);
        for (const int32_t pin : {0, 13, 39}) {
            EXPECT_EQ(c->Passes[pin].Jk, before.Passes[pin].Jk);
            EXPECT_EQ(c->Passes[pin].Cv, before.Passes[pin].Cv);
            EXPECT_TRUE(c->Passes[pin].Pinned);
        }
        EXPECT_EQ(SortedBibs(*c), SortedBibs(before));
        EXPECT_EQ(c->CostRef, before.CostRef);
        EXPECT_EQ(c->Cost, c->CalcAllCosts());
    }
}

// With the exact decision given up, the counting bounds alone say what is proven.
TEST(GapSearch, AClassTooLargeForTheExactDecisionClaimsOnlyWhatCountingProves) {
    auto c = CyclingClass(160, 10, 80);
    const TStartListSettings s = Settings(60, 100, 150);
    const TGapSearchResult r = SearchGaps(*c, s, Moves(40'000, 1, 2));
    EXPECT_FALSE(r.Decided);
    // When Decided is false, LowerBound is the counting bound capped at the best found, and Proven
    // follows from that.
    EXPECT_EQ(r.LowerBound, std::min(r.Bounds.Value(), r.Best.Short));
    EXPECT_EQ(r.Proven, r.LowerBound == r.Best.Short);
    EXPECT_EQ(GapValueOf(*c, TGapRules(c->NbPass, s)), r.Best);
}

TEST(GapSearch, SameSeedAndThreadsGiveTheSameOrder) {
    for (const int32_t threads : {1, 2, 3}) {
        // rng is reseeded for each thread count, so both copies start from the same class. The
        // same seed and threads must give the same order, score and move count.
        std::mt19937 rng(17);
        auto first = RandomClass(rng, 60, 20, 30);
        auto second = std::make_unique<TCompetition>(*first);
        const TStartListSettings s = Settings(90, 25, 40);
        const TGapSearchResult a = SearchGaps(*first, s, Moves(60'000, 5, threads));
        const TGapSearchResult b = SearchGaps(*second, s, Moves(60'000, 5, threads));
        EXPECT_EQ(Bibs(*first), Bibs(*second)) << threads;
        EXPECT_EQ(a.Best, b.Best);
        EXPECT_EQ(a.Moves, b.Moves);
    }
}

TEST(GapSearch, ACancelKeepsAValidOrder) {
    std::mt19937 rng(2);
    auto c = RandomClass(rng, 80, 25, 45);
    const auto bibs = SortedBibs(*c);
    const TStartListSettings s = Settings(90, 30, 45);
    const TGapValue start = GapValueOf(*c, TGapRules(c->NbPass, s));
    // cancel is already set when the search starts. A class proven before the stop is seen also
    // passes. Either way, c keeps a rearrangement of its passages that is no worse than the start.
    std::atomic<bool> cancel{true};
    TGapSearchOptions options;
    options.Seconds = 60;
    const TGapSearchResult r = SearchGaps(*c, s, options, {}, &cancel);
    EXPECT_TRUE(r.Cancelled || r.Proven);
    EXPECT_LE(r.Best, start);
    EXPECT_EQ(SortedBibs(*c), bibs);
}

TEST(Search, SameSeedAndThreadsGiveTheSameOrderOnEveryCore) {
    for (const int32_t threads : {2, 3}) {
        std::mt19937 rng(23);
        auto first = RandomClass(rng, 48, 12, 24);
        // SearchOrder, at depth 12, must repeat itself in the same way for one seed and 2 or 3
        // threads: same order, best total and moves.
        first->SetDeep(12);
        auto second = std::make_unique<TCompetition>(*first);
        TSearchOptions options;
        options.Seconds = 1e9;
        options.MaxMoves = 300'000;
        options.Seed = 3;
        options.Threads = threads;
        const TSearchResult a = SearchOrder(*first, options);
        const TSearchResult b = SearchOrder(*second, options);
        EXPECT_EQ(Bibs(*first), Bibs(*second)) << threads;
        EXPECT_EQ(a.BestTotal, b.BestTotal);
        EXPECT_EQ(a.Moves, b.Moves);
    }
}
