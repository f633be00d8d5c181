#include "engine/model/generator.h"
#include "engine/neighbour/lower_bound.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>

namespace {

// The least share over every placement of `count` passages among n positions, by enumeration.
int64_t LeastShareByEnumeration(int32_t count, int32_t n, int32_t deep) {
    const int64_t mask = (int64_t{1} << deep) - 1;
    int64_t least = -1;
    for (uint32_t set = 0; set < (1u << n); ++set) {
        if (std::popcount(set) != count) continue;
        int64_t sum = 0;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = i + 1; j < n && j - i <= deep; ++j)
                if ((set >> i & 1u) != 0 && (set >> j & 1u) != 0) sum += mask >> (j - i - 1);
        if (least < 0 || 2 * sum < least) least = 2 * sum;
    }
    return least;
}

// The least total over every order of the passages of c, by branch and bound: orders are built
// line by line, and a partial order is dropped once its pairs weigh as much as the best complete
// one (they only grow); of identical passages left, only the first is tried at a line.
int64_t LeastTotalByEnumeration(const TCompetition& c) {
    const int32_t n = c.NbPass;
    std::vector<int32_t> order(static_cast<std::size_t>(n));
    std::vector<bool> used(static_cast<std::size_t>(n), false);
    int64_t least = n == 0 ? 0 : std::numeric_limits<int64_t>::max();
    std::function<void(int32_t, int64_t)> place = [&](int32_t pos, int64_t partial) {
        if (partial >= least) return;
        if (pos == n) {
            least = partial;
            return;
        }
        for (int32_t i = 0; i < n; ++i) {
            bool twin = used[i];
            for (int32_t j = 0; j < i && !twin; ++j)
                twin = !used[j] && c.Passes[j].Jk == c.Passes[i].Jk &&
                       c.Passes[j].Cv == c.Passes[i].Cv;
            if (twin) continue;
            int64_t added = 0;
            for (int32_t d = 1; d <= std::min(c.Deep, pos); ++d) {
                const TPassage& before = c.Passes[order[pos - d]];
                added += c.Weight(d) * ((before.Jk == c.Passes[i].Jk ? 1 : 0) +
                                        (before.Cv == c.Passes[i].Cv ? 1 : 0));
            }
            used[i] = true;
            order[pos] = i;
            place(pos + 1, partial + 2 * added);
            used[i] = false;
        }
    };
    place(0, 0);
    return least;
}

} // namespace

TEST(LowerBound, ParticipantShareIsTheLeastOverEveryPlacement) {
    for (int32_t n = 1; n <= 12; ++n)
        for (int32_t deep = 1; deep <= 13; ++deep)
            for (int32_t count = 0; count <= n; ++count)
                ASSERT_EQ(ParticipantLowerBound(count, n, deep),
                          count < 2 ? 0 : LeastShareByEnumeration(count, n, deep))
                    << count << " among " << n << " at depth " << deep;
}

TEST(LowerBound, ParticipantShareAtTheEdges) {
    struct Case {
        int32_t count, n, deep;
        int64_t share;
    };
    const Case cases[] = {
        {1, 48, 48, 0}, {0, 10, 4, 0}, {5, 45, 10, 0}, // gaps of 11 just fit
        {5, 44, 10, 2}, // gaps 10, 11, 11, 11: one pair at the depth, weight 1, counted twice
        {2, 13, 12, 2}, // the two ends are 12 apart
        {3, 3, 2, 14},  // two pairs at distance 1 (3 each) and one at 2 (1), counted twice
    };
    for (const auto& k : cases)
        EXPECT_EQ(ParticipantLowerBound(k.count, k.n, k.deep), k.share)
            << k.count << " among " << k.n << " at depth " << k.deep;
}

TEST(LowerBound, ARiderOnEveryPassageGetsExactlyTheTotal) {
    std::vector<std::pair<int, int>> passes;
    for (int h = 1; h <= MaxPass; ++h)
        passes.emplace_back(1, h);
    for (const int32_t deep : {1, 4, 48}) {
        auto c = MakeOrder(passes, deep);
        EXPECT_EQ(LowerBound(*c), c->CalcAllCosts()) << "depth " << deep;
    }
}

// Every order of tiny classes, against the bound of the class.
TEST(LowerBound, NeverExceedsTheTotalOfAnyOrder) {
    struct Case {
        std::vector<std::pair<int, int>> passes;
        bool exact; // a single participant repeats, so the bound is the least total itself
    };
    const std::vector<Case> cases = {
        {{{1, 1}, {1, 2}, {2, 1}, {3, 3}, {1, 3}, {2, 2}}, false},
        {{{1, 1}, {1, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {1, 7}}, true},
        {{{1, 1}, {1, 1}, {2, 2}, {3, 3}, {1, 1}, {4, 4}}, false},
        {{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 3}}, false},
        {{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, true},
    };
    for (const auto& k : cases)
        for (const int32_t deep : {1, 2, 3, 6}) {
            auto c = MakeOrder(k.passes, deep);
            const int64_t least = LeastTotalByEnumeration(*c);
            if (k.exact)
                EXPECT_EQ(LowerBound(*c), least) << "depth " << deep;
            else
                EXPECT_LE(LowerBound(*c), least) << "depth " << deep;
        }

    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        auto c = std::make_unique<TCompetition>();
        Generate(*c, 7, rng);
        c->SetDeep(1 + round % 7);
        EXPECT_LE(LowerBound(*c), LeastTotalByEnumeration(*c)) << "round " << round;
    }
}

// Riders with 3 passages among 9 at depth 3 each fit alone (gaps of 4 need exactly 9 places), so
// their shares are 0; but only one of them can take places 1, 5 and 9, so every order repeats.
TEST(LowerBound, ParticipantsThatFitAloneStillCrowdEachOther) {
    auto c = MakeOrder({{1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {2, 6}, {3, 7}, {3, 8}, {3, 9}}, 2);
    EXPECT_EQ(LowerBound(*c), 0) << "ABCABCABC has no repeat within 2";
    for (const int32_t deep : {3, 4}) {
        c->SetDeep(deep);
        EXPECT_EQ(ParticipantLowerBound(3, 9, deep), deep == 3 ? 0 : 2 * 2);
        EXPECT_EQ(LowerBound(*c), LeastTotalByEnumeration(*c)) << "depth " << deep;
    }
    EXPECT_EQ(LowerBound(*c), 3 * 2 * 2 * 3) << "ABCABCABC: each rider two pairs at distance 3";
}

// Ten riders ride twice among 30 passages at depth 20: each needs 21 lines between its rides, so
// all first rides would fall in lines 1 to 9. The firsts and lasts of the ten take 20 different
// lines, so their spans add up to at most 10 x 20: at best every rider keeps 20 lines, weight 1.
TEST(LowerBound, TenRidersRidingTwiceCannotAllKeepTheirDistance) {
    auto c = MakeOrder(TenRidersRidingTwice(), 20);
    EXPECT_EQ(ParticipantLowerBound(2, 30, 20), 0);
    EXPECT_EQ(LowerBound(*c), 10 * 2);
    c->SetDeep(19);
    EXPECT_EQ(LowerBound(*c), 0) << "gaps of 20 are free at depth 19";
}

namespace {

// Small classes where participants compete for the same places: a few riders and horses with
// two or three passages each at a large depth.
std::unique_ptr<TCompetition> CrowdedClass(std::mt19937& rng, int32_t n) {
    std::vector<std::pair<int, int>> passes;
    const int riders = 2 + Draw(rng, n / 2);
    const int horses = 2 + Draw(rng, n / 2);
    for (int32_t i = 0; i < n; ++i) {
        // The horse is drawn first: the order of a call's arguments is the compiler's.
        const int horse = 1 + Draw(rng, horses);
        passes.emplace_back(1 + Draw(rng, riders), horse);
    }
    return MakeOrder(passes, 1 + Draw(rng, n));
}

} // namespace

// Against the least total over every order: never above it, and often equal to it where the
// shares of the participants alone are far below.
TEST(LowerBound, NeverExceedsTheLeastTotalOfCrowdedClasses) {
    std::mt19937 rng(2026);
    int tight = 0;
    int aboveShares = 0;
    constexpr int Rounds = 60;
    for (int round = 0; round < Rounds; ++round) {
        const auto c = CrowdedClass(rng, 7 + round % 3);
        const int64_t least = LeastTotalByEnumeration(*c);
        const int64_t bound = LowerBound(*c);
        int64_t shares = 0;
        for (int32_t r = 0; r < c->NbJk; ++r)
            shares += ParticipantLowerBound(c->Jks[r].Count, c->NbPass, c->Deep);
        for (int32_t h = 0; h < c->NbCv; ++h)
            shares += ParticipantLowerBound(c->Cvs[h].Count, c->NbPass, c->Deep);
        ASSERT_LE(bound, least) << "round " << round;
        ASSERT_GE(bound, shares) << "round " << round;
        tight += bound == least ? 1 : 0;
        aboveShares += bound > shares ? 1 : 0;
    }
    EXPECT_GE(tight, Rounds / 3);
    EXPECT_GE(aboveShares, Rounds / 2);
}
