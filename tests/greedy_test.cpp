#include "engine/search/greedy.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

// A goal of numbers in places: each place wants its own number, and pays the square of the
// difference. Exchanges stay within two halves; one place is pinned.
struct TPlaces {
    std::vector<int64_t> Held;
    std::vector<int64_t> Wanted;
    int32_t Half = 0;
    int32_t Pin = -1;

    [[nodiscard]] int32_t Size() const { return static_cast<int32_t>(Held.size()); }
    [[nodiscard]] bool Pinned(int32_t a) const { return a == Pin; }
    [[nodiscard]] int64_t Cost(int32_t a, int64_t x) const {
        return (x - Wanted[a]) * (x - Wanted[a]);
    }
    [[nodiscard]] int64_t Price(int32_t a, int32_t b) const {
        return Cost(a, Held[b]) + Cost(b, Held[a]) - Cost(a, Held[a]) - Cost(b, Held[b]);
    }
    [[nodiscard]] int64_t Value() const {
        int64_t v = 0;
        for (int32_t a = 0; a < Size(); ++a)
            v += Cost(a, Held[a]);
        return v;
    }
    void Swap(int32_t a, int32_t b) { std::swap(Held[a], Held[b]); }
    [[nodiscard]] std::pair<int32_t, int32_t> PartnerRange(int32_t a) const {
        return a < Half ? std::pair{0, Half} : std::pair{Half, Size()};
    }
};

static_assert(TGreedyGoal<TPlaces> && TRangedGoal<TPlaces>);

} // namespace

// The walks end where no exchange the goal allows lowers the value: within a range, between
// places not pinned. Nothing crosses a range, the pinned place keeps its number, and the count of
// exchanges is that of the callback's calls.
TEST(GreedyWalk, EndsWhereNoAllowedExchangeLowersTheValue) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        TPlaces g;
        const int32_t n = 2 + static_cast<int32_t>(rng() % 30);
        for (int32_t i = 0; i < n; ++i) {
            g.Held.push_back(static_cast<int64_t>(rng() % 20));
            g.Wanted.push_back(static_cast<int64_t>(rng() % 20));
        }
        g.Half = static_cast<int32_t>(rng() % static_cast<uint32_t>(n));
        g.Pin = static_cast<int32_t>(rng() % static_cast<uint32_t>(n));
        const TPlaces given = g;
        int32_t calls = 0;
        const TGreedyWalks walks = GreedyWalks(g, [&](int32_t a, int32_t b, const TGreedyWalks&) {
            EXPECT_EQ(g.PartnerRange(a), g.PartnerRange(b)) << a << "<->" << b;
            ++calls;
            return false;
        });
        EXPECT_EQ(walks.Exchanges, calls);
        EXPECT_LE(g.Value(), given.Value());
        EXPECT_EQ(g.Held[g.Pin], given.Held[g.Pin]);
        if (g.Value() == 0) continue;
        for (int32_t a = 0; a < n; ++a) {
            for (int32_t b = a + 1; b < g.PartnerRange(a).second; ++b) {
                if (a == g.Pin || b == g.Pin) continue;
                ASSERT_GE(g.Price(a, b), 0) << "round " << round << ": " << a << "<->" << b;
            }
        }
    }
}

// The callback's answer ends the run at once.
TEST(GreedyWalk, StopsWhenTheCallbackSaysSo) {
    TPlaces g{{5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5}, 6, -1};
    const TGreedyWalks walks =
        GreedyWalks(g, [](int32_t, int32_t, const TGreedyWalks&) { return true; });
    EXPECT_EQ(walks.Exchanges, 1);
    EXPECT_EQ(walks.Walks, 1);
    EXPECT_EQ(g.Held, (std::vector<int64_t>{0, 4, 3, 2, 1, 5}));
}
