// Classes for testing and measuring the optimisation of the gaps.
#pragma once

#include "engine/model/competition.h"
#include "engine/schedule/startlist.h"

#include <cstdint>
#include <memory>
#include <random>

// n passages, each of a rider drawn among `riders` and a horse among `horses`.
std::unique_ptr<TCompetition> RandomClass(std::mt19937& rng, int32_t n, int32_t riders,
                                          int32_t horses);

// `twice` riders with two passages each, then `once` riders with one, every passage on a horse
// of its own; each rider's passages side by side.
std::unique_ptr<TCompetition> TwiceRidersClass(int32_t twice, int32_t once);

// Thirty passages: ten riders on two horses each, ten on one, every horse ridden once; each
// rider's passages side by side.
std::unique_ptr<TCompetition> TenTwiceTenOnceClass();

// A class as organisers enter them, near the limit of what can be met: riders on one to three
// horses, a few horses ridden twice, in a shuffled order; and settings with a time per start of
// 0:30 to 2:00 chosen so that three starts of a rider fit in the class with a little room, a
// horse minimum of 0 or 15 to 45 minutes and, one time in three, a break. The riders' minimum
// is left to the caller (the benchmark looks for the limit).
struct TGapField {
    std::unique_ptr<TCompetition> Class;
    TStartListSettings Settings;
};
TGapField NearLimitField(int32_t n, uint32_t seed);

// The hard kind: every rider on two or three horses, half of the horses ponies of two riders,
// a time per start of 1:00 to 1:30 and the horses' minimum about a third of the class, in
// minutes or, with `inStarts`, in starts (and then the riders' minimum in starts too). The
// riders' minimum is left to the caller.
TGapField HardField(int32_t n, uint32_t seed, bool inStarts);

// n passages whose i-th is of rider i % riders and horse i % horses: with many starts per
// participant and long minimums, an exact question too large to build in a search's time.
std::unique_ptr<TCompetition> CyclingClass(int32_t n, int32_t riders, int32_t horses);
