#include "engine/deep_search.h"
#include "engine/optimizer.h"
#include "tests/support/deep_fields.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

// Enough steps for every field below; the search stops sooner when it reaches the bound.
TDeepSearchOptions Steps(uint64_t steps, uint32_t seed = 1) {
    TDeepSearchOptions options;
    options.Seconds = 1e9;
    options.MaxSteps = steps;
    options.Seed = seed;
    return options;
}

std::vector<std::pair<int, int>> Sorted(std::vector<std::pair<int, int>> passes) {
    std::sort(passes.begin(), passes.end());
    return passes;
}

// What must hold after any run: same passages and tables, stored costs current, Cost the total.
void ExpectConsistent(const TCompetition& before, TCompetition& after, const TDeepSearchResult& r) {
    const TCompetition& c = before;
    EXPECT_EQ(Sorted(Bibs(after)), Sorted(Bibs(before)));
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
    // Above the bound, only the enumeration of a small field proves the optimum.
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

TEST(DeepSearch, NeverAboveTheGreedyAndLeavesAConsistentOrder) {
    struct Case {
        int32_t n, deep;
        uint32_t seed;
    };
    for (const Case k : {Case{48, 4, 1}, Case{48, 12, 2}, Case{48, 48, 3}, Case{120, 19, 4},
                         Case{256, 48, 5}, Case{5, 48, 6}}) {
        const auto field = RandomField(k.n, k.deep, k.seed);
        field->CostRef = 12345;
        auto greedy = std::make_unique<TCompetition>(*field);
        TRecordingHost host(*greedy);
        Optimize(*greedy, host, false);

        auto c = std::make_unique<TCompetition>(*field);
        const auto r = DeepSearch(*c, Steps(20'000, k.seed));
        SCOPED_TRACE(testing::Message() << k.n << " passages at depth " << k.deep);
        EXPECT_EQ(r.StartTotal, RandomField(k.n, k.deep, k.seed)->CostRef);
        EXPECT_EQ(r.GreedyTotal, greedy->Cost);
        ExpectConsistent(*field, *c, r);
        EXPECT_FALSE(r.Cancelled);
        EXPECT_LE(r.Moves, 20'000u);
    }
}

// Fields built by hand in a bad order, each with an order without close repeats.
TEST(DeepSearch, ReachesZeroWhereAnOrderWithoutRepeatsExists) {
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
        const auto field = MakeOrder(k.passes, k.deep);
        ASSERT_GT(field->CostRef, 0);
        auto c = std::make_unique<TCompetition>(*field);
        const auto r = DeepSearch(*c, Steps(2'000'000));
        EXPECT_EQ(r.BestTotal, 0);
        EXPECT_EQ(r.LowerBound, 0);
        EXPECT_TRUE(r.ProvenOptimal);
        EXPECT_LT(r.Moves, 2'000'000u) << "stops as soon as the total reaches the bound";
        ExpectConsistent(*field, *c, r);
        int32_t ok = 0;
        EXPECT_EQ(c->CalcProximity(ok), 0);
        EXPECT_EQ(ok, c->NbPass);
    }
}

TEST(DeepSearch, StopsAtAPositiveBoundAndSaysItIsOptimal) {
    // One rider on 7 of 10 passages at depth 5: the bound is that rider's best spread.
    const auto field = MakeOrder(
        {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 8}, {3, 9}, {4, 10}}, 5);
    auto c = std::make_unique<TCompetition>(*field);
    const auto r = DeepSearch(*c, Steps(1'000'000));
    EXPECT_EQ(r.LowerBound, ParticipantLowerBound(7, 10, 5));
    EXPECT_GT(r.LowerBound, 0);
    EXPECT_TRUE(r.ProvenOptimal);
    EXPECT_LT(r.Moves, 1'000'000u);
    ExpectConsistent(*field, *c, r);
}

TEST(DeepSearch, SameSeedAndStepsGiveTheSameOrder) {
    const auto field = RandomField(48, 48, 11);
    auto a = std::make_unique<TCompetition>(*field);
    auto b = std::make_unique<TCompetition>(*field);
    const auto ra = DeepSearch(*a, Steps(50'000, 3));
    const auto rb = DeepSearch(*b, Steps(50'000, 3));
    EXPECT_EQ(Bibs(*a), Bibs(*b));
    EXPECT_EQ(ra.BestTotal, rb.BestTotal);
    EXPECT_EQ(ra.Moves, 50'000u);
    EXPECT_EQ(rb.Moves, 50'000u);
}

TEST(DeepSearch, CancelKeepsAValidOrderOfTheSamePassages) {
    const auto field = RandomField(120, 48, 12);
    // Cancelled before it starts: even the greedy stops after its first exchange.
    {
        std::atomic<bool> cancel{true};
        auto c = std::make_unique<TCompetition>(*field);
        const auto r = DeepSearch(*c, Steps(0), {}, &cancel);
        EXPECT_TRUE(r.Cancelled);
        EXPECT_EQ(r.Moves, 0u);
        ExpectConsistent(*field, *c, r);
    }
    // Cancelled from the progress report, in the middle of an endless search.
    {
        std::atomic<bool> cancel{false};
        int reports = 0;
        auto c = std::make_unique<TCompetition>(*field);
        TDeepSearchOptions endless;
        endless.Seconds = 1e9;
        const auto r = DeepSearch(
            *c, endless,
            [&](const TDeepSearchProgress&) {
                ++reports;
                cancel = true;
            },
            &cancel);
        EXPECT_TRUE(r.Cancelled);
        EXPECT_GE(reports, 1);
        EXPECT_GT(r.Moves, 0u);
        ExpectConsistent(*field, *c, r);
    }
}

TEST(DeepSearch, ReportsProgressWithTheBestTotalSoFar) {
    const auto field = RandomField(48, 48, 13);
    auto c = std::make_unique<TCompetition>(*field);
    std::vector<TDeepSearchProgress> reports;
    TDeepSearchOptions options;
    options.Seconds = 0.2;
    const auto r =
        DeepSearch(*c, options, [&](const TDeepSearchProgress& p) { reports.push_back(p); });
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

TEST(DeepSearch, TinyOrdersAreHandled) {
    for (const auto& passes : std::vector<std::vector<std::pair<int, int>>>{
             {}, {{1, 1}}, {{1, 1}, {1, 1}}, {{1, 1}, {1, 2}, {2, 3}}}) {
        const auto field = MakeOrder(passes, 4);
        auto c = std::make_unique<TCompetition>(*field);
        const auto r = DeepSearch(*c, Steps(1000));
        ExpectConsistent(*field, *c, r);
    }
}

// The worked order at depth 4: its bound (20) is out of reach, and the least total, 48, is found
// by enumerating its orders and said to be optimal at once.
TEST(DeepSearch, SmallOrdersAreSolvedExactlyAboveTheBound) {
    const auto field = WorkedOrder(4);
    auto c = std::make_unique<TCompetition>(*field);
    const auto r = DeepSearch(*c, Steps(1'000'000'000));
    EXPECT_EQ(r.LowerBound, 20);
    EXPECT_EQ(r.BestTotal, 48);
    EXPECT_TRUE(r.ProvenOptimal);
    EXPECT_LT(r.Moves, 10'000u) << "a few thousand partial orders at most";
    ExpectConsistent(*field, *c, r);
    // No order of the six passages does better.
    auto work = std::make_unique<TCompetition>(*field);
    std::vector<int32_t> perm{0, 1, 2, 3, 4, 5};
    do {
        for (int32_t i = 0; i < 6; ++i)
            work->Passes[i] = field->Passes[perm[i]];
        ASSERT_GE(work->CalcAllCosts(), 48);
    } while (std::next_permutation(perm.begin(), perm.end()));
}

// Nine passages with several repeats, against the least total over every order; a budget of no
// time at all leaves the greedy's order, not proven.
TEST(DeepSearch, NinePassagesAreEnumeratedUnlessTheBudgetIsSpent) {
    const std::vector<std::pair<int, int>> passes = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2},
                                                     {3, 3}, {3, 1}, {4, 4}, {1, 1}};
    const auto field = MakeOrder(passes, 5);
    auto c = std::make_unique<TCompetition>(*field);
    const auto r = DeepSearch(*c, Steps(1'000'000'000));
    EXPECT_TRUE(r.ProvenOptimal);
    ExpectConsistent(*field, *c, r);
    auto work = std::make_unique<TCompetition>(*field);
    std::vector<int32_t> perm{0, 1, 2, 3, 4, 5, 6, 7, 8};
    int64_t least = -1;
    do {
        for (int32_t i = 0; i < 9; ++i)
            work->Passes[i] = field->Passes[perm[i]];
        const int64_t total = work->CalcAllCosts();
        if (least < 0 || total < least) least = total;
    } while (std::next_permutation(perm.begin(), perm.end()));
    EXPECT_EQ(r.BestTotal, least);
    EXPECT_GT(r.BestTotal, r.LowerBound);

    auto none = std::make_unique<TCompetition>(*field);
    TDeepSearchOptions noTime;
    noTime.Seconds = 0;
    const auto g = DeepSearch(*none, noTime);
    EXPECT_EQ(g.BestTotal, g.GreedyTotal);
    EXPECT_EQ(g.ProvenOptimal, g.BestTotal == g.LowerBound);
    EXPECT_EQ(g.Moves, 0u);
}

namespace {

// Pins every k-th passage of a field, from the second.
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

TEST(DeepSearch, PinnedPassagesKeepTheirPlaces) {
    int improved = 0;
    for (const auto& [n, deep, seed] :
         {std::tuple{48, 12, 21u}, std::tuple{120, 19, 22u}, std::tuple{256, 48, 23u}}) {
        SCOPED_TRACE(testing::Message() << n << " passages at depth " << deep);
        auto field = RandomField(n, deep, seed);
        const auto pinned = PinEvery(*field, 7);
        auto greedy = std::make_unique<TCompetition>(*field);
        TRecordingHost host(*greedy);
        Optimize(*greedy, host, false);
        auto c = std::make_unique<TCompetition>(*field);
        const auto r = DeepSearch(*c, Steps(200'000, seed));
        ExpectStillPinned(*c, pinned);
        EXPECT_EQ(r.GreedyTotal, greedy->Cost);
        EXPECT_LE(r.BestTotal, r.GreedyTotal);
        EXPECT_GE(r.BestTotal, r.LowerBound) << "the bound holds with pins too";
        EXPECT_EQ(c->CalcAllCosts(), r.BestTotal);
        EXPECT_EQ(Sorted(Bibs(*c)), Sorted(Bibs(*field)));
        improved += r.BestTotal < r.GreedyTotal ? 1 : 0;
    }
    EXPECT_GE(improved, 1) << "the pins leave the search room to work";
}

// The worked order with its first line pinned, against every order that keeps A/X first.
TEST(DeepSearch, SmallOrdersWithPinsAreSolvedAmongTheOrdersThatKeepThem) {
    auto field = WorkedOrder(4);
    field->Passes[0].Pinned = true;
    auto c = std::make_unique<TCompetition>(*field);
    const auto r = DeepSearch(*c, Steps(1'000'000'000));
    EXPECT_TRUE(r.ProvenOptimal);
    EXPECT_EQ(Bibs(*c).front(), (std::pair<int, int>{1, 1}));
    EXPECT_TRUE(c->Passes[0].Pinned);
    auto work = std::make_unique<TCompetition>(*field);
    std::vector<int32_t> perm{1, 2, 3, 4, 5};
    int64_t least = -1;
    do {
        for (int32_t i = 0; i < 5; ++i)
            work->Passes[i + 1] = field->Passes[perm[i]];
        const int64_t total = work->CalcAllCosts();
        if (least < 0 || total < least) least = total;
    } while (std::next_permutation(perm.begin(), perm.end()));
    EXPECT_EQ(r.BestTotal, least);
    EXPECT_EQ(r.GreedyTotal, 62) << "the swap optimiser, held by the pin";
    EXPECT_EQ(r.BestTotal, 48) << "the best order read backwards starts with A/X";
}

// Two identical pinned neighbours: once every other passage is free of repeats, what is left lies
// between the pins, and the search says it cannot do better without going on to its budget.
TEST(DeepSearch, StopsWhenOnlyPinnedPassagesStillMeet) {
    std::vector<std::pair<int, int>> passes{{1, 1}, {1, 1}};
    for (int k = 2; k <= 12; ++k)
        passes.emplace_back(k, k);
    passes.emplace_back(2, 2); // a repeat the search can spread out
    auto field = MakeOrder(passes, 4);
    std::swap(field->Passes[2], field->Passes[12]);
    field->Passes[0].Pinned = field->Passes[1].Pinned = true;
    auto c = std::make_unique<TCompetition>(*field);
    const auto r = DeepSearch(*c, Steps(100'000'000));
    EXPECT_EQ(r.BestTotal, 2 * (15 + 15)) << "rider and horse at distance 1, on both passages";
    EXPECT_GT(r.BestTotal, r.LowerBound);
    EXPECT_TRUE(r.ProvenOptimal);
    EXPECT_LT(r.Moves, 100'000'000u);
    EXPECT_TRUE(c->Passes[0].Pinned && c->Passes[1].Pinned);
}
