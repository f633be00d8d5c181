// When a day cannot be met: what would make it possible. The organiser can move a class later
// (the arena's next classes follow when they would overlap); the smallest such delay that lets
// every gap be met is the fix proposed.
#pragma once

#include "engine/day/day_decision.h"
#include "engine/model/show_day.h"

#include <cstdint>
#include <functional>
#include <optional>

inline constexpr int32_t MaxFixDelayMinutes = 60;

// Class k's first start `minutes` later; a later class of the same arena moves along by what is
// left of the delay after the time that separated them.
[[nodiscard]] TShowDay DelayClass(const TShowDay& day, int32_t k, int32_t minutes);

struct TDayFix {
    int32_t Class = -1;       // the class to delay
    int32_t DelayMinutes = 0; // by this many whole minutes
};

// The smallest delay, in whole minutes from 1 to MaxFixDelayMinutes, of one class's first start
// after which every gap of the day can be met; among classes with the same delay, the first of
// the day. Only classes where a participant of `core` rides are tried (others cannot change what
// keeps those apart). nullopt when none does, or when the time ran out first (`stop`). `effort`
// bounds each question asked of the solver; a question left unanswered counts as no.
// `spaceable`, when given, is asked first whether a delayed day can be met (a search that finds
// orders answers feasible days far sooner than the solver); on false the solver still decides.
[[nodiscard]] std::optional<TDayFix>
FindDayFix(const TShowDay& day, const std::vector<TParticipantRef>& core, int64_t effort,
           const std::function<bool()>& stop = {},
           const std::function<bool(const TShowDay&)>& spaceable = {});
