// The cells of a start-list table, shared by every document and by the window's table, so that
// they all show the same texts.
#pragma once

#include "engine/startlist.h"
#include "engine/startlist_texts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t StartListColumnCount = StartListColumns.size();
using TStartCells = std::array<std::string, StartListColumnCount>;

// The columns whose cells are numbers (N°, the two bibs, the two gaps): aligned right.
inline constexpr std::array<bool, StartListColumnCount> StartListNumberColumns = {
    true, false, true, false, true, false, true, true};
inline constexpr std::size_t TimeColumn = 1;
inline constexpr std::size_t RiderGapColumn = 6;
inline constexpr std::size_t HorseGapColumn = 7;
// A break row writes its text in the rider's name column.
inline constexpr std::size_t BreakTextColumn = 3;

// The heading of a list without a title, in the HTML and the PDF.
inline constexpr std::string_view UntitledStartList = "Départs";
// The title on one line (OneLine), or UntitledStartList when it is empty.
[[nodiscard]] std::string StartListHeading(const TStartList& list);

enum class TCellForm {
    Display, // the list's display time, gaps with " !" when below their threshold (print, HTML)
    Data,    // "HH:MM:SS" and the bare minutes (CSV, for spreadsheets)
};

// A passage's eight cells: line, time, rider bib, rider name, horse bib, horse name, rider gap,
// horse gap (empty for a first start). Names are made valid UTF-8 (see ValidUtf8), and in the
// Display form kept on one line (see OneLine).
[[nodiscard]] TStartCells StartRowCells(const TStartList& list, const TStartRow& row,
                                        TCellForm form, char decimal);
// The row of the break that follows `row` (row.BreakAfter > 0): the time it begins and
// "Pause 15 min" in BreakTextColumn, the other cells empty.
[[nodiscard]] TStartCells StartBreakCells(const TStartList& list, const TStartRow& row,
                                          TCellForm form);

// The bytes with every byte that does not belong to a well-formed UTF-8 sequence (a name cut
// inside a character, Latin-1 text) replaced by U+FFFD, one for each such byte.
[[nodiscard]] std::string ValidUtf8(std::string_view bytes);
// ValidUtf8, then every control character (a tab, a line break) made a space: a name or a title
// on one line of a table.
[[nodiscard]] std::string OneLine(std::string_view bytes);
// Columns a text takes on a terminal: its code points (valid UTF-8 expected).
[[nodiscard]] int32_t DisplayWidth(std::string_view utf8);
