// The outcome of the day's optimiser in the organiser's words, shared by the window and the
// command-line tool.
#pragma once

#include "engine/day/day_decision.h"
#include "engine/day/day_fix.h"
#include "engine/day/day_optimise.h"
#include "engine/model/show_day.h"

#include <optional>
#include <string>

// Why the day cannot be met, a line per participant of the cause: "Léa Martin (12) : Club 2
// (Piste 1, 09:00–10:12) et Amateur 3 (Piste 2, 09:40–10:40) — 4 départs en 100 min, un écart de
// 20 min impossible". Empty for an empty cause.
[[nodiscard]] std::string DayCauseText(const TShowDay& day,
                                       const std::vector<TParticipantRef>& cause);
// "Retarder Amateur 3 de 15 min rend la journée possible", or that no delay of one class up to
// an hour does.
[[nodiscard]] std::string DayFixText(const TShowDay& day, const std::optional<TDayFix>& fix);
// The outcome of an optimisation of the day in one line: "Tous les écarts respectés", "2 écarts
// courts, le moins possible" or "3 écarts courts, au moins 1", then, with the draw kept, how many
// entries left their place in it.
[[nodiscard]] std::string DayOutcomeText(const TDayOptimiseResult& r, bool keepDraw);
