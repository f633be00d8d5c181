/*
 * Turns the start list and grouped timetables into plain-text tables. Each table is first gathered
 * as lines of cells, then AppendAligned measures every column's widest display width over all
 * lines and pads each cell to it. StartListTable cuts the header, passage and break lines to the
 * version's column count and puts the title and subheadings above them. GroupedTableText aligns
 * all groups' rows together and then slips each group's heading in before the aligned line where
 * its rows begin.
 */
#include "startlist/startlist_table.h"

#include "startlist/grouped_table.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

namespace {

using TLine = std::vector<std::string>;

// The last cell of a break's line runs on across the columns after it: it sets no width.
bool Spans(const TLine& cells, std::size_t col) {
    // A break line is told by its empty first cell and by having a cell at BreakTextColumn.
    return cells.size() > BreakTextColumn && cells[0].empty() && col == BreakTextColumn;
}

// Lines of cells aligned in columns two spaces apart, each after `indent`.
void AppendAligned(std::string& out, const std::vector<TLine>& lines, std::span<const bool> numbers,
                   std::string_view indent, bool breaks) {
    // One width per entry of `numbers`, so no line may have more cells than `numbers` has entries.
    std::vector<int32_t> widths(numbers.size(), 0);
    for (const TLine& cells : lines)
        for (std::size_t col = 0; col < cells.size(); ++col)
            if (!breaks || !Spans(cells, col))
                widths[col] = std::max(widths[col], DisplayWidth(cells[col]));
    for (const TLine& cells : lines) {
        std::string line(indent);
        for (std::size_t col = 0; col < cells.size(); ++col) {
            if (col > 0) line += "  ";
            // Clamped at zero, so a spanning break text wider than its column gets no padding.
            // With a width of 5, the number "8" gets four spaces before it and "08:20" gets none.
            const auto pad =
                static_cast<std::size_t>(std::max(0, widths[col] - DisplayWidth(cells[col])));
            if (numbers[col]) line.append(pad, ' ');
            line += cells[col];
            if (!numbers[col]) line.append(pad, ' ');
        }
        // Drops the trailing blanks. A line of blanks only is emptied, since npos + 1 wraps to 0.
        line.erase(line.find_last_not_of(' ') + 1);
        out.append(line).append("\n");
    }
}

// Copies the cells in [from, to); `to` must not pass the end of `cells`.
template <typename Cells> TLine Take(const Cells& cells, std::size_t from, std::size_t to) {
    return TLine(cells.begin() + static_cast<std::ptrdiff_t>(from),
                 cells.begin() + static_cast<std::ptrdiff_t>(to));
}

} // namespace

std::string StartListTable(const TStartList& list, const TDocumentOptions& doc) {
    const std::size_t columns = VersionColumnCount(doc.Version);
    std::vector<TLine> lines;
    // One line per row, at most one break per row, plus the header.
    lines.reserve(list.Rows.size() + list.Settings.Breaks.size() + 1);
    lines.push_back(Take(StartListColumns, 0, columns));
    for (const TStartRow& row : list.Rows) {
        lines.push_back(Take(StartRowCells(list, row, TCellForm::Full, '.'), 0, columns));
        if (row.BreakAfter > 0)
            lines.push_back(Take(StartBreakCells(list, row, TCellForm::Full), 0, columns));
    }

    std::string out;
    if (!list.Settings.Title.empty()) out.append(OneLine(list.Settings.Title)).append("\n");
    const std::vector<std::string> subheadings = StartListSubheadings(list, doc);
    const bool stewards = doc.Version == TStartListVersion::Stewards;
    // The summary goes under the table.
    const std::size_t above = subheadings.size() - (stewards && !list.Rows.empty() ? 1 : 0);
    for (std::size_t i = 0; i < above; ++i)
        out.append(subheadings[i]).append("\n");
    AppendAligned(out, lines, std::span(StartListNumberColumns).first(columns), {}, true);
    if (stewards && !list.Rows.empty())
        out.append("\n").append(StartSummaryText(list)).append("\n");
    return out;
}

std::string RiderTimesTable(const TStartList& list, const TDocumentOptions& doc) {
    return GroupedTableText(RiderTimesGroups(list, doc, TCellForm::Full));
}

std::string GroupedTableText(const TGroupedTable& table) {
    std::string out;
    for (const std::string* line : {&table.Heading, &table.Subtitle, &table.Details})
        if (!line->empty()) out.append(*line).append("\n");
    if (!table.Doc.Date.empty()) out.append(OneLine(table.Doc.Date)).append("\n");
    for (const std::string& note : table.Doc.StewardsNotes)
        if (!note.empty()) out.append(OneLine(note)).append("\n");
    // A span of bools needs bools side by side, which std::vector<bool> does not hold.
    const auto numbers = std::make_unique<bool[]>(table.Columns.size());
    TLine header;
    for (std::size_t col = 0; col < table.Columns.size(); ++col) {
        numbers[col] = table.Columns[col].Number;
        header.emplace_back(table.Columns[col].Title);
    }
    // Every group's lines are aligned together, so that the columns line up down the page.
    std::vector<TLine> lines{header};
    std::vector<std::pair<std::size_t, std::string>> headings; // before lines[first]
    for (const TGroup& group : table.Groups) {
        headings.emplace_back(lines.size(),
                              group.Bib.empty() ? group.Name : group.Name + " (" + group.Bib + ")");
        for (const TGroupedRow& row : group.Rows)
            lines.push_back(row.Cells);
    }
    std::string aligned;
    AppendAligned(aligned, lines, std::span<const bool>(numbers.get(), table.Columns.size()), "  ",
                  false);
    std::size_t line = 0;
    std::size_t next = 0;
    for (std::size_t at = 0; at < aligned.size(); ++line) {
        // A group without rows still shows its heading.
        while (next < headings.size() && headings[next].first == line)
            out.append(headings[next++].second).append("\n");
        // Every aligned line ends in '\n', so find never returns npos here.
        const std::size_t end = aligned.find('\n', at) + 1;
        out.append(aligned, at, end - at);
        at = end;
    }
    // Trailing groups without rows have the index lines.size(), past the last aligned line, so
    // they are written here.
    while (next < headings.size())
        out.append(headings[next++].second).append("\n");
    return out;
}
