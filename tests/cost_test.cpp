/*
 * Pins TCompetition's defaults and its cost arithmetic on hand-worked orders from the shared
 * fixtures. The tests expect a passage's cost to sum, over neighbours up to Deep positions away,
 * Mask shifted right by distance minus one, once for a shared rider and once for a shared horse.
 * CalcAllCosts stores each position's cost and returns the sum, while CalcCost recomputes one
 * position. CalcSwapCost predicts a position's cost with another passage placed there. SetDeep
 * changes the window and resets CostRef to the new total.
 */
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <random>

using Costs = std::vector<int64_t>;

TEST(Competition, StartsWithItsDefaults) {
    const auto c = std::make_unique<TCompetition>();
    EXPECT_EQ(c->NbPass, 0);
    EXPECT_EQ(c->NbJk, 0);
    EXPECT_EQ(c->NbCv, 0);
    EXPECT_EQ(c->Deep, 4);
    // Mask has Deep low bits set: 15 at depth 4, 1 at depth 1, 2^48 - 1 at depth 48.
    EXPECT_EQ(c->Mask, 15);
    EXPECT_EQ(c->Sep, ';');
    EXPECT_EQ(c->Cost, 0);
    EXPECT_EQ(c->CostRef, 0);
    EXPECT_EQ(c->Jks[255].Name.Size(), 0);
}

TEST(Competition, SetDeepAcceptsOneToFortyEightOnly) {
    auto c = WorkedOrder();
    EXPECT_TRUE(c->SetDeep(1));
    EXPECT_EQ(c->Mask, 1);
    EXPECT_TRUE(c->SetDeep(48));
    EXPECT_EQ(c->Mask, 281474976710655);
    const int64_t ref = c->CostRef;
    // A rejected depth leaves Deep, Mask and CostRef exactly as they were.
    for (int bad : {0, 49, -3}) {
        EXPECT_FALSE(c->SetDeep(bad)) << bad;
        EXPECT_EQ(c->Deep, 48);
        EXPECT_EQ(c->Mask, 281474976710655);
        EXPECT_EQ(c->CostRef, ref);
    }
}

TEST(Competition, SetDeepSetsTheReferenceToTheNewTotal) {
    auto c = WorkedOrder();
    c->Cost = 12345;
    ASSERT_TRUE(c->SetDeep(2));
    // 14 is the depth-2 total of the worked order, 4 + 3 + 1 + 3 + 3 + 0.
    EXPECT_EQ(c->CostRef, 14);
    EXPECT_EQ(c->Cost, 12345) << "only the host's refresh sets Cost";
    EXPECT_EQ(StoredCosts(*c), (Costs{4, 3, 1, 3, 3, 0}));
    c->RefreshCost();
    EXPECT_EQ(c->Cost, c->CostRef);

    auto empty = std::make_unique<TCompetition>();
    empty->CostRef = 7;
    EXPECT_TRUE(empty->SetDeep(10));
    EXPECT_EQ(empty->Mask, 1023);
    // With no passages the reference becomes 0 whatever it held before.
    EXPECT_EQ(empty->CostRef, 0);
    empty->Cost = 5;
    empty->RefreshCost();
    EXPECT_EQ(empty->Cost, 5) << "nothing is recomputed without passages";
}

TEST(Cost, WorkedOrderAtDepthsFourTwoAndOne) {
    struct Case {
        int32_t deep;
        Costs costs;
        int64_t total;
    };
    for (const auto& [deep, costs, total] :
         {Case{4, {23, 19, 10, 15, 19, 4}, 90}, Case{2, {4, 3, 1, 3, 3, 0}, 14},
          Case{1, {1, 1, 0, 1, 1, 0}, 4}}) {
        auto c = WorkedOrder(deep);
        EXPECT_EQ(c->CalcAllCosts(), total) << deep;
        EXPECT_EQ(StoredCosts(*c), costs) << deep;
        for (int32_t i = 0; i < c->NbPass; ++i)
            EXPECT_EQ(c->CalcCost(i), costs[i]);
    }
}

TEST(Cost, SwapCostPredictsTheExchange) {
    auto c = WorkedOrder();
    c->CalcAllCosts();
    // CalcSwapCost(2, 3) is the cost position 3 would have with passage 2 there; after the real
    // swap the stored costs show 10 at position 3 and 7 at position 2.
    EXPECT_EQ(c->CalcSwapCost(2, 3), 10);
    EXPECT_EQ(c->CalcSwapCost(3, 2), 7);
    EXPECT_EQ(Bibs(*c)[2], (std::pair{2, 1})) << "CalcSwapCost leaves the order alone";
    std::swap(c->Passes[2], c->Passes[3]);
    EXPECT_EQ(c->CalcAllCosts(), 74);
    EXPECT_EQ(StoredCosts(*c), (Costs{19, 19, 7, 10, 11, 8}));
}

TEST(Cost, PositionsOutsideTheOrder) {
    auto c = WorkedOrder();
    // Out-of-range positions give -1 from CalcCost but 0 from CalcSwapCost, and a passage swapped
    // with itself costs what it costs in place.
    EXPECT_EQ(c->CalcCost(-1), -1);
    EXPECT_EQ(c->CalcCost(6), -1);
    EXPECT_EQ(c->CalcSwapCost(-1, 0), 0);
    EXPECT_EQ(c->CalcSwapCost(0, 6), 0);
    EXPECT_EQ(c->CalcSwapCost(6, 0), 0);
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(c->CalcSwapCost(k, k), c->CalcCost(k));

    auto empty = std::make_unique<TCompetition>();
    empty->Passes[0].Cost = 99;
    EXPECT_EQ(empty->CalcAllCosts(), 0);
    // An empty order writes nothing, so the stale 99 survives.
    EXPECT_EQ(empty->Passes[0].Cost, 99) << "nothing stored for an empty order";
    EXPECT_EQ(empty->CalcCost(0), -1);

    auto one = MakeOrder({{1, 1}});
    EXPECT_EQ(one->CalcAllCosts(), 0);
}

TEST(Cost, RepeatCountsUpToDistanceDeepOnly) {
    for (int32_t deep : {1, 2, 4, 13, 48}) {
        // Rider 1 comes back after `gap` positions; everything between is unique.
        for (int gap : {deep, deep + 1}) {
            std::vector<std::pair<int, int>> order{{1, 1}};
            for (int k = 1; k < gap; ++k)
                order.emplace_back(100 + k, 100 + k);
            order.emplace_back(1, 2);
            auto c = MakeOrder(order, deep);
            // Exactly Deep apart the pair still counts with weight Mask >> (Deep - 1) = 1, since
            // only the rider is shared; one position further it counts nothing.
            EXPECT_EQ(c->CalcCost(0), gap == deep ? 1 : 0) << deep << " " << gap;
            EXPECT_EQ(c->CalcCost(gap), gap == deep ? 1 : 0);
        }
    }
}

TEST(Cost, WindowsAreClippedAndSameRiderAndHorseCountsTwice) {
    // Depth larger than the order: every other passage is a neighbour.
    auto c = MakeOrder({{1, 1}, {2, 2}, {1, 1}}, 10);
    // Positions 0 and 2 are 2 apart at depth 10, so the weight is 1023 >> 1 = 511, doubled because
    // both rider and horse match.
    EXPECT_EQ(c->CalcCost(0), 2 * (c->Mask >> 1));
    EXPECT_EQ(c->CalcCost(2), 2 * (c->Mask >> 1));
    EXPECT_EQ(c->CalcCost(1), 0);
}

TEST(Cost, UniqueRiderAndHorseCostNothingAnywhere) {
    auto c = MakeOrder({{1, 1}, {2, 2}, {1, 2}, {3, 3}, {1, 1}});
    c->CalcAllCosts();
    for (int32_t b = 0; b < 5; ++b) {
        EXPECT_EQ(c->CalcSwapCost(3, b), 0);
        EXPECT_EQ(c->CalcCost(3), 0);
    }
}

TEST(Cost, IdenticalPassagesAtDepth48StayExact) {
    auto c = MakeOrder(std::vector<std::pair<int, int>>(97, {1, 1}), 48);
    // Position 48 of 97 has 48 neighbours on each side, so every weight of the depth-48 window is
    // counted, giving 4 * (2^49 - 50).
    EXPECT_EQ(c->CalcCost(48), 4 * ((int64_t{1} << 49) - 50));

    auto full = MakeOrder(std::vector<std::pair<int, int>>(256, {1, 1}), 48);
    const int64_t total = full->CalcAllCosts();
    int64_t expected = 0;
    for (int32_t i = 0; i < 256; ++i) {
        for (int32_t j = 0; j < 256; ++j) {
            const int32_t d = std::abs(i - j);
            if (d >= 1 && d <= 48) expected += 2 * (full->Mask >> (d - 1));
        }
    }
    EXPECT_EQ(total, expected);
    // Even 256 identical passages at the deepest window stay below 2^60, so the int64 sums cannot
    // overflow here.
    EXPECT_LT(total, int64_t{1} << 60);
}

// Exchanging a and b lowers the total by twice the gain that the optimiser computes.
TEST(Cost, ExchangeChangesTheTotalByTwiceTheGain) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const int n = 2 + static_cast<int>(rng() % 40);
        std::vector<std::pair<int, int>> order;
        for (int k = 0; k < n; ++k) {
            // The horse is drawn first: the order of a call's arguments is the compiler's.
            const int horse = static_cast<int>(1 + rng() % 6);
            order.emplace_back(1 + rng() % 6, horse);
        }
        auto c = MakeOrder(order, 1 + static_cast<int32_t>(rng() % 48));
        const int64_t before = c->CalcAllCosts();
        const auto a = static_cast<int32_t>(rng() % n);
        const auto b = static_cast<int32_t>(rng() % n);
        const int64_t gain =
            c->Passes[a].Cost + c->Passes[b].Cost - c->CalcSwapCost(a, b) - c->CalcSwapCost(b, a);
        const int64_t predictedAtB = c->CalcSwapCost(a, b);
        std::swap(c->Passes[a], c->Passes[b]);
        EXPECT_EQ(c->CalcAllCosts(), before - 2 * gain);
        EXPECT_EQ(c->Passes[b].Cost, predictedAtB);
    }
}
