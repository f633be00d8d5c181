// Random test sets: n passages of made-up riders and horses.
#pragma once

#include "engine/model/competition.h"

#include <random>

// A uniform draw from 0 to n - 1: the high 32 bits of the next output times n.
[[nodiscard]] int32_t Draw(std::mt19937& rng, int32_t n);

// Numbers the first `count` participants of a table from 1 and names them after their number:
// "Cavalier_1", "Cheval_7" with the generator's prefixes.
void NameByNumber(TParticipantTable& table, int32_t count, std::string_view prefix);

// Replaces riders, horses and order with n random passages (at most MaxPass) and sets CostRef.
// Does nothing and returns false when n <= 0.
bool Generate(TCompetition& c, int32_t n, std::mt19937& rng);
