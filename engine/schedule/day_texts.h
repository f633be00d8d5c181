// The texts of a show day's timeline, shared by the window and the command-line tool so that
// both word the day alike: its summary and each conflict as an organiser reads it. French, as the
// window is.
#pragma once

#include "engine/schedule/day_schedule.h"

#include <cstdint>
#include <string>

// A time of the day: "10:58", or "10:58:30" for one between two minutes.
[[nodiscard]] std::string DayTimeText(int32_t seconds);
// A start with its class, arena and time: "Club 2 (Piste 1, 10:58)".
[[nodiscard]] std::string DayStartText(const TShowDay& day, const TDaySchedule& s, int32_t start);
// A participant with its bib: "Léa Martin (12)" for a rider, "Quartz d'Or (cheval 1003)" for a
// horse, whose bibs are a series of their own; "cavalier 12", "cheval 1003" without a name.
[[nodiscard]] std::string DayParticipantText(const TShowDay& day, TRole role, int32_t num);
// One conflict on one line:
//   "Léa Martin (12) : Club 2 (Piste 1, 10:58) puis Amateur 3 (Piste 2, 11:00) — 2 min d'écart,
//    18 min de moins que le minimum"
//   "… : Club 2 (Piste 1, 10:58) et Amateur 3 (Piste 2, 10:58) — en même temps, 20 min de moins
//    que le minimum"
//   "Léa Martin (12) : 5 départs pour 4 au plus — Club 2 (Piste 1, 08:10), Club 1 (…), …"
// A request as the organiser asked it: "pas avant 10:00", "à 20 min au plus de Léa Martin (12)".
[[nodiscard]] std::string DayRequestText(const TShowDay& day, const TRequest& r);
[[nodiscard]] std::string DayConflictText(const TShowDay& day, const TDaySchedule& s,
                                          const TDayConflict& c);
// The summary line: "6 épreuves sur 2 pistes, 198 départs de 08:00 à 16:45 · 4 écarts courts,
// 37 min manquantes · 1 limite de départs dépassée", or "… · Aucun écart sous le minimum";
// "Aucune épreuve" for a day without classes.
[[nodiscard]] std::string DaySummaryText(const TShowDay& day, const TDaySchedule& s);
