#include "engine/model/generator.h"
#include "engine/neighbour/optimizer.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/straight_optimizer.h"

#include <gtest/gtest.h>

#include <random>

using Log = std::vector<std::string>;
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

TEST(Optimize, WorkedOrderGoesFrom90To48) {
    auto c = WorkedOrder();
    TRecordingHost host(*c);
    const auto r = Optimize(*c, host, false);
    EXPECT_EQ(host.Exchanges, (Pairs{{0, 4}, {1, 2}, {4, 5}}));
    EXPECT_EQ(c->CostRef, 90);
    EXPECT_EQ(c->Cost, 48);
    // A/Z, B/X, A/Y, C/Z, B/Y, A/X
    EXPECT_EQ(Bibs(*c),
              (std::vector<std::pair<int, int>>{{1, 3}, {2, 1}, {1, 2}, {3, 3}, {2, 2}, {1, 1}}));
    EXPECT_EQ(StoredCosts(*c), (std::vector<int64_t>{10, 4, 17, 3, 10, 4}));
    EXPECT_EQ(r.PassNumber, 2);
    EXPECT_EQ(r.ExchangeCount, 3);
    EXPECT_EQ(r.Highest, 2);
    EXPECT_EQ(host.Log,
              (Log{"Begin(fast)", "Phase(Passe : 2\n\rPermutation : 3)", "Results(48)", "End(2)"}));
}

TEST(Optimize, StepByStepShowsEveryExchangeThenPauses) {
    auto c = WorkedOrder();
    TRecordingHost host(*c);
    Optimize(*c, host, true);
    EXPECT_EQ(host.Log,
              (Log{"Begin(step)", "Phase(Passe : 1\n\rPermutation : 1)", "Results(66)", "Swap(0,4)",
                   "Pause(1500)", "Phase(Passe : 1\n\rPermutation : 2)", "Results(50)", "Swap(1,2)",
                   "Pause(1500)", "Phase(Passe : 1\n\rPermutation : 3)", "Results(48)", "Swap(4,5)",
                   "Pause(1500)", "Phase(Passe : 2\n\rPermutation : 3)", "Results(48)", "End(2)"}));
}

TEST(Optimize, ThreePassagesAreLeftAloneWithoutAWord) {
    auto c = MakeOrder({{1, 1}, {1, 1}, {2, 2}});
    c->Cost = 5;
    c->CostRef = 6;
    TRecordingHost host(*c);
    const auto r = Optimize(*c, host, true);
    EXPECT_FALSE(r.Ran);
    EXPECT_TRUE(host.Log.empty());
    EXPECT_EQ(c->Cost, 5);
    EXPECT_EQ(c->CostRef, 6);
    EXPECT_EQ(Bibs(*c), (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {2, 2}}));
}

TEST(Optimize, OrderWithoutRepeatMakesOneWalkAndClearsThePhase) {
    auto c = MakeOrder({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    TRecordingHost host(*c);
    const auto r = Optimize(*c, host, true);
    EXPECT_EQ(host.Log, (Log{"Begin(step)", "Phase()", "Results(0)", "End(0)"}));
    EXPECT_EQ(r.PassNumber, 1);
    EXPECT_EQ(c->Cost, 0);
    EXPECT_EQ(c->CostRef, 0);
}

TEST(Optimize, NoPositiveGainLeavesTheOrderAsItWas) {
    // Four identical passages: every exchange changes nothing.
    auto c = MakeOrder(std::vector<std::pair<int, int>>(4, {1, 1}));
    TRecordingHost host(*c);
    const auto r = Optimize(*c, host, false);
    EXPECT_EQ(r.ExchangeCount, 0);
    EXPECT_EQ(r.PassNumber, 1);
    EXPECT_GT(c->Cost, 0);
    EXPECT_EQ(c->CostRef, c->Cost);
    EXPECT_EQ(host.Log[1], "Phase()");
}

TEST(Optimize, TiesGoToTheNearestPartnerAndZeroEndsTheRun) {
    // Depth 1: moving rider 1 from position 0 to 3 or to 4 gains 1 either way.
    auto c = MakeOrder({{1, 1}, {1, 2}, {3, 3}, {4, 4}, {5, 5}}, 1);
    TRecordingHost host(*c);
    const auto r = Optimize(*c, host, false);
    EXPECT_EQ(host.Exchanges, (Pairs{{0, 3}}));
    EXPECT_EQ(c->Cost, 0);
    EXPECT_EQ(r.PassNumber, 1);
    EXPECT_EQ(host.Log[1], "Phase(Passe : 1\n\rPermutation : 1)");
}

TEST(Optimize, StopRequestEndsTheRunAfterTheCurrentExchange) {
    auto c = WorkedOrder();
    TRecordingHost host(*c);
    host.StopAfter = 1;
    Optimize(*c, host, true);
    EXPECT_EQ(host.Exchanges, (Pairs{{0, 4}}));
    EXPECT_EQ(host.Log,
              (Log{"Begin(step)", "Phase(Passe : 1\n\rPermutation : 1)", "Results(66)", "Swap(0,4)",
                   "Phase(Passe : 1\n\rPermutation : 1)", "Results(66)", "End(0)"}));
    EXPECT_EQ(c->Cost, 66);
    EXPECT_EQ(c->CostRef, 90);
}

// The real optimiser skips hopeless pairs and recosts only around an exchange; it must make
// exactly the exchanges of the plain one, with the same costs and texts.
TEST(Optimize, MatchesTheStraightVersionOnRandomOrders) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 240; ++round) {
        auto c = std::make_unique<TCompetition>();
        const int32_t n = round % 60 == 0 ? 256 : 4 + static_cast<int32_t>(rng() % 64);
        Generate(*c, n, rng);
        // Shuffled participants give classes tighter than the generator's.
        if (round % 2) {
            const int32_t riders = 1 + static_cast<int32_t>(rng() % c->NbJk);
            for (int32_t k = 0; k < c->NbPass; ++k)
                c->Passes[k].Jk = k < riders ? k : Draw(rng, riders);
            c->NbJk = riders;
            for (int32_t r = 0; r < riders; ++r)
                c->Jks[r].Count = 0;
            for (int32_t k = 0; k < c->NbPass; ++k)
                ++c->Jks[c->Passes[k].Jk].Count;
        }
        c->SetDeep(1 + static_cast<int32_t>(rng() % 48));
        // A third of the rounds pin a few passages, which must then never move.
        std::vector<std::pair<int32_t, TPassage>> pinned;
        if (round % 3 == 1)
            for (int32_t k = 0; k < c->NbPass; ++k)
                if (rng() % 5 == 0) {
                    c->Passes[k].Pinned = true;
                    pinned.emplace_back(k, c->Passes[k]);
                }
        auto copy = std::make_unique<TCompetition>(*c);
        const bool step = round % 3 == 0;
        TRecordingHost fast(*c);
        TRecordingHost plain(*copy);
        const auto r1 = Optimize(*c, fast, step);
        const auto r2 = StraightOptimize(*copy, plain, step);
        ASSERT_EQ(fast.Exchanges, plain.Exchanges) << "round " << round;
        ASSERT_EQ(fast.Log, plain.Log) << "round " << round;
        ASSERT_EQ(StoredCosts(*c), StoredCosts(*copy));
        ASSERT_EQ(c->Cost, copy->Cost);
        ASSERT_EQ(r1.Highest, r2.Highest);
        ASSERT_EQ(c->Cost, c->CalcAllCosts());
        for (const auto& [k, p] : pinned) {
            ASSERT_TRUE(c->Passes[k].Pinned) << "round " << round << " line " << k + 1;
            ASSERT_EQ(c->Passes[k].Jk, p.Jk);
            ASSERT_EQ(c->Passes[k].Cv, p.Cv);
        }
    }
}

// Classes of few riders and horses, where exchanged passages often share a rider, a horse or
// both, and singletons that pay nothing anywhere; exchanges nearer than the depth, across it,
// and orders shorter than the depth. Every run must be the plain optimiser's, step by step.
TEST(Optimize, MatchesTheStraightVersionOnCrowdedClasses) {
    struct Case {
        int32_t n, riders, horses, singles, deep;
    };
    const Case cases[] = {
        {40, 2, 3, 0, 1},
        {40, 2, 3, 0, 3},
        {40, 3, 2, 4, 19},
        {40, 4, 4, 8, 48},
        {12, 2, 2, 0, 48},
        {90, 5, 9, 10, 6},
        {90, 9, 5, 30, 30},
        {160, 12, 20, 40, 48},
        // One horse on every passage: the largest cells, at the depths where they widen.
        {60, 2, 1, 0, 13},
        {60, 2, 1, 0, 14},
        {60, 2, 1, 0, 29},
        {60, 2, 1, 0, 30},
    };
    std::mt19937 rng(77);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.n << " passages, depth " << k.deep);
        std::vector<std::pair<int, int>> passes;
        for (int32_t i = 0; i < k.n; ++i)
            passes.emplace_back(i < k.singles ? 100 + i : 1 + Draw(rng, k.riders),
                                i < k.singles / 2 ? 1 : 1 + Draw(rng, k.horses));
        auto c = MakeOrder(passes, k.deep);
        auto copy = std::make_unique<TCompetition>(*c);
        TRecordingHost fast(*c);
        TRecordingHost plain(*copy);
        Optimize(*c, fast, true);
        StraightOptimize(*copy, plain, true);
        EXPECT_GT(plain.Exchanges.size(), 0u);
        EXPECT_EQ(fast.Exchanges, plain.Exchanges);
        EXPECT_EQ(fast.Log, plain.Log);
        EXPECT_EQ(StoredCosts(*c), StoredCosts(*copy));
    }
}

TEST(Optimize, PinnedFirstLineStaysFirst) {
    auto c = WorkedOrder();
    c->Passes[0].Pinned = true;
    auto plain = std::make_unique<TCompetition>(*c);
    TRecordingHost host(*c);
    TRecordingHost plainHost(*plain);
    Optimize(*c, host, false);
    StraightOptimize(*plain, plainHost, false);
    EXPECT_EQ(host.Exchanges, plainHost.Exchanges);
    // Without the pin the first walk starts by exchanging lines 1 and 5.
    EXPECT_EQ(host.Exchanges, (Pairs{{1, 3}, {2, 3}}));
    // A/X, C/Z, A/Y, B/X, A/Z, B/Y
    EXPECT_EQ(Bibs(*c),
              (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {1, 2}, {2, 1}, {1, 3}, {2, 2}}));
    EXPECT_TRUE(c->Passes[0].Pinned);
    EXPECT_EQ(c->Cost, 62);
    EXPECT_EQ(c->CostRef, 90);
}
