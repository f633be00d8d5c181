// Seeded test sets for measuring and testing the search, the same for every run.
#pragma once

#include "engine/model/competition.h"

#include <cstdint>
#include <memory>

// n passages drawn by the test-set generator, at the given depth.
std::unique_ptr<TCompetition> RandomSet(int32_t n, int32_t deep, uint32_t seed);

// A class of n passages shared by `riders` riders, each riding minHorses to maxHorses horses drawn
// from a common stable of 3 x riders horses, so that a horse may have several riders. The class is
// built as an order in rounds of `riders` places, rider k in place k of every round, each passage
// on one of the rider's horses that has not run in the `deep` places before; then it is shuffled.
// That order has no close repeat (a rider comes back after exactly `riders` places), so while
// deep < riders an order without close repeats always exists, and at deep = riders - 1 it is tight.
std::unique_ptr<TCompetition> RidersClass(int32_t n, int32_t riders, int32_t minHorses,
                                          int32_t maxHorses, int32_t deep, uint32_t seed);
