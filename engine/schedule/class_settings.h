// One class of a day seen as today's start list sees a class, and back: a running order with its
// start-list settings is a day of one class.
#pragma once

#include "engine/model/show_day.h"
#include "engine/schedule/startlist.h"

#include <string_view>

// The start-list settings of class k: its title (its name when it has none), details, first
// start, time per start and breaks, and the day's minimums.
[[nodiscard]] TStartListSettings ClassStartListSettings(const TShowDay& day, int32_t k);
// Writes settings back into class k and the day's minimums (what the page "Départs" edits).
void StoreClassSettings(TShowDay& day, int32_t k, const TStartListSettings& s);
// A day of one class named `name` on one arena, from c's order with the settings s.
[[nodiscard]] TShowDay OneClassDay(const TCompetition& c, const TStartListSettings& s,
                                   std::string_view name, std::string_view arena = "Piste 1");
