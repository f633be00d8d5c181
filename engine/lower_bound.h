// The least total any order of a competition's passages can have. Each rider and each horse is
// spread on its own as well as it possibly could be; since the total charges rider repeats and
// horse repeats separately, the sum of these shares bounds every order from below.
#pragma once

#include "engine/competition.h"

// The least share of the total (in the units of CalcAllCosts: twice the sum of the weights of
// its pairs) that a participant with `count` passages can have among `nbPass` positions. Exact
// unless the participant is in a large part of the order (dozens of passages at a great depth),
// where the search is cut short and the result is a smaller, still valid, bound.
[[nodiscard]] int64_t ParticipantLowerBound(int32_t count, int32_t nbPass, int32_t deep);

// The sum of the shares of all riders and horses: no order of these passages has a smaller total.
// 0 is necessary for an order without close repeats, not sufficient.
[[nodiscard]] int64_t LowerBound(const TCompetition& c);
