// A lower bound of the total that looks at all participants at once: a Lagrangian relaxation of
// the order. Riders and horses are placed by groups (a group is one participant, or several with
// the same number of passages, placed alike), each group where it is cheapest for it at the
// current prices of the places; each place, apart, takes the kind of passage that pays it best.
// What ties the two together, that a group stands where passages of theirs stand, is priced
// instead of kept. At any prices the sum is below the least total of every order; the prices are
// then moved towards the highest such sum by subgradient steps.
#pragma once

#include <cstdint>
#include <vector>

// Participants of one group: each has Count passages and, alone in the order, could not weigh
// less than Alone (scaled, as everything here).
struct TRelaxGroup {
    int32_t Count = 0;
    int32_t Members = 1;
    int64_t Alone = 0;
};

// A kind of passage: its rider's group and its horse's group (-1 for a participant with a single
// passage, who weighs nothing), and how many passages of the order are of that kind.
struct TRelaxKind {
    int32_t Rider = -1;
    int32_t Horse = -1;
    int32_t Supply = 0;
};

class TRelaxation {
  public:
    // The groups of riders and horses and the kinds of the nbPass passages (their Supply adds up
    // to nbPass), at a depth.
    TRelaxation(int32_t nbPass, int32_t deep, std::vector<TRelaxGroup> groups,
                std::vector<TRelaxKind> kinds);

    // Every weight and price is a whole number of 1 / Scale(deep) of the smallest weight, so
    // that the sums are exact and the weights stay below 2^48 at every depth.
    [[nodiscard]] static int64_t Scale(int32_t deep);

    // Starts from the given prices of the places, group by group (row g); kinds at price 0.
    void StartAt(const std::vector<double>& places);

    // Starts from the best prices of a coarser relaxation of the same order: group g here is part
    // of group groupOf[g] there, kind k part of kind kindOf[k]. The sum starts where it ended.
    void StartFrom(const TRelaxation& coarse, const std::vector<int32_t>& groupOf,
                   const std::vector<int32_t>& kindOf);

    // Steps within a budget of work (StepWork() per step); `known` is what some order weighs
    // (scaled): no sum can pass it, and the steps aim at it. Returns the best sum, scaled.
    int64_t Run(int64_t known, int64_t work);

    // The work of one step, in cells of the groups' tables and of the places' choices.
    [[nodiscard]] int64_t StepWork() const;

  private:
    int64_t Evaluate();
    int64_t Path(int32_t g);
    void Row(int32_t k, const int64_t* price, int32_t lo, int32_t hi, int32_t first, int32_t last);
    int64_t Cheapest(int32_t g);
    void Step(double size);
    [[nodiscard]] std::size_t KindAt(std::size_t k) const { return Groups.size() * N + k; }

    std::size_t N;
    int32_t Deep; // the farthest distance that weighs, within the order
    int64_t Unit; // the smallest weight, scaled
    std::vector<TRelaxGroup> Groups;
    std::vector<TRelaxKind> Kinds;
    std::vector<int64_t> Gap; // the weight of a distance, scaled; 0 beyond the depth
    // The prices: of each place for each group (row g), then what a place gains from holding a
    // passage of each kind. As stepped, whole, and where the best sum was found.
    std::vector<double> Prices;
    std::vector<int64_t> Price;
    std::vector<double> BestPrices;
    std::vector<double> Slope;     // the subgradient at the current prices
    std::vector<double> Direction; // of the last step
    std::vector<int64_t> Table;    // least price of k + 1 passages, the last at y: row k
    std::vector<int16_t> From;     // where the one before stands in it
    std::vector<int32_t> Chosen;
    std::vector<int32_t> Cheap;
    int64_t BestValue = 0;
};
