// A table whose lines come in groups, each under a heading of its own: a rider and its starts,
// an arena and its classes. Each rider's timetable and the documents of a show day are such
// tables; every form (text, CSV, HTML, PDF) writes one the same way, from its cells as given.
#pragma once

#include "startlist/startlist_cells.h"

#include <string>
#include <string_view>
#include <vector>

struct TGroupedColumn {
    std::string_view Title;
    bool Number = false; // aligned right
    // HTML: the cell's class, what it holds ("time", "name horse"...): the phone's layout reads
    // it, and the search reads the names of cells of class "name".
    std::string_view Kind;
    bool Wide = false; // PDF: shares the room the other columns leave
    bool Text = true;  // CSV: a text of the user's, guarded against formulas; not a number or time
    // HTML: the cell's label on a phone, where the column titles are hidden; empty for none.
    std::string_view Label;
};

struct TGroupedRow {
    std::vector<std::string> Cells; // one per column
    std::vector<bool> Flagged;      // one per column, or none: written as a short gap
    std::string Link;               // HTML: the first cell links there; empty for none
};

struct TGroup {
    std::string Name; // the heading, "Léa Martin"
    std::string Bib;  // after it in brackets, "(12)"; empty for none
    // HTML: the bibs the search finds the group by, separated by spaces; the search keeps a
    // group when each word typed is one of them or in a name of the group.
    std::string Bibs;
    std::vector<TGroupedRow> Rows;
};

struct TGroupedTable {
    std::string Heading;  // the title, on one line
    std::string Subtitle; // "Horaires par cavalier"
    std::string Details;  // a larger line under them; empty for none
    // The date and the stewards' notes under the details (each left out when empty), and the
    // HTML page's links to the other pages of its folder.
    TDocumentOptions Doc;
    std::vector<TGroupedColumn> Columns;
    // CSV: the titles of the columns the group's name and bib take before each line's cells
    // ("Cavalier", "Dossard cavalier"): one for the name alone.
    std::vector<std::string_view> GroupColumns;
    std::vector<TGroup> Groups;
    std::string_view TableClass; // HTML: the table's class
    std::string_view GroupClass; // HTML: the class of each group's <tbody> and heading row
    bool Search = false;         // HTML: the search box over the groups
    double CellPoints = 10;      // PDF: the size of the cells' type
};

// The heading and the subtitle each on its own line, the details, the date and the notes, then the
// header line of the columns and, for each group, its heading ("Léa Martin (12)") and one line
// per row, indented by two spaces; every group's lines aligned together, as the terminal table
// of a start list is. LF line ends, no trailing blanks.
[[nodiscard]] std::string GroupedTableText(const TGroupedTable& table);
// UTF-8 with a byte-order mark, the header line (GroupColumns then the columns), then one line
// per row with its group's name (and bib) first, CR LF line ends, the user's texts safe to open in
// a spreadsheet, as the start list's CSV writes them.
[[nodiscard]] std::string GroupedTableCsv(const TGroupedTable& table, char sep);
// One self-contained page as the start list's: the heading, subtitle and lines, the search box
// when asked, then one <tbody> per group (its data-bibs for the search) with a heading row over
// its rows; each cell with its column's title in data-label; the links of Doc above the heading.
// The PDF form is GroupedTablePdf (startlist_pdf.h).
[[nodiscard]] std::string GroupedTableHtml(const TGroupedTable& table);

// Each rider's timetable as such a table: the title (or "Départs"), "Horaires par cavalier", the
// details and the date; a group per rider in alphabetical order (its name, its bib, its bib and
// its horses' for the search), one row per start with the columns of RiderTimesColumns from
// RiderFirstStartColumn on, in `form`.
[[nodiscard]] TGroupedTable RiderTimesGroups(const TStartList& list, const TDocumentOptions& doc,
                                             TCellForm form);
