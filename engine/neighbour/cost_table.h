// The cost of an order kept as a table of one row per rider and per horse: for every position,
// what a passage of that participant would pay there. An exchange is then priced in constant time
// and applied in O(Deep), which is what a search that tries millions of exchanges needs.
#pragma once

#include "engine/model/competition.h"

#include <vector>

class TCostTable {
  public:
    // Takes the order Passes[0 .. NbPass) with the depth and weights of c.
    explicit TCostTable(const TCompetition& c);

    [[nodiscard]] int32_t Size() const { return N; }
    // The total CalcAllCosts would give for the order held.
    [[nodiscard]] int64_t Total() const { return Sum; }
    // CalcCost(i) of the order held.
    [[nodiscard]] int64_t Cost(int32_t i) const { return At(Jk[i], i) + At(Cv[i], i); }
    // How much the total changes if the passages at a and b are exchanged.
    [[nodiscard]] int64_t SwapDelta(int32_t a, int32_t b) const;
    void Swap(int32_t a, int32_t b);

    // The row of the rider or of the horse at a position: riders and horses are numbered apart,
    // so equal numbers mean the same participant.
    [[nodiscard]] int32_t Participant(int32_t i, TRole role) const {
        return role == TRole::Rider ? Jk[i] : Cv[i];
    }
    // Which passage of the original order stands at each position.
    [[nodiscard]] const std::vector<int32_t>& Order() const { return Origin; }
    // Writes the order held into c, whose passages must be those the table was built from.
    void WriteTo(TCompetition& c) const;

  private:
    [[nodiscard]] int64_t At(int32_t row, int32_t pos) const { return Cells[row * N + pos]; }
    [[nodiscard]] int64_t* Row(int32_t row) {
        return &Cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(N)];
    }
    // Adds the occurrence of a participant at a position to its row.
    void Spread(int32_t row, int32_t pos);
    // Moves the participants that differ between a and b across the rows, over positions
    // from .. to.
    void Move(int32_t a, int32_t b, int32_t from, int32_t to, bool riders, bool horses);
    void Rebuild();

    int32_t N = 0;
    int32_t Deep = 0;
    int32_t NbJk = 0; // horse rows come after the rider rows
    int32_t NbRows = 0;
    int64_t Sum = 0;
    std::vector<int64_t> Weight;    // by distance, 0 at distance 0 and beyond Deep
    std::vector<int64_t> Around;    // Weight[|d|] at index N + d, for d from -N to N
    std::vector<int32_t> Jk;        // row of the rider at each position
    std::vector<int32_t> Cv;        // row of the horse at each position
    std::vector<int32_t> Origin;    // original index of the passage at each position
    std::vector<TPassage> Original; // the passages as they were given
    std::vector<int64_t> Cells;     // rows x positions
};
