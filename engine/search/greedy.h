// The greedy walk over a goal: each position in turn, from the first, is exchanged with the later
// partner whose exchange lowers the goal's value most (the first of equals), pinned places left
// out; walks follow one another until one lowers nothing or the value reaches zero. Written once
// for every goal; a goal may price the partners of a position in one go (BestLaterPartner) when
// it knows a faster way to the same choice.
#pragma once

#include "engine/search/goal.h"

#include <concepts>
#include <cstdint>

// What the walk asks of a goal. Price(a, b) is the change of the value that exchanging a and b
// would make, and a default-built price is no change: the walk takes only prices below it.
// Value() is the goal's value, whose default-built value is the least there is.
template <class G>
concept TGreedyGoal = requires(G g, const G cg, int32_t a, int32_t b) {
    { cg.Size() } -> std::convertible_to<int32_t>;
    { cg.Pinned(a) } -> std::convertible_to<bool>;
    { cg.Price(a, b) < cg.Price(a, b) } -> std::convertible_to<bool>;
    { cg.Value() < cg.Value() } -> std::convertible_to<bool>;
    {g.Swap(a, b)};
};

struct TGreedyWalks {
    int32_t Walks = 0;     // walks begun, the last one that lowered nothing included
    int32_t Exchanges = 0; // over all walks
};

// The later partner of a whose exchange lowers the value most; -1 when none does or a is pinned.
// A goal whose exchanges stay within ranges (TRangedGoal) is offered the partners of a's range.
template <TGreedyGoal G> [[nodiscard]] int32_t BestLaterPartner(const G& goal, int32_t a) {
    if constexpr (requires { goal.BestLaterPartner(a); }) {
        return goal.BestLaterPartner(a);
    } else {
        using TPrice = decltype(goal.Price(a, a));
        if (goal.Pinned(a)) return -1;
        TPrice best{};
        int32_t partner = -1;
        int32_t end = goal.Size();
        if constexpr (TRangedGoal<G>) end = goal.PartnerRange(a).second;
        for (int32_t b = a + 1; b < end; ++b) {
            if (goal.Pinned(b)) continue;
            const TPrice price = goal.Price(a, b);
            if (price < best) {
                best = price;
                partner = b;
            }
        }
        return partner;
    }
}

// Walks over the goal; after each exchange, exchanged(a, b, walks so far) returns true to end the
// run there.
template <TGreedyGoal G, class TExchanged>
TGreedyWalks GreedyWalks(G& goal, TExchanged&& exchanged) {
    using TValue = decltype(goal.Value());
    TGreedyWalks r;
    const int32_t n = goal.Size();
    bool stop = false;
    while (!stop) {
        ++r.Walks;
        const TValue previous = goal.Value();
        for (int32_t a = 0; a < n - 1; ++a) {
            const int32_t partner = BestLaterPartner(goal, a);
            if (partner >= 0) {
                goal.Swap(a, partner);
                ++r.Exchanges;
                stop = exchanged(a, partner, static_cast<const TGreedyWalks&>(r));
            }
            if (stop || !(TValue{} < goal.Value())) break;
        }
        if (!(goal.Value() < previous && TValue{} < goal.Value())) break;
    }
    return r;
}
