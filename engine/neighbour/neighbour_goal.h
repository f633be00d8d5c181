// The neighbourhood total as a goal of the searches (engine/search/goal.h): the cost table, with
// where each rider's and each horse's passages stand, for the moves of this goal's own.
//
// Its annealing:
// - A candidate exchanges a passage drawn among those in conflict with another one. The partner
//   is drawn anywhere; or among the passages of the same rider (or horse), which moves that
//   rider's horses between his rounds; or it is the best partner of all, which walks straight
//   down where a random partner is nearly always refused. Now and then the candidate is instead
//   the exchange of the places of two riders (or two horses): the k-th passage of one takes the
//   place of the k-th passage of the other. In tight classes, where every rider comes back at a
//   fixed interval, these are the ways to reorder riders and horses without a long detour.
// - The weights span 2^48 to 1, so a worsening is judged relative to the total (a Floor): near a
//   total of 0 a relative judgement would freeze the search, so below the floor it becomes
//   absolute.
#pragma once

#include "engine/neighbour/cost_table.h"
#include "engine/search/annealing.h"
#include "engine/search/goal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

class TNeighbourGoal {
    // Shares of the candidates: the exchange of two participants' places, a partner of the same
    // participant.
    static constexpr double ParticipantRate = 0.02;
    static constexpr double SameRate = 0.5;

  public:
    // Chosen on the test sets of bench/search_bench: hotter starts or longer cycles help one kind
    // of set and hurt another; these keep every family within reach in a second. Epochs of about
    // 3 ms; the places in conflict are never listed afresh but when none is left.
    static constexpr TAnnealTuning Tuning{.EpochMoves = 1 << 16,
                                          .CycleMoves = 300'000,
                                          .RescanMoves = 0,
                                          .HotT = 0.3,
                                          .ColdT = 1e-4,
                                          .BestRate = 0.02,
                                          .OwnRate = ParticipantRate + SameRate,
                                          .Floor = 2000.0};

    // Takes the order Passes[0 .. NbPass) of c.
    explicit TNeighbourGoal(const TCompetition& c)
        : Table(c), N(c.NbPass), Pin(static_cast<std::size_t>(c.NbPass)) {
        for (int32_t i = 0; i < N; ++i)
            Pin[static_cast<std::size_t>(i)] = c.Passes[i].Pinned;
        Locate();
    }

    [[nodiscard]] int32_t Size() const { return N; }
    [[nodiscard]] int64_t Packed() const { return Table.Total(); }
    [[nodiscard]] int64_t Price(int32_t a, int32_t b) const { return Table.SwapDelta(a, b); }
    // Exchanges the passages at a and b, keeping the places of every participant.
    void Swap(int32_t a, int32_t b) {
        for (const TRole role : Roles) {
            const int32_t x = Table.Participant(a, role);
            const int32_t y = Table.Participant(b, role);
            if (x == y) continue;
            auto& index = InPlaces[Index(role)];
            Places[At(x)][At(index[At(a)])] = b;
            Places[At(y)][At(index[At(b)])] = a;
            std::swap(index[At(a)], index[At(b)]);
        }
        Table.Swap(a, b);
    }
    // A passage in conflict with a pinned one has a cost of its own, so it is in conflict too.
    [[nodiscard]] bool InConflict(int32_t pos) const { return Table.Cost(pos) > 0; }
    [[nodiscard]] bool Pinned(int32_t pos) const { return Pin[At(pos)]; }
    [[nodiscard]] const std::vector<int32_t>& Order() const { return Table.Order(); }
    void Reset(const std::vector<int32_t>& order) {
        Table.Reset(order);
        Locate();
    }
    // Unused: the judgement is relative (Tuning.Floor).
    [[nodiscard]] double Scale() const { return 1.0; }
    [[nodiscard]] const TCostTable& Costs() const { return Table; }

    // The exchange of two participants' places, or a partner among the passages of a's own rider
    // (or horse).
    void TryOwnMove(int32_t a, int32_t b, double kind, TAnnealMoves& moves) {
        if (kind < ParticipantRate) {
            if (a != b && !Pinned(b)) TryParticipants(a, b, moves);
        } else {
            TrySame(a, moves);
        }
    }

  private:
    [[nodiscard]] static std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }

    // Where each participant's passages stand.
    void Locate() {
        for (auto& places : Places)
            places.clear();
        for (const TRole role : Roles) {
            InPlaces[Index(role)].resize(At(N));
            for (int32_t i = 0; i < N; ++i) {
                const auto row = At(Table.Participant(i, role));
                if (Places.size() <= row) Places.resize(row + 1);
                InPlaces[Index(role)][At(i)] = static_cast<int32_t>(Places[row].size());
                Places[row].push_back(i);
            }
        }
    }

    // The partner is another passage of the rider (or the horse) at a.
    void TrySame(int32_t a, TAnnealMoves& moves) {
        const uint64_t u = moves.Random().Next();
        const TRole role = Roles[u & 1];
        const auto& places = Places[At(Table.Participant(a, role))];
        const auto others = static_cast<int32_t>(places.size()) - 1;
        if (others == 0) return;
        auto k = static_cast<int32_t>(((u >> 32) * static_cast<uint64_t>(others)) >> 32);
        if (k >= InPlaces[Index(role)][At(a)]) ++k;
        const int32_t b = places[At(k)];
        if (Pinned(b)) return;
        if (!moves.Accept(Table.SwapDelta(a, b), Table.Total())) return;
        Swap(a, b);
        moves.Moved(b);
    }

    // Exchanges the places of the rider (or horse) at a and the one at b, pairing their passages
    // in order; made and undone when refused, which costs O(Deep) per pair.
    void TryParticipants(int32_t a, int32_t b, TAnnealMoves& moves) {
        const TRole role = Roles[moves.Random().Next() & 1];
        const int32_t x = Table.Participant(a, role);
        const int32_t y = Table.Participant(b, role);
        if (x == y) return;
        PlacesX = Places[At(x)];
        PlacesY = Places[At(y)];
        std::sort(PlacesX.begin(), PlacesX.end());
        std::sort(PlacesY.begin(), PlacesY.end());
        const std::size_t pairs = std::min(PlacesX.size(), PlacesY.size());
        for (std::size_t k = 0; k < pairs; ++k)
            if (Pinned(PlacesX[k]) || Pinned(PlacesY[k])) return;
        const int64_t before = Table.Total();
        for (std::size_t k = 0; k < pairs; ++k)
            Swap(PlacesX[k], PlacesY[k]);
        if (!moves.Accept(Table.Total() - before, before)) {
            for (std::size_t k = pairs; k-- > 0;)
                Swap(PlacesX[k], PlacesY[k]);
            return;
        }
        for (std::size_t k = 0; k < pairs; ++k) {
            moves.Moved(PlacesX[k]);
            moves.Moved(PlacesY[k]);
        }
    }

    TCostTable Table;
    int32_t N;
    std::vector<bool> Pin;                        // by position, which pinned passages never leave
    std::vector<std::vector<int32_t>> Places;     // positions of each participant
    std::array<std::vector<int32_t>, 2> InPlaces; // of each position in Places, by role
    std::vector<int32_t> PlacesX;
    std::vector<int32_t> PlacesY;
};

static_assert(TSearchGoal<TNeighbourGoal>);
