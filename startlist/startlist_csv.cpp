#include "startlist/startlist_csv.h"

#include "startlist/startlist_cells.h"

namespace {

void AppendField(std::string& out, std::string_view field, char sep) {
    const char special[] = {sep, '"', '\r', '\n'};
    if (field.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char ch : field) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

// A text cell as a spreadsheet may read it: on one line, control bytes made spaces as in the
// other documents, and a leading apostrophe before what a spreadsheet would take for a formula.
std::string SafeText(std::string_view text) {
    std::string cell = OneLine(text);
    // Blanks before a formula do not always stop it (an import may trim them).
    const std::size_t first = cell.find_first_not_of(' ');
    const bool formula = (!text.empty() && (text.front() == '\t' || text.front() == '\r')) ||
                         (first != std::string::npos &&
                          std::string_view("=+-@").find(cell[first]) != std::string_view::npos);
    if (formula) cell.insert(0, 1, '\'');
    return cell;
}

template <typename Cells> void AppendLine(std::string& out, const Cells& cells, char sep) {
    for (std::size_t col = 0; col < cells.size(); ++col) {
        if (col > 0) out += sep;
        // Numbers and times are ours, written as numbers (a bib number may be negative); the
        // names and the break's text are the user's.
        const bool text = !StartListNumberColumns[col] && col != TimeColumn;
        AppendField(out, text ? SafeText(cells[col]) : std::string(cells[col]), sep);
    }
    out += "\r\n";
}

} // namespace

std::string StartListCsv(const TStartList& list, char sep, char decimal) {
    std::string out = "\xEF\xBB\xBF";
    AppendLine(out, StartListColumns, sep);
    for (const TStartRow& row : list.Rows) {
        AppendLine(out, StartRowCells(list, row, TCellForm::Data, decimal), sep);
        if (row.BreakAfter > 0) AppendLine(out, StartBreakCells(list, row, TCellForm::Data), sep);
    }
    return out;
}
