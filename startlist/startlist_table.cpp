#include "startlist/startlist_table.h"

#include "startlist/startlist_cells.h"

#include <algorithm>
#include <vector>

namespace {

void AppendLine(std::string& out, const TStartCells& cells,
                const std::array<int32_t, StartListColumnCount>& widths) {
    std::string line;
    for (std::size_t col = 0; col < StartListColumnCount; ++col) {
        if (col > 0) line += "  ";
        const auto pad =
            static_cast<std::size_t>(std::max(0, widths[col] - DisplayWidth(cells[col])));
        if (StartListNumberColumns[col]) line.append(pad, ' ');
        line += cells[col];
        if (!StartListNumberColumns[col]) line.append(pad, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out.append(line).append("\n");
}

} // namespace

std::string StartListTable(const TStartList& list, char decimal) {
    std::vector<TStartCells> lines;
    lines.reserve(list.Rows.size() + list.Breaks.size() + 1);
    TStartCells& header = lines.emplace_back();
    std::copy(StartListColumns.begin(), StartListColumns.end(), header.begin());
    for (const TStartRow& row : list.Rows) {
        lines.push_back(StartRowCells(list, row, TCellForm::Display, decimal));
        if (row.BreakAfter > 0) lines.push_back(StartBreakCells(list, row, TCellForm::Display));
    }
    std::array<int32_t, StartListColumnCount> widths{};
    for (const TStartCells& cells : lines)
        for (std::size_t col = 0; col < StartListColumnCount; ++col)
            widths[col] = std::max(widths[col], DisplayWidth(cells[col]));

    std::string out;
    if (!list.Title.empty()) out.append(OneLine(list.Title)).append("\n");
    for (const TStartCells& cells : lines)
        AppendLine(out, cells, widths);
    if (!list.Rows.empty()) out.append("\n").append(StartSummaryText(list)).append("\n");
    return out;
}
