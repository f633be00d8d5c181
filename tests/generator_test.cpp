/*
 * Checks the random builder Generate and the draw Draw. Over 200 seeds, a built class has the
 * asked number of passages, capped at 256. Its riders and horses are numbered by first appearance,
 * their counts add up to the passages, and its stored reference cost equals a fresh calculation. A
 * count of zero or less returns false and leaves the class as it was, and draws cover 0 to n-1.
 */
#include "engine/model/generator.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace {

// Each passage's index may be at most the next unseen one, so new riders or horses get 0, 1, 2 in
// order of appearance; names are then the prefix plus index+1.
void ExpectNumberedByFirstAppearance(const TCompetition& c, TRole role) {
    const auto& table = c.Table(role);
    const int32_t count = c.Count(role);
    const std::string prefix = role == TRole::Rider ? "Cavalier_" : "Cheval_";
    int32_t next = 0;
    int32_t total = 0;
    for (int32_t k = 0; k < c.NbPass; ++k) {
        const int32_t i = c.Passes[k].Of(role);
        ASSERT_LE(i, next) << "index " << i << " before " << next - 1 << " appeared";
        if (i == next) ++next;
    }
    EXPECT_EQ(next, count);
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(table[i].Num, i + 1);
        EXPECT_EQ(table[i].Name.View(), prefix + std::to_string(i + 1));
        EXPECT_GE(table[i].Count, 1);
        total += table[i].Count;
    }
    EXPECT_EQ(total, c.NbPass);
}

} // namespace

TEST(Generate, BuildsAConsistentSetForEverySeed) {
    for (uint32_t seed = 0; seed < 200; ++seed) {
        std::mt19937 rng(seed);
        auto c = std::make_unique<TCompetition>();
        // n runs 1, 5, 9 up to 253 as the seed goes 0 to 63, then repeats.
        const int32_t n = 1 + static_cast<int32_t>(seed % 64) * 4;
        c->SetDeep(1 + static_cast<int32_t>(seed % 48));
        ASSERT_TRUE(Generate(*c, n, rng));
        ASSERT_EQ(c->NbPass, std::min(n, 256));
        EXPECT_EQ(c->Passes[0].Jk, 0);
        EXPECT_EQ(c->Passes[0].Cv, 0);
        ExpectNumberedByFirstAppearance(*c, TRole::Rider);
        ExpectNumberedByFirstAppearance(*c, TRole::Horse);
        // Recomputing every cost must give back the reference Generate stored.
        const int64_t ref = c->CostRef;
        EXPECT_EQ(c->CalcAllCosts(), ref);
    }
}

TEST(Generate, CountOfZeroOrLessChangesNothing) {
    auto c = WorkedOrder();
    const auto before = Bibs(*c);
    std::mt19937 rng(1);
    EXPECT_FALSE(Generate(*c, 0, rng));
    EXPECT_FALSE(Generate(*c, -5, rng));
    // Both rejected calls leave the loaded order and its three riders untouched.
    EXPECT_EQ(Bibs(*c), before);
    EXPECT_EQ(c->NbJk, 3);
}

TEST(Generate, OnePassageAndTheCapacity) {
    std::mt19937 rng(3);
    auto c = WorkedOrder(7);
    c->Sep = ':';
    ASSERT_TRUE(Generate(*c, 1, rng));
    EXPECT_EQ(c->NbPass, 1);
    EXPECT_EQ(c->NbJk, 1);
    EXPECT_EQ(c->NbCv, 1);
    EXPECT_EQ(c->Jks[0].Name.View(), "Cavalier_1");
    EXPECT_EQ(c->Cvs[0].Name.View(), "Cheval_1");
    EXPECT_EQ(c->Jks[0].Count, 1);
    EXPECT_EQ(c->CostRef, 0);
    // Depth and separator set before the call survive generation.
    EXPECT_EQ(c->Deep, 7);
    EXPECT_EQ(c->Sep, ':');

    // 300 asks past the capacity; the result is cut to 256.
    ASSERT_TRUE(Generate(*c, 300, rng));
    EXPECT_EQ(c->NbPass, 256);
}

TEST(Generate, DrawsStayInRange) {
    std::mt19937 rng(11);
    for (int32_t n : {1, 2, 48, 256}) {
        int32_t lo = n;
        int32_t hi = -1;
        for (int k = 0; k < 20000; ++k) {
            const int32_t d = Draw(rng, n);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        // With 20000 draws, both ends are expected to appear, so the range is 0 to n-1 inclusive.
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, n - 1);
    }
}
