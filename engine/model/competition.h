// The whole state of a competition: riders, horses, the running order and its costs.
#pragma once

#include "engine/model/role.h"

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int32_t MaxJk = 256;
inline constexpr int32_t MaxCv = 256;
inline constexpr int32_t MaxPass = 256;
inline constexpr int32_t MinDeep = 1;
inline constexpr int32_t MaxDeep = 48;
inline constexpr int32_t DefaultDeep = 4;
inline constexpr char DefaultSep = ';';
inline constexpr int32_t MaxNameLen = 255;

// The weight rule: a repeat at distance 1 weighs 2^deep - 1, the mask, and the weight halves,
// rounded down, with each further step (15, 7, 3, 1 at depth 4); beyond the depth it is 0.
[[nodiscard]] constexpr int64_t MaskOf(int32_t deep) {
    return (int64_t{1} << deep) - 1;
}
[[nodiscard]] constexpr int64_t WeightOf(int32_t deep, int32_t d) {
    return d >= 1 && d <= deep ? MaskOf(deep) >> (d - 1) : 0;
}
// The weight one step further than w, within the depth. The cost's walks away from a passage
// take it step by step: a shift by one is cheaper there than WeightOf's shift by a distance.
[[nodiscard]] constexpr int64_t NextWeight(int64_t w) {
    return w >> 1;
}

// A name of at most 255 bytes, stored inline so that the tables never allocate.
class TName {
  public:
    TName() = default;
    explicit TName(std::string_view text) { Assign(text); }

    // Keeps the first 255 bytes, even inside a multi-byte character.
    void Assign(std::string_view text);
    void Clear() { Len = 0; }
    [[nodiscard]] std::string_view View() const { return {Bytes.data(), Len}; }
    [[nodiscard]] int32_t Size() const { return Len; }
    operator std::string_view() const { return View(); }

  private:
    uint8_t Len = 0;
    std::array<char, MaxNameLen> Bytes{};
};

// One rider or one horse.
struct TParticipant {
    int32_t Count = 0; // passages that refer to this participant
    int32_t Num = 0;   // bib number
    TName Name;
};

// One line of the running order: a rider on a horse.
struct TPassage {
    int64_t Cost = 0; // cost at its position, as stored by the last CalcAllCosts
    int32_t Jk = 0;   // index into Jks
    int32_t Cv = 0;   // index into Cvs
    // Kept at its place by both optimisers; follows its passage through hand edits. Never
    // written to the running-order file.
    bool Pinned = false;

    // The rider's or the horse's index.
    [[nodiscard]] int32_t Of(TRole role) const { return role == TRole::Rider ? Jk : Cv; }
};

// What a pair of passages weighs on each of the two: the weight of their distance once for every
// participant they share. A passage's cost is the sum over its pairs within the depth; CalcCost
// walks them, the cost table keeps the same sums per participant.
[[nodiscard]] constexpr int64_t PairWeight(int64_t weight, const TPassage& x, const TPassage& y) {
    return weight * ((x.Jk == y.Jk ? 1 : 0) + (x.Cv == y.Cv ? 1 : 0));
}

// The rider table and the horse table have the same shape.
using TParticipantTable = std::array<TParticipant, MaxJk>;
static_assert(MaxCv == MaxJk);

struct TCompetition {
    char Sep = DefaultSep;
    int32_t Deep = DefaultDeep;
    int32_t NbJk = 0;
    int32_t NbCv = 0;
    int32_t NbPass = 0;
    int64_t Cost = 0;
    int64_t CostRef = 0;
    int64_t Mask = MaskOf(DefaultDeep); // the weight at distance 1
    TParticipantTable Jks{};
    TParticipantTable Cvs{};
    std::array<TPassage, MaxPass> Passes{};

    // The riders' or the horses' table, and how many of its entries are in use.
    [[nodiscard]] const TParticipantTable& Table(TRole role) const {
        return role == TRole::Rider ? Jks : Cvs;
    }
    [[nodiscard]] int32_t Count(TRole role) const { return role == TRole::Rider ? NbJk : NbCv; }

    // Accepts 1 to 48; sets Mask and CostRef. Returns false and changes nothing otherwise.
    bool SetDeep(int32_t value);
    // The weight of a repeat at distance d, at this depth.
    [[nodiscard]] int64_t Weight(int32_t d) const { return WeightOf(Deep, d); }

    // Cost of the passage at i; -1 when i is not a position in use.
    [[nodiscard]] int64_t CalcCost(int32_t i) const;
    // Cost the passage now at a would have at b after exchanging a and b; 0 outside the order.
    [[nodiscard]] int64_t CalcSwapCost(int32_t a, int32_t b) const;
    // Stores every passage's cost and returns the total (TCompetition::Cost is not written).
    int64_t CalcAllCosts();
    // Sum of the nearest-repeat distances within Deep; okCount gets the conflict-free passages.
    [[nodiscard]] int32_t CalcProximity(int32_t& okCount) const;

    // What a host's ShowResults does first: bring Cost up to date when there are passages.
    void RefreshCost();
};

// The notifications by which the optimiser shows its progress on a window.
class TCompetitionHost {
  public:
    virtual ~TCompetitionHost() = default;

    virtual void ShowPhase(std::string_view text) = 0;
    // Must begin with TCompetition::RefreshCost().
    virtual void ShowResults() = 0;
    virtual void OptimizeBegin(bool stepByStep) = 0;
    virtual void ShowSwap(int32_t a, int32_t b) = 0;
    virtual void OptimizeEnd(int32_t highest) = 0;

    // The blocking wait after each shown step; a window sleeps, a test does not.
    virtual void Pause(int32_t ms) = 0;
    // Polled after every exchange: true ends the run there (OptimizeEnd is still sent).
    [[nodiscard]] virtual bool StopRequested() const { return false; }
    // Every exchange, in both modes, for callers that keep a trace of the run.
    virtual void Exchanged(int32_t /*a*/, int32_t /*b*/) {}
};
