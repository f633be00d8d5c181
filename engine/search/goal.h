// What the searches ask of a goal. A goal holds an order of the passages (or of a day's starts),
// prices an exchange of two positions without making it, makes it, and packs its value into one
// number where smaller is better. The greedy walk, the annealing worker and the parallel runs are
// written once over this and instantiated per goal: the neighbourhood total of a class, the gaps
// of a class, the gaps of a whole day.
#pragma once

#include <concepts>
#include <cstdint>
#include <vector>

// The settings of an annealing worker on a goal: how long its epochs and cycles are, how hot it
// starts, how a worsening is judged.
struct TAnnealTuning {
    uint64_t EpochMoves = 1 << 14; // moves between two exchanges with the other workers
    uint64_t CycleMoves = 200'000; // the temperature falls from HotT to ColdT over a cycle
    uint64_t RescanMoves = 4096;   // the positions in conflict are listed afresh; 0: never
    double HotT = 0.5;
    double ColdT = 0.01;
    // Share of the candidates that exchange with the best partner rather than a random one.
    double BestRate = 0.05;
    // Share of the candidates handed to the goal's own moves (TryOwnMove), drawn before the
    // best partner's.
    double OwnRate = 0.0;
    // Above 0: a worsening is judged relative to the value, exp(-ln((Floor + v + d) / (Floor +
    // v)) / T), for values that span many orders of magnitude. 0: absolutely, exp(-d / (T x
    // Scale())).
    double Floor = 0.0;
};

// The core of a goal.
template <class G>
concept TExchangeGoal = requires(G g, const G cg, int32_t a, int32_t b,
                                 const std::vector<int32_t>& order) {
    { cg.Size() } -> std::convertible_to<int32_t>;
    // The value of the order held, smaller is better.
    { cg.Packed() } -> std::convertible_to<int64_t>;
    // What exchanging the occupants of a and b adds to the energy the annealing minimises (it
    // need not be the packed value's change, only lead towards it).
    { cg.Price(a, b) } -> std::convertible_to<int64_t>;
    {g.Swap(a, b)};
    // The occupant of this position takes part in something that costs: moving it may help.
    { cg.InConflict(a) } -> std::convertible_to<bool>;
    // Pinned positions take part in no exchange.
    { cg.Pinned(a) } -> std::convertible_to<bool>;
    // Which of the positions as built stands at each position now.
    { cg.Order() } -> std::convertible_to<const std::vector<int32_t>&>;
    // The order given (as Order() returns it) in place of the one held.
    {g.Reset(order)};
};

// A goal the annealing runs on: the core, plus its tuning and the scale of its energies.
template <class G>
concept TSearchGoal = TExchangeGoal<G> && requires(const G cg) {
    { G::Tuning } -> std::convertible_to<TAnnealTuning>;
    // A typical energy of one conflict, for the absolute temperature.
    { cg.Scale() } -> std::convertible_to<double>;
};

// A goal whose exchanges stay within ranges of positions (the classes of a day): the partners of
// a are the positions [first, end) of PartnerRange(a).
template <class G>
concept TRangedGoal = requires(const G cg, int32_t a) {
    { cg.PartnerRange(a) } -> std::convertible_to<std::pair<int32_t, int32_t>>;
};
