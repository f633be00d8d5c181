/*
 * Builds seeded competitions for the search tests. RandomSet hands a fresh competition to the
 * generator. RidersClass plants an order with no close repeat, renumbers the horses that run,
 * fills the tables and passages, and then shuffles the passages. Every draw comes from one mt19937
 * seeded once, so a seed always gives the same class.
 */
#include "tests/support/search_sets.h"

#include "engine/model/generator.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

std::unique_ptr<TCompetition> RandomSet(int32_t n, int32_t deep, uint32_t seed) {
    auto c = std::make_unique<TCompetition>();
    std::mt19937 rng(seed);
    Generate(*c, n, rng);
    c->SetDeep(deep);
    return c;
}

namespace {

// The passages (rider, horse in the stable) of the planted order; empty when some rider has no
// horse free at his place, and the caller draws again.
std::vector<std::pair<int32_t, int32_t>> PlantedOrder(int32_t n, int32_t riders, int32_t minHorses,
                                                      int32_t maxHorses, int32_t deep,
                                                      std::mt19937& rng) {
    const int32_t stable = 3 * riders;
    std::vector<std::vector<int32_t>> horses(static_cast<std::size_t>(riders));
    for (auto& own : horses) {
        const int32_t count = minHorses + Draw(rng, maxHorses - minHorses + 1);
        // A drawn horse is kept only if the rider does not have it yet, so a rider's list holds
        // distinct stable numbers.
        while (static_cast<int32_t>(own.size()) < count) {
            const int32_t h = Draw(rng, stable);
            if (std::find(own.begin(), own.end(), h) == own.end()) own.push_back(h);
        }
    }
    // Starting every horse at -1 - deep makes pos - lastRun exceed deep from place 0, so each
    // horse is free at first: with deep 4, place 0 gives 0 - (-5) = 5 > 4.
    std::vector<int32_t> lastRun(static_cast<std::size_t>(stable), -1 - deep);
    std::vector<std::pair<int32_t, int32_t>> order;
    for (int32_t pos = 0; pos < n; ++pos) {
        // Rider k holds place k of every round: with 3 riders, places 0, 3 and 6 are rider 0's.
        const int32_t k = pos % riders;
        std::vector<int32_t> free;
        for (const int32_t h : horses[k])
            if (pos - lastRun[h] > deep) free.push_back(h);
        // The empty result tells RidersClass to draw again; the generator has moved on, so the
        // next try differs.
        if (free.empty()) return {};
        const int32_t h = free[Draw(rng, static_cast<int32_t>(free.size()))];
        lastRun[h] = pos;
        order.emplace_back(k, h);
    }
    return order;
}

} // namespace

std::unique_ptr<TCompetition> RidersClass(int32_t n, int32_t riders, int32_t minHorses,
                                          int32_t maxHorses, int32_t deep, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::pair<int32_t, int32_t>> order;
    while (order.empty())
        order = PlantedOrder(n, riders, minHorses, maxHorses, deep, rng);

    // Horses of the stable that never run are left out; the others are numbered in stable order.
    std::vector<int32_t> index(static_cast<std::size_t>(3 * riders), 0);
    for (const auto& passage : order)
        index[passage.second] = 1;
    int32_t nbHorses = 0;
    for (auto& i : index)
        i = i != 0 ? nbHorses++ : -1;

    auto c = std::make_unique<TCompetition>();
    NameByNumber(c->Jks, riders, "Cavalier_");
    NameByNumber(c->Cvs, nbHorses, "Cheval_");
    for (auto& [rider, horse] : order) {
        horse = index[horse];
        // Counts are taken from the renumbered order, so each row's Count matches the passages
        // that point at it.
        ++c->Jks[rider].Count;
        ++c->Cvs[horse].Count;
    }
    c->NbJk = riders;
    c->NbCv = nbHorses;
    c->NbPass = n;

    // Shuffles from the end, swapping place i with a drawn earlier or equal place, so the class
    // does not start in its planted rounds.
    for (int32_t i = n - 1; i > 0; --i)
        std::swap(order[i], order[Draw(rng, i + 1)]);
    for (int32_t i = 0; i < n; ++i) {
        c->Passes[i].Jk = order[i].first;
        c->Passes[i].Cv = order[i].second;
    }
    c->SetDeep(deep);
    return c;
}
