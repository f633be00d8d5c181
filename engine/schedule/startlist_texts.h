// The texts of the start list shared by the window, the documents and the command-line tool:
// reading the settings typed by the user, and writing times, gaps, breaks and the summary.
#pragma once

#include "engine/schedule/startlist.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Column titles of every start-list table, in this order.
inline constexpr std::array<std::string_view, 8> StartListColumns = {
    "N°",     "Heure",          "Dossard cavalier", "Cavalier", "Dossard cheval",
    "Cheval", "Écart cavalier", "Écart cheval"};
inline constexpr std::string_view NoShortGapText = "Aucun écart sous le minimum";
// Written beside a gap below its threshold in documents, where colour may not survive printing.
inline constexpr std::string_view ShortGapMark = "!";

// --- Reading what the user types (the window's fields and the tool's options). Each returns
// false and leaves its output untouched for a text that is not exactly of its form: ASCII
// digits only, no sign, no blanks.

// "HH:MM" or "HH:MM:SS", hours 0 to 23 in one or two digits, minutes and seconds in two digits
// 00 to 59: "8:00", "08:00", "13:07:30". Seconds since midnight.
[[nodiscard]] bool ParseClockTime(std::string_view text, int32_t& seconds);
// "M:SS", minutes in one or two digits, seconds in two digits 00 to 59, the whole from
// MinStartInterval to MaxStartInterval: "1:45", "0:10", "30:00". Seconds.
[[nodiscard]] bool ParseStartInterval(std::string_view text, int32_t& seconds);
// "K:MIN": a break of MIN minutes (MinBreakMinutes to MaxBreakMinutes, up to four digits) after
// line K (1 to MaxPass - 1, up to three digits): "3:15". Whether K fits the current order is
// the start list's business, not the reader's.
[[nodiscard]] bool ParseStartBreak(std::string_view text, TStartBreak& brk);
// A threshold in whole minutes, 0 to MaxGapMinutes, up to four digits: "10", "0".
[[nodiscard]] bool ParseGapMinutes(std::string_view text, int32_t& minutes);
// A threshold in starts: other passages between two starts, 0 to MaxGapStarts, up to three
// digits: "10".
[[nodiscard]] bool ParseGapStarts(std::string_view text, int32_t& starts);
// The show's day "YYYY-MM-DD", a date of the Gregorian calendar from year 1 to 9999:
// "2025-04-12"; "2025-02-29" is no date.
[[nodiscard]] bool ParseShowDate(std::string_view text, int32_t& year, int32_t& month,
                                 int32_t& day);

// The settings written back in the forms above: "1:45", "3:15".
[[nodiscard]] std::string IntervalText(int32_t seconds);
[[nodiscard]] std::string StartBreakText(const TStartBreak& brk);

// --- Times. Hours go on past 23 (a list that runs past midnight shows 24:05, 25:10); a
// negative time reads as 0.

// "HH:MM:SS": the form of the JSON and the CSV, always.
[[nodiscard]] std::string ClockText(int32_t seconds);
// "HH:MM", the seconds dropped.
[[nodiscard]] std::string ClockMinutesText(int32_t seconds);
// The form the window, the PDF, the HTML and the text table show: "HH:MM" when every start of
// the list falls on a whole minute, else "HH:MM:SS" for every time of the list.
[[nodiscard]] std::string StartTimeText(const TStartList& list, int32_t seconds);

// --- Gaps, kept in seconds. For spreadsheets and JSON, in minutes: whole when exact ("7"),
// else rounded half up to at most two decimals without trailing zeros ("8,75", "1,5", "0,02"
// for one second), with `decimal` as the decimal separator. Pass '.' for a JSON number.
[[nodiscard]] std::string GapMinutesText(int32_t seconds, char decimal);
// For people, as a duration: "8 min 45" (the seconds in two digits), "12 min" for whole
// minutes, "45 s" under a minute; minutes go on past the hour ("75 min"), as the thresholds
// are written.
[[nodiscard]] std::string GapDurationText(int32_t seconds);
// A gap cell: empty for NoGap; the duration, then " !" when below its threshold.
[[nodiscard]] std::string GapCellText(int32_t seconds, bool below);

// A break as the documents name it: "Pause 15 min".
[[nodiscard]] std::string BreakText(int32_t minutes);
// The text of a break's row, with the time the starts resume (in the form the document shows
// times): "Pause 20 min – reprise 10:30".
[[nodiscard]] std::string BreakRowText(int32_t minutes, std::string_view resume);

// The two thresholds a steward reads the flagged gaps against: "Écart minimal : cavaliers
// 15 min, chevaux 45 min"; a threshold of 0, which flags nothing, reads "aucun".
[[nodiscard]] std::string GapThresholdsText(const TStartList& list);

// The summary line: "Dernier départ 10:12 · 2 cavaliers sous l'écart minimal · 1 cheval sous
// l'écart minimal" (a part only for riders or horses below their threshold; singular for one),
// or "Dernier départ 10:12 · Aucun écart sous le minimum". The time in the list's display form.
// Empty for an empty list.
[[nodiscard]] std::string StartSummaryText(const TStartList& list);
