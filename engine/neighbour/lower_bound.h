// The least total any order of a competition's passages can have, from below. Each rider and
// each horse is first spread on its own as well as it possibly could be (its share); then what
// they cannot all do at once is counted: no two riders, and no two horses, share a place, and a
// place holds the rider and the horse of one passage.
#pragma once

#include "engine/model/competition.h"

// The least share of the total (in the units of CalcAllCosts: twice the sum of the weights of
// its pairs) that a participant with `count` passages can have among `nbPass` positions. Exact
// unless the participant is in a large part of the order (dozens of passages at a great depth),
// where the search is cut short and the result is a smaller, still valid, bound.
[[nodiscard]] int64_t ParticipantLowerBound(int32_t count, int32_t nbPass, int32_t deep);

// No order of these passages has a smaller total; at least the sum of the shares of all riders
// and horses, and at least what the counting of the lines they share gives (the spans of the
// participants of a part, from first to last passage, add up to at most M (N - M) for M of them
// among N lines), with a Lagrangian relaxation of the order on top (engine/relaxation.h). 0 is
// necessary for an order without close repeats, not sufficient. Deterministic, a few hundredths
// of a second at most; the pins are not looked at.
[[nodiscard]] int64_t LowerBound(const TCompetition& c);
