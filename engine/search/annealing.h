// Simulated annealing over exchanges of positions, on any goal (engine/search/goal.h).
// - A candidate exchanges a position drawn among those in conflict with a partner: drawn at
//   random among its possible partners; or, now and then, the one whose exchange helps most; or
//   a move of the goal's own.
// - A worsening d is taken with probability exp(-d / (T x Scale)), or relative to the value for a
//   goal with a Floor; T falls geometrically from HotT to ColdT over each cycle of CycleMoves
//   moves, so that a run depends on the seed and the number of moves only, never on the clock.
// - The set of positions in conflict is listed afresh every RescanMoves moves and whenever it
//   runs empty; between two listings a moved position joins it, and one drawn without a conflict
//   leaves it. When a fresh listing finds it empty, the worker is settled: every conflict left lies
//   between pinned positions.
// Several of them run side by side (engine/search/parallel_search.h), each with a seed of its
// own; one that finds nothing better for a while goes on from the best order of all.
#pragma once

#include "engine/search/goal.h"
#include "engine/search/parallel_search.h"
#include "engine/search/position_set.h"
#include "engine/search/search_random.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// What a goal's own moves may do with the worker that offers them.
class TAnnealMoves {
  public:
    virtual ~TAnnealMoves() = default;
    // Whether a change of the energy by delta, from the value `before`, is taken.
    virtual bool Accept(int64_t delta, int64_t before) = 0;
    // The occupant of pos was moved: it may be in conflict now.
    virtual void Moved(int32_t pos) = 0;
    virtual TRandom& Random() = 0;
};

template <TSearchGoal G> class TAnnealing : public TSearchWorker, private TAnnealMoves {
  public:
    // The goal is the worker's own, built by the caller from the order to start from.
    TAnnealing(G goal, uint64_t seed)
        : Goal(std::move(goal)), N(Goal.Size()), Rng(seed), Conflicts(N), Best(Goal.Order()),
          BestPacked(Goal.Packed()) {
        for (auto& e : Exponential)
            e = -std::log1p(-Rng.Unit());
        Rescan();
    }

    void Work(uint64_t limit, TSearchControl& control) override {
        Control = &control;
        LastThreshold = control.Threshold();
        while (BestPacked >= control.Threshold() && Tried < limit && !Settled) {
            if (Tried % TableMoves == 0) SetTemperature();
            if (Tune.RescanMoves > 0 && Tried % Tune.RescanMoves == 0) Rescan();
            ++Tried;
            if (Tried % CheckEvery == 0 && control.Stop(Tried)) return;
            Try();
        }
        if (BestPacked < control.Threshold() || Settled) control.Reached(Tried);
    }

    [[nodiscard]] uint64_t Moves() const override { return Tried; }
    [[nodiscard]] uint64_t EpochMoves() const override { return Tune.EpochMoves; }
    [[nodiscard]] bool Done() const override { return Settled || BestPacked < LastThreshold; }
    [[nodiscard]] int64_t BestValue() const override { return BestPacked; }
    [[nodiscard]] const std::vector<int32_t>& BestOrder() const override { return Best; }
    [[nodiscard]] double SecondsToBest() const { return BestSeconds; }
    // Every conflict left lies between pinned positions: no order that keeps them does better.
    [[nodiscard]] bool IsSettled() const { return Settled; }

    void Take(const std::vector<int32_t>& order, int64_t value) override {
        Goal.Reset(order);
        Rescan();
        if (value < BestPacked) {
            BestPacked = value;
            Best = order;
        }
    }

  private:
    static constexpr TAnnealTuning Tune = G::Tuning;
    // Moves between two looks at the clock and the other searches.
    static constexpr uint64_t CheckEvery = 256;
    // The temperature is set afresh every TableMoves moves, with the acceptance margins of a
    // table of exponential draws, so that no logarithm is taken per candidate.
    static constexpr uint64_t TableMoves = 1024;
    static_assert(Tune.EpochMoves % TableMoves == 0 && Tune.CycleMoves > 0);

    void SetTemperature() {
        const double phase =
            static_cast<double>(Tried % Tune.CycleMoves) / static_cast<double>(Tune.CycleMoves);
        const double t = Tune.HotT * std::pow(Tune.ColdT / Tune.HotT, phase);
        for (std::size_t k = 0; k < Exponential.size(); ++k)
            Margin[k] =
                Tune.Floor > 0 ? std::expm1(t * Exponential[k]) : t * Goal.Scale() * Exponential[k];
    }

    bool Accept(int64_t delta, int64_t before) override {
        if (delta <= 0) return true;
        const double margin = Margin[Rng.Next() & (Margin.size() - 1)];
        const double room =
            Tune.Floor > 0 ? (Tune.Floor + static_cast<double>(before)) * margin : margin;
        return static_cast<double>(delta) < room;
    }

    void Moved(int32_t pos) override {
        if (!Goal.Pinned(pos)) Conflicts.Add(pos);
        Keep();
    }
    TRandom& Random() override { return Rng; }

    void Rescan() {
        Conflicts.Clear();
        for (int32_t i = 0; i < N; ++i)
            if (!Goal.Pinned(i) && Goal.InConflict(i)) Conflicts.Add(i);
        Settled = Conflicts.Empty();
    }

    // The partners of a: [first, end).
    [[nodiscard]] std::pair<int32_t, int32_t> Range(int32_t a) const {
        if constexpr (TRangedGoal<G>)
            return Goal.PartnerRange(a);
        else
            return {0, N};
    }

    void Try() {
        if (Conflicts.Empty()) {
            Rescan();
            if (Settled) return;
        }
        int32_t a = 0;
        int32_t b = 0;
        if constexpr (TRangedGoal<G>) {
            a = Conflicts[Rng.Below(Conflicts.Size())];
            const auto [first, end] = Range(a);
            b = first + Rng.Below(end - first);
        } else {
            const auto [slot, partner] = Rng.Draw2(Conflicts.Size(), N);
            a = Conflicts[slot];
            b = partner;
        }
        if (!Goal.InConflict(a)) {
            Conflicts.Remove(a);
            return;
        }
        const double kind = Rng.Unit();
        if (kind < Tune.OwnRate) {
            if constexpr (requires { Goal.TryOwnMove(a, b, kind, *this); })
                Goal.TryOwnMove(a, b, kind, static_cast<TAnnealMoves&>(*this));
        } else if (kind < Tune.OwnRate + Tune.BestRate) {
            TryBest(a);
        } else if (a != b && !Goal.Pinned(b)) {
            if (Accept(Goal.Price(a, b), Goal.Packed())) Exchange(a, b);
        }
    }

    // The partner whose exchange lowers the energy most (the first of equals from a random
    // place).
    void TryBest(int32_t a) {
        const auto [first, end] = Range(a);
        const int32_t size = end - first;
        int64_t least = std::numeric_limits<int64_t>::max();
        int32_t partner = -1;
        const int32_t start = first + Rng.Below(size);
        for (int32_t k = 0, b = start; k < size; ++k, b = b + 1 < end ? b + 1 : first) {
            if (b == a || Goal.Pinned(b)) continue;
            const int64_t e = Goal.Price(a, b);
            if (e < least) {
                least = e;
                partner = b;
            }
        }
        if (partner >= 0 && Accept(least, Goal.Packed())) Exchange(a, partner);
    }

    void Exchange(int32_t a, int32_t b) {
        Goal.Swap(a, b);
        if (!Goal.Pinned(b)) Conflicts.Add(b);
        if (!Goal.Pinned(a)) Conflicts.Add(a);
        Keep();
    }

    void Keep() {
        if (Goal.Packed() >= BestPacked) return;
        BestPacked = Goal.Packed();
        Best = Goal.Order();
        BestSeconds = Control->Seconds();
        Control->Improved(BestPacked);
    }

    G Goal;
    int32_t N;
    TRandom Rng;
    TSearchControl* Control = nullptr;
    TPositionSet Conflicts; // positions that may be in conflict, pinned ones never
    std::vector<int32_t> Best;
    int64_t BestPacked;
    int64_t LastThreshold = std::numeric_limits<int64_t>::min();
    bool Settled = false;
    std::array<double, 256> Exponential{};
    std::array<double, 256> Margin{};
    uint64_t Tried = 0;
    double BestSeconds = 0;
};
