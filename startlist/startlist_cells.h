// The cells of a start-list table, shared by every document and by the window's table, so that
// they all show the same texts.
#pragma once

#include "engine/schedule/startlist.h"
#include "engine/schedule/startlist_texts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// What a withdrawn start's line says.
inline constexpr std::string_view WithdrawnText = "Forfait";
// The heading of a list without a title, in the HTML and the PDF.
inline constexpr std::string_view UntitledStartList = "Départs";
// The title on one line (OneLine), or UntitledStartList when it is empty.
[[nodiscard]] std::string StartListHeading(const TStartList& list);

// Who a document is for.
enum class TStartListVersion {
    Stewards, // "Commissaire": every column, the two minimums and the summary
    Posted,   // "Affichage", on the board and the web: N°, time, riders and horses, the breaks
};
// The columns a version shows: the first n of StartListColumns (the gaps come last).
[[nodiscard]] constexpr std::size_t VersionColumnCount(TStartListVersion version) {
    return version == TStartListVersion::Posted ? RiderGapColumn : StartListColumnCount;
}

// A link of an HTML page to another page of its folder.
struct TPageLink {
    std::string Href; // a file name of the folder
    std::string Text;
};

// What a document shows beside the list itself.
struct TDocumentOptions {
    TDocumentOptions() = default;
    // The date and the version, which most documents are given alone: {"samedi 12 avril 2025"}.
    TDocumentOptions(std::string date, TStartListVersion version = TStartListVersion::Stewards)
        : Date(std::move(date)), Version(version) {}

    // The show's day as written under the title ("samedi 12 avril 2025"), UTF-8; empty: none.
    std::string Date;
    TStartListVersion Version = TStartListVersion::Stewards;
    // Lines the stewards' version adds under the two minimums: what a show day adds to a
    // class's rules and its draw.
    std::vector<std::string> StewardsNotes;
    // HTML: links to the other pages of a folder, above the heading.
    std::vector<TPageLink> Links;
};

// The lines under the heading, in this order, each left out when empty: the details, the date,
// and for the stewards the two minimums (GapThresholdsText), the notes and the summary
// (StartSummaryText). Each is made one line of valid UTF-8.
[[nodiscard]] std::vector<std::string> StartListSubheadings(const TStartList& list,
                                                            const TDocumentOptions& doc);

enum class TCellForm {
    Full, // the list's display time, gaps as durations with " !" when below their threshold
    Data, // "HH:MM:SS" and the bare minutes (CSV, for spreadsheets)
};

// A passage's eight cells: line, time, rider bib, rider name, horse bib, horse name, rider gap,
// horse gap (empty for a first start). A withdrawn start's rider reads "Forfait – Léa Martin"
// and its gaps are empty. Names are made valid UTF-8 (see ValidUtf8), and in the
// Full form kept on one line (see OneLine).
[[nodiscard]] TStartCells StartRowCells(const TStartList& list, const TStartRow& row,
                                        TCellForm form, char decimal);
// The row of the break that follows `row` (row.BreakAfter > 0): the time it begins and
// "Pause 15 min – reprise 08:20" in BreakTextColumn, the other cells empty.
[[nodiscard]] TStartCells StartBreakCells(const TStartList& list, const TStartRow& row,
                                          TCellForm form);

// --- Each rider's timetable ("Horaires par cavalier"): the riders in alphabetical order, each
// with every start of theirs. A spreadsheet gets every column on every line; the printed and
// HTML forms give each rider a heading line (RiderHeadingText) over its starts, from
// RiderFirstStartColumn on.
inline constexpr std::string_view RiderTimesTitle = "Horaires par cavalier";
inline constexpr std::array<std::string_view, 6> RiderTimesColumns = {
    "Cavalier", "Dossard cavalier", "Heure", "N°", "Dossard cheval", "Cheval"};
using TRiderTimesCells = std::array<std::string, RiderTimesColumns.size()>;
inline constexpr std::array<bool, RiderTimesColumns.size()> RiderTimesNumberColumns = {
    false, true, false, true, true, false};
inline constexpr std::size_t RiderFirstStartColumn = 2;
// The cells of one start of a rider: the rider's name and bib, the time, the line, the horse's
// bib and name; names as in StartRowCells.
[[nodiscard]] TRiderTimesCells RiderStartCells(const TStartList& list, const TStartRow& row,
                                               TCellForm form);
// A rider's heading: "Léa Martin (12)", the name on one line.
[[nodiscard]] std::string RiderHeadingText(const TStartRow& row);
// The lines under the heading of the timetable: the details and the date, each left out when
// empty.
[[nodiscard]] std::vector<std::string> RiderTimesSubheadings(const TStartList& list,
                                                             const TDocumentOptions& doc);

// The bytes with every byte that does not belong to a well-formed UTF-8 sequence (a name cut
// inside a character, Latin-1 text) replaced by U+FFFD, one for each such byte.
[[nodiscard]] std::string ValidUtf8(std::string_view bytes);
// ValidUtf8, then every character that would break the line or turn the text around made a
// space: the C0 and C1 controls (a tab, a line break, ESC, CSI), DEL, U+2028 and U+2029, and the
// bidirectional embeddings, overrides and isolates. A name or a title on one line of a table,
// read in the order it is written.
[[nodiscard]] std::string OneLine(std::string_view bytes);
// Columns a text takes on a terminal: its code points (valid UTF-8 expected).
[[nodiscard]] int32_t DisplayWidth(std::string_view utf8);
