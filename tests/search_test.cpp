#include "engine/neighbour/optimizer.h"
#include "engine/neighbour/search_order.h"
#include "engine/neighbour/texts.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/search_sets.h"
#include "tests/support/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

// Enough moves for every order below; the search stops sooner when it reaches the bound.
TSearchOptions MoveBudget(uint64_t moves, uint32_t seed = 1) {
    TSearchOptions options;
    options.Seconds = 1e9;
    options.MaxMoves = moves;
    options.Seed = seed;
    return options;
}

// What must hold after any run: same passages and tables, stored costs current, Cost the total.
void ExpectConsistent(const TCompetition& before, TCompetition& after, const TSearchResult& r) {
    const TCompetition& c = before;
    EXPECT_EQ(SortedBibs(after), SortedBibs(before));
    EXPECT_EQ(Tables(after).Riders, Tables(before).Riders);
    EXPECT_EQ(Tables(after).Horses, Tables(before).Horses);
    EXPECT_EQ(TablesFault(after), "");
    EXPECT_EQ(after.Deep, before.Deep);
    EXPECT_EQ(after.Mask, before.Mask);
    EXPECT_EQ(after.CostRef, before.CostRef);
    const auto stored = StoredCosts(after);
    EXPECT_EQ(after.CalcAllCosts(), r.BestTotal);
    EXPECT_EQ(StoredCosts(after), stored);
    EXPECT_EQ(after.Cost, r.BestTotal);
    EXPECT_LE(r.BestTotal, r.GreedyTotal);
    EXPECT_GE(r.BestTotal, r.LowerBound);
    // Above the bound, only the enumeration of a small order proves the optimum.
    if (r.BestTotal == r.LowerBound) {
        EXPECT_TRUE(r.ProvenOptimal);
    }
    if (c.NbPass > 9) {
        EXPECT_EQ(r.ProvenOptimal, r.BestTotal == r.LowerBound);
    }
}

// Riders 1, 2 ... with the given numbers of passages, each on a horse of its own, rider by rider:
// the worst order there is for them.
std::vector<std::pair<int, int>> Grouped(const std::vector<int>& counts) {
    std::vector<std::pair<int, int>> passes;
    for (std::size_t r = 0; r < counts.size(); ++r)
        for (int k = 0; k < counts[r]; ++k)
            passes.emplace_back(static_cast<int>(r) + 1, static_cast<int>(passes.size()) + 1);
    return passes;
}

// The same passage four times, then nine passages that share nothing.
std::vector<std::pair<int, int>> OnePairFourTimes() {
    std::vector<std::pair<int, int>> passes(4, {1, 1});
    for (int k = 2; k <= 10; ++k)
        passes.emplace_back(k, k);
    return passes;
}

} // namespace

TEST(Search, NeverAboveTheGreedyAndLeavesAConsistentOrder) {
    struct Case {
        int32_t n, deep;
        uint32_t seed;
    };
    for (const Case k : {Case{48, 4, 1}, Case{48, 12, 2}, Case{48, 48, 3}, Case{120, 19, 4},
                         Case{256, 48, 5}, Case{5, 48, 6}}) {
        const auto start = RandomSet(k.n, k.deep, k.seed);
        start->CostRef = 12345;
        auto greedy = std::make_unique<TCompetition>(*start);
        TRecordingHost host(*greedy);
        Optimize(*greedy, host, false);

        auto c = std::make_unique<TCompetition>(*start);
        const auto r = SearchOrder(*c, MoveBudget(20'000, k.seed));
        SCOPED_TRACE(testing::Message() << k.n << " passages at depth " << k.deep);
        EXPECT_EQ(r.StartTotal, RandomSet(k.n, k.deep, k.seed)->CostRef);
        EXPECT_EQ(r.GreedyTotal, greedy->Cost);
        ExpectConsistent(*start, *c, r);
        EXPECT_FALSE(r.Cancelled);
        EXPECT_LE(r.Moves, 20'000u);
    }
}

// Classes built by hand in a bad order, each with an order without close repeats.
TEST(Search, ReachesZeroWhereAnOrderWithoutRepeatsExists) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> passes;
        int32_t deep;
    };
    const std::vector<Case> cases = {
        {"three riders of three horses: ABCABCABC", Grouped({3, 3, 3}), 2},
        {"the same passage four times among others: gaps of 4", OnePairFourTimes(), 3},
        {"riders 1, 2 and 3, 4 each sharing two horses",
         {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 3}, {3, 4}, {4, 3}, {4, 4}},
         1},
        {"five riders of four horses, tight: ABCDE four times", Grouped({4, 4, 4, 4, 4}), 4},
        {"uneven riders: ABCABDAB...", Grouped({4, 3, 2, 2}), 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const auto start = MakeOrder(k.passes, k.deep);
        ASSERT_GT(start->CostRef, 0);
        auto c = std::make_unique<TCompetition>(*start);
        const auto r = SearchOrder(*c, MoveBudget(2'000'000));
        EXPECT_EQ(r.BestTotal, 0);
        EXPECT_EQ(r.LowerBound, 0);
        EXPECT_TRUE(r.ProvenOptimal);
        EXPECT_LT(r.Moves, 2'000'000u) << "stops as soon as the total reaches the bound";
        ExpectConsistent(*start, *c, r);
        int32_t ok = 0;
        EXPECT_EQ(c->CalcProximity(ok), 0);
        EXPECT_EQ(ok, c->NbPass);
    }
}

TEST(Search, StopsAtAPositiveBoundAndSaysItIsOptimal) {
    // One rider on 7 of 10 passages at depth 5: the bound is that rider's best spread.
    const auto start = MakeOrder(
        {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 8}, {3, 9}, {4, 10}}, 5);
    auto c = std::make_unique<TCompetition>(*start);
    const auto r = SearchOrder(*c, MoveBudget(1'000'000));
    EXPECT_EQ(r.LowerBound, ParticipantLowerBound(7, 10, 5));
    EXPECT_GT(r.LowerBound, 0);
    EXPECT_TRUE(r.ProvenOptimal);
    EXPECT_LT(r.Moves, 1'000'000u);
    ExpectConsistent(*start, *c, r);
}

// Ten riders who ride twice among 30 passages at depth 20: alone each would fit, together they
// cannot, and the search says so; the greedy's order already reaches the bound.
TEST(Search, SaysConflictsAreUnavoidableWhenRidersCrowdEachOther) {
    const auto start = MakeOrder(TenRidersRidingTwice(), 20);
    auto c = std::make_unique<TCompetition>(*start);
    const auto r = SearchOrder(*c, MoveBudget(1'000'000));
    EXPECT_EQ(r.LowerBound, 20);
    EXPECT_EQ(r.BestTotal, 20);
    EXPECT_TRUE(r.ProvenOptimal);
    EXPECT_EQ(SearchSummaryText(r, TNumberSeparators{}), "Optimum atteint\n\rConflits inévitables");
    ExpectConsistent(*start, *c, r);
}

TEST(Search, SameSeedAndStepsGiveTheSameOrder) {
    const auto start = RandomSet(48, 48, 11);
    auto a = std::make_unique<TCompetition>(*start);
    auto b = std::make_unique<TCompetition>(*start);
    const auto ra = SearchOrder(*a, MoveBudget(50'000, 3));
    const auto rb = SearchOrder(*b, MoveBudget(50'000, 3));
    EXPECT_EQ(Bibs(*a), Bibs(*b));
    EXPECT_EQ(ra.BestTotal, rb.BestTotal);
    EXPECT_EQ(ra.Moves, 50'000u);
    EXPECT_EQ(rb.Moves, 50'000u);
}

TEST(Search, CancelKeepsAValidOrderOfTheSamePassages) {
    const auto start = RandomSet(120, 48, 12);
    // Cancelled before it starts: even the greedy stops after its first exchange.
    {
        std::atomic<bool> cancel{true};
        auto c = std::make_unique<TCompetition>(*start);
        const auto r = SearchOrder(*c, MoveBudget(0), {}, &cancel);
        EXPECT_TRUE(r.Cancelled);
        EXPECT_EQ(r.Moves, 0u);
        ExpectConsistent(*start, *c, r);
    }
    // Cancelled from the progress report, in the middle of an endless search.
    {
        std::atomic<bool> cancel{false};
        int reports = 0;
        auto c = std::make_unique<TCompetition>(*start);
        TSearchOptions endless;
        endless.Seconds = 1e9;
        const auto r = SearchOrder(
            *c, endless,
            [&](const TSearchProgress&) {
                ++reports;
                cancel = true;
            },
            &cancel);
        EXPECT_TRUE(r.Cancelled);
        EXPECT_GE(reports, 1);
        EXPECT_GT(r.Moves, 0u);
        ExpectConsistent(*start, *c, r);
    }
}

TEST(Search, ReportsProgressWithTheBestTotalSoFar) {
    const auto start = RandomSet(48, 48, 13);
    auto c = std::make_unique<TCompetition>(*start);
    std::vector<TSearchProgress> reports;
    TSearchOptions options;
    options.Seconds = 0.2;
    const auto r =
        SearchOrder(*c, options, [&](const TSearchProgress& p) { reports.push_back(p); });
    ASSERT_GE(reports.size(), 2u);
    EXPECT_LE(reports.size(), 2u + 0.2 * 20 + 1);
    for (std::size_t k = 1; k < reports.size(); ++k) {
        EXPECT_GE(reports[k].Fraction, reports[k - 1].Fraction);
        EXPECT_LE(reports[k].BestTotal, reports[k - 1].BestTotal);
        EXPECT_GE(reports[k].Moves, reports[k - 1].Moves);
    }
    EXPECT_GE(reports.front().Fraction, 0.0);
    EXPECT_EQ(reports.back().Fraction, 1.0);
    EXPECT_EQ(reports.back().BestTotal, r.BestTotal);
    EXPECT_EQ(reports.back().Moves, r.Moves);
}

TEST(Search, TinyOrdersAreHandled) {
    for (const auto& passes : std::vector<std::vector<std::pair<int, int>>>{
             {}, {{1, 1}}, {{1, 1}, {1, 1}}, {{1, 1}, {1, 2}, {2, 3}}}) {
        const auto start = MakeOrder(passes, 4);
        auto c = std::make_unique<TCompetition>(*start);
        const auto r = SearchOrder(*c, MoveBudget(1000));
        ExpectConsistent(*start, *c, r);
    }
}

// The worked order at depth 4: its bound, above the participants' shares (20), is out of reach,
// and the least total, 48, is found by enumerating its orders and said to be optimal at once.
TEST(Search, SmallOrdersAreSolvedExactlyAboveTheBound) {
    const auto start = WorkedOrder(4);
    auto c = std::make_unique<TCompetition>(*start);
    const auto r = SearchOrder(*c, MoveBudget(1'000'000'000));
    EXPECT_EQ(r.LowerBound, LowerBound(*start));
    EXPECT_GT(r.LowerBound, 20);
    EXPECT_LT(r.LowerBound, 48);
    EXPECT_EQ(r.BestTotal, 48);
    EXPECT_TRUE(r.ProvenOptimal);
    EXPECT_LT(r.Moves, 10'000u) << "a few thousand partial orders at most";
    ExpectConsistent(*start, *c, r);
    // No order of the six passages does better.
    auto work = std::make_unique<TCompetition>(*start);
    std::vector<int32_t> perm{0, 1, 2, 3, 4, 5};
    do {
        for (int32_t i = 0; i < 6; ++i)
            work->Passes[i] = start->Passes[perm[i]];
        ASSERT_GE(work->CalcAllCosts(), 48);
    } while (std::next_permutation(perm.begin(), perm.end()));
}

// Nine passages with several repeats, against the least total over every order; a budget of no
// time at all leaves the greedy's order, not proven.
TEST(Search, NinePassagesAreEnumeratedUnlessTheBudgetIsSpent) {
    const std::vector<std::pair<int, int>> passes = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2},
                                                     {3, 3}, {3, 1}, {4, 4}, {1, 1}};
    const auto start = MakeOrder(passes, 5);
    auto c = std::make_unique<TCompetition>(*start);
    const auto r = SearchOrder(*c, MoveBudget(1'000'000'000));
    EXPECT_TRUE(r.ProvenOptimal);
    ExpectConsistent(*start, *c, r);
    auto work = std::make_unique<TCompetition>(*start);
    std::vector<int32_t> perm{0, 1, 2, 3, 4, 5, 6, 7, 8};
    int64_t least = -1;
    do {
        for (int32_t i = 0; i < 9; ++i)
            work->Passes[i] = start->Passes[perm[i]];
        const int64_t total = work->CalcAllCosts();
        if (least < 0 || total < least) least = total;
    } while (std::next_permutation(perm.begin(), perm.end()));
    EXPECT_EQ(r.BestTotal, least);
    EXPECT_GT(r.BestTotal, r.LowerBound);

    auto none = std::make_unique<TCompetition>(*start);
    TSearchOptions noTime;
    noTime.Seconds = 0;
    const auto g = SearchOrder(*none, noTime);
    EXPECT_EQ(g.BestTotal, g.GreedyTotal);
    EXPECT_EQ(g.ProvenOptimal, g.BestTotal == g.LowerBound);
    EXPECT_EQ(g.Moves, 0u);
}

namespace {

// Pins every k-th passage of an order, from the second.
std::vector<std::pair<int32_t, TPassage>> PinEvery(TCompetition& c, int32_t k) {
    std::vector<std::pair<int32_t, TPassage>> pinned;
    for (int32_t i = 1; i < c.NbPass; i += k) {
        c.Passes[i].Pinned = true;
        pinned.emplace_back(i, c.Passes[i]);
    }
    return pinned;
}

void ExpectStillPinned(const TCompetition& c,
                       const std::vector<std::pair<int32_t, TPassage>>& pinned) {
    for (const auto& [i, p] : pinned) {
        EXPECT_TRUE(c.Passes[i].Pinned) << "line " << i + 1;
        EXPECT_EQ(c.Passes[i].Jk, p.Jk) << "line " << i + 1;
        EXPECT_EQ(c.Passes[i].Cv, p.Cv) << "line " << i + 1;
    }
}

} // namespace

TEST(Search, PinnedPassagesKeepTheirPlaces) {
    int improved = 0;
    for (const auto& [n, deep, seed] :
         {std::tuple{48, 12, 21u}, std::tuple{120, 19, 22u}, std::tuple{256, 48, 23u}}) {
        SCOPED_TRACE(testing::Message() << n << " passages at depth " << deep);
        auto start = RandomSet(n, deep, seed);
        const auto pinned = PinEvery(*start, 7);
        auto greedy = std::make_unique<TCompetition>(*start);
        TRecordingHost host(*greedy);
        Optimize(*greedy, host, false);
        auto c = std::make_unique<TCompetition>(*start);
        const auto r = SearchOrder(*c, MoveBudget(200'000, seed));
        ExpectStillPinned(*c, pinned);
        EXPECT_EQ(r.GreedyTotal, greedy->Cost);
        EXPECT_LE(r.BestTotal, r.GreedyTotal);
        EXPECT_GE(r.BestTotal, r.LowerBound) << "the bound holds with pins too";
        EXPECT_EQ(c->CalcAllCosts(), r.BestTotal);
        EXPECT_EQ(SortedBibs(*c), SortedBibs(*start));
        improved += r.BestTotal < r.GreedyTotal ? 1 : 0;
    }
    EXPECT_GE(improved, 1) << "the pins leave the search room to work";
}

// The worked order with its first line pinned, against every order that keeps A/X first.
TEST(Search, SmallOrdersWithPinsAreSolvedAmongTheOrdersThatKeepThem) {
    auto start = WorkedOrder(4);
    start->Passes[0].Pinned = true;
    auto c = std::make_unique<TCompetition>(*start);
    const auto r = SearchOrder(*c, MoveBudget(1'000'000'000));
    EXPECT_TRUE(r.ProvenOptimal);
    EXPECT_EQ(Bibs(*c).front(), (std::pair<int, int>{1, 1}));
    EXPECT_TRUE(c->Passes[0].Pinned);
    auto work = std::make_unique<TCompetition>(*start);
    std::vector<int32_t> perm{1, 2, 3, 4, 5};
    int64_t least = -1;
    do {
        for (int32_t i = 0; i < 5; ++i)
            work->Passes[i + 1] = start->Passes[perm[i]];
        const int64_t total = work->CalcAllCosts();
        if (least < 0 || total < least) least = total;
    } while (std::next_permutation(perm.begin(), perm.end()));
    EXPECT_EQ(r.BestTotal, least);
    EXPECT_EQ(r.GreedyTotal, 62) << "the swap optimiser, held by the pin";
    EXPECT_EQ(r.BestTotal, 48) << "the best order read backwards starts with A/X";
}

// Two identical pinned neighbours: once every other passage is free of repeats, what is left lies
// between the pins, and the search says it cannot do better without going on to its budget.
TEST(Search, StopsWhenOnlyPinnedPassagesStillMeet) {
    std::vector<std::pair<int, int>> passes{{1, 1}, {1, 1}};
    for (int k = 2; k <= 12; ++k)
        passes.emplace_back(k, k);
    passes.emplace_back(2, 2); // a repeat the search can spread out
    auto start = MakeOrder(passes, 4);
    std::swap(start->Passes[2], start->Passes[12]);
    start->Passes[0].Pinned = start->Passes[1].Pinned = true;
    auto c = std::make_unique<TCompetition>(*start);
    const auto r = SearchOrder(*c, MoveBudget(100'000'000));
    EXPECT_EQ(r.BestTotal, 2 * (15 + 15)) << "rider and horse at distance 1, on both passages";
    EXPECT_GT(r.BestTotal, r.LowerBound);
    EXPECT_TRUE(r.ProvenOptimal);
    EXPECT_LT(r.Moves, 100'000'000u);
    EXPECT_TRUE(c->Passes[0].Pinned && c->Passes[1].Pinned);
}
