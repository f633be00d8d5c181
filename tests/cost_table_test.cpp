/*
 * Checks TCostTable against TCompetition's own full recount. Each test builds a table from an
 * order and compares its total and per-position costs with CalcAllCosts and CalcCost. It then
 * checks that SwapDelta predicts the change a swap makes and that Swap keeps the table in step.
 * WriteTo puts the table's order back into the competition.
 */
#include "engine/neighbour/cost_table.h"
#include "engine/model/generator.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// An ASSERT failure returns from this helper only, so the calling test carries on; the total is
// checked before the per-position costs.
void ExpectSameCosts(const TCostTable& f, TCompetition& c) {
    ASSERT_EQ(f.Total(), c.CalcAllCosts());
    for (int32_t i = 0; i < c.NbPass; ++i)
        ASSERT_EQ(f.Cost(i), c.CalcCost(i)) << "position " << i;
}

} // namespace

TEST(CostTable, WorkedOrderCostsAndExchange) {
    auto c = WorkedOrder();
    TCostTable f(*c);
    EXPECT_EQ(f.Total(), 90);
    ExpectSameCosts(f, *c);
    // Exchanging positions 2 and 3 brings the total from 90 to 74.
    EXPECT_EQ(f.SwapDelta(2, 3), -16);
    // The delta does not depend on argument order, and a position exchanged with itself changes
    // nothing.
    EXPECT_EQ(f.SwapDelta(3, 2), -16);
    EXPECT_EQ(f.SwapDelta(4, 4), 0);
    f.Swap(2, 3);
    EXPECT_EQ(f.Total(), 74);
    // Order gives the original index of each passage now at each position.
    EXPECT_EQ(f.Order(), (std::vector<int32_t>{0, 1, 3, 2, 4, 5}));
}

// Every exchange, on random orders at every depth, against a full recount before and after.
TEST(CostTable, SwapDeltaEqualsTheChangeOfCalcAllCosts) {
    std::mt19937 rng(2024);
    for (int32_t deep = MinDeep; deep <= MaxDeep; ++deep) {
        auto c = std::make_unique<TCompetition>();
        // Orders both shorter and longer than the depth, with repeats of every kind.
        Generate(*c, 2 + Draw(rng, 70), rng);
        c->SetDeep(deep);
        TCostTable f(*c);
        ExpectSameCosts(f, *c);
        for (int move = 0; move < 30; ++move) {
            const int32_t a = Draw(rng, c->NbPass);
            const int32_t b = Draw(rng, c->NbPass);
            const int64_t before = c->CalcAllCosts();
            const int64_t delta = f.SwapDelta(a, b);
            // The competition is swapped by hand so that CalcAllCosts recounts the new order
            // independently of the table.
            std::swap(c->Passes[a], c->Passes[b]);
            ASSERT_EQ(delta, c->CalcAllCosts() - before)
                << "depth " << deep << ", " << a << "<->" << b;
            f.Swap(a, b);
            ExpectSameCosts(f, *c);
        }
    }
}

TEST(CostTable, SharedRiderAndHorseAndTheDeepestWeights) {
    // Identical passages count their weight twice, and exchanging them changes nothing.
    auto same = MakeOrder(std::vector<std::pair<int, int>>(97, {1, 1}), 48);
    TCostTable f(*same);
    // With Mask = 2^48 - 1, a neighbour at distance d weighs 2^(49-d) - 1; summing over d = 1..48
    // gives 2^49 - 50, and two sides times two shared fields give 4 times that.
    EXPECT_EQ(f.Cost(48), 4 * ((int64_t{1} << 49) - 50));
    EXPECT_EQ(f.SwapDelta(0, 96), 0);

    auto mixed = MakeOrder({{1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 1}, {3, 3}, {2, 1}}, 48);
    TCostTable g(*mixed);
    for (int32_t a = 0; a < mixed->NbPass; ++a)
        for (int32_t b = 0; b < mixed->NbPass; ++b) {
            auto copy = std::make_unique<TCompetition>(*mixed);
            std::swap(copy->Passes[a], copy->Passes[b]);
            // Each exchange is checked on a fresh copy and g is never swapped, so g.Total() stays
            // the original total throughout.
            EXPECT_EQ(g.SwapDelta(a, b), copy->CalcAllCosts() - g.Total()) << a << "<->" << b;
        }
}

TEST(CostTable, WritesTheOrderItHoldsBack) {
    auto c = WorkedOrder();
    TCostTable f(*c);
    f.Swap(0, 4);
    f.Swap(1, 2);
    // Until WriteTo, c still holds its original order; the table keeps its swaps to itself.
    f.WriteTo(*c);
    EXPECT_EQ(Bibs(*c),
              (std::vector<std::pair<int, int>>{{1, 3}, {2, 1}, {1, 2}, {3, 3}, {1, 1}, {2, 2}}));
    EXPECT_EQ(c->CalcAllCosts(), f.Total());
}
