// The swap optimiser written as plainly as its rules read: every pair with two CalcSwapCost
// calls, CalcAllCosts after every exchange, a pair that involves a pinned passage skipped.
// A yardstick for speed and a check of the real one.
#pragma once

#include "engine/neighbour/optimizer.h"

TOptimizeResult StraightOptimize(TCompetition& c, TCompetitionHost& host, bool stepByStep);
