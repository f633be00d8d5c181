#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

namespace {

std::pair<int32_t, int32_t> Proximity(const TCompetition& c) {
    int32_t ok = -1;
    const int32_t sum = c.CalcProximity(ok);
    return {ok, sum};
}

} // namespace

TEST(Proximity, WorkedOrderAtDepthsFourAndTwo) {
    EXPECT_EQ(Proximity(*WorkedOrder(4)), (std::pair{0, 9}));
    EXPECT_EQ(Proximity(*WorkedOrder(2)), (std::pair{1, 6}));
    // The optimised order: distances 2, 3, 2, 3, 2, 3.
    EXPECT_EQ(Proximity(*MakeOrder({{1, 3}, {2, 1}, {1, 2}, {3, 3}, {2, 2}, {1, 1}})),
              (std::pair{0, 15}));
}

TEST(Proximity, EmptyAndSingleOrders) {
    EXPECT_EQ(Proximity(TCompetition{}), (std::pair{0, 0}));
    EXPECT_EQ(Proximity(*MakeOrder({{1, 1}})), (std::pair{1, 0}));
}

TEST(Proximity, NearestRepeatOnEitherSideWithinDeep) {
    // Rider 1 at 0 and 3, horse 1 at 3 and 5: the passage at 3 has repeats 3 before, 2 after.
    auto c = MakeOrder({{1, 2}, {10, 10}, {11, 11}, {1, 1}, {12, 12}, {2, 1}}, 4);
    EXPECT_EQ(Proximity(*c), (std::pair{3, 3 + 2 + 2}));
    // Repeats 2 before and 2 after.
    EXPECT_EQ(Proximity(*MakeOrder({{1, 2}, {10, 10}, {1, 1}, {11, 11}, {2, 1}}, 4)),
              (std::pair{2, 2 + 2 + 2}));
    // At distance Deep the passage is KO with distance Deep; at Deep + 1 it is OK.
    EXPECT_EQ(Proximity(*MakeOrder({{1, 1}, {2, 2}, {3, 3}, {1, 4}}, 3)), (std::pair{2, 6}));
    EXPECT_EQ(Proximity(*MakeOrder({{1, 1}, {2, 2}, {3, 3}, {1, 4}}, 2)), (std::pair{4, 0}));
    // Same rider and same horse count once.
    EXPECT_EQ(Proximity(*MakeOrder({{1, 1}, {1, 1}}, 2)), (std::pair{0, 2}));
}
