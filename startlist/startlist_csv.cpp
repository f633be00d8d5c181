#include "startlist/startlist_csv.h"

#include "startlist/grouped_table.h"
#include "startlist/startlist_cells.h"

#include <array>
#include <tuple>
#include <vector>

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

// The bytes of the blank at the front of text, 0 when there is none: a space, the other spaces
// of Unicode (no-break, ideographic...) and the invisible ones (zero width, word joiner,
// byte-order mark), which an import may trim or a reader not see.
std::size_t LeadingBlank(std::string_view text) {
    static constexpr std::array<std::string_view, 8> Blanks = {" ",
                                                               "\xC2\xA0",
                                                               "\xE1\x9A\x80",
                                                               "\xE2\x80\xAF",
                                                               "\xE2\x81\x9F",
                                                               "\xE2\x81\xA0",
                                                               "\xE3\x80\x80",
                                                               "\xEF\xBB\xBF"};
    for (const std::string_view blank : Blanks)
        if (text.starts_with(blank)) return blank.size();
    // U+2000 to U+200B: the spaces of typography and the zero-width space.
    if (text.size() >= 3 && text.starts_with("\xE2\x80") &&
        static_cast<unsigned char>(text[2]) <= 0x8B)
        return 3;
    return 0;
}

// A text cell as a spreadsheet may read it: on one line, control bytes made spaces as in the
// other documents, and a leading apostrophe before what a spreadsheet would take for a formula.
std::string SafeText(std::string_view text) {
    std::string cell = OneLine(text);
    // Blanks before a formula do not always stop it (an import may trim them).
    std::string_view rest = cell;
    for (std::size_t n = LeadingBlank(rest); n > 0; n = LeadingBlank(rest))
        rest.remove_prefix(n);
    const bool formula =
        (!text.empty() && (text.front() == '\t' || text.front() == '\r')) ||
        (!rest.empty() && std::string_view("=+-@").find(rest.front()) != std::string_view::npos);
    if (formula) cell.insert(0, 1, '\'');
    return cell;
}

// Numbers and times are ours, written as numbers (a bib number may be negative); the names and
// the break's text are the user's.
template <std::size_t N>
constexpr std::array<bool, N> TextColumns(const std::array<bool, N>& numbers, std::size_t time) {
    std::array<bool, N> text{};
    for (std::size_t col = 0; col < N; ++col)
        text[col] = !numbers[col] && col != time;
    return text;
}
constexpr auto StartListTextColumns = TextColumns(StartListNumberColumns, TimeColumn);

template <typename Cells, std::size_t N>
void AppendLine(std::string& out, const Cells& cells, const std::array<bool, N>& text, char sep) {
    static_assert(std::tuple_size_v<Cells> == N);
    for (std::size_t col = 0; col < N; ++col) {
        if (col > 0) out += sep;
        AppendField(out, text[col] ? SafeText(cells[col]) : std::string(cells[col]), sep);
    }
    out += "\r\n";
}

} // namespace

std::string StartListCsv(const TStartList& list, char sep, char decimal) {
    std::string out = "\xEF\xBB\xBF";
    AppendLine(out, StartListColumns, StartListTextColumns, sep);
    for (const TStartRow& row : list.Rows) {
        AppendLine(out, StartRowCells(list, row, TCellForm::Data, decimal), StartListTextColumns,
                   sep);
        if (row.BreakAfter > 0)
            AppendLine(out, StartBreakCells(list, row, TCellForm::Data), StartListTextColumns, sep);
    }
    return out;
}

std::string RiderTimesCsv(const TStartList& list, char sep) {
    return GroupedTableCsv(RiderTimesGroups(list, {}, TCellForm::Data), sep);
}

std::string GroupedTableCsv(const TGroupedTable& table, char sep) {
    std::string out = "\xEF\xBB\xBF";
    const auto line = [&](const auto& group, const auto& cells, bool header) {
        std::string text;
        std::size_t field = 0;
        const auto add = [&](std::string_view cell, bool user) {
            if (field++ > 0) text += sep;
            AppendField(text, user && !header ? SafeText(cell) : std::string(cell), sep);
        };
        for (std::size_t col = 0; col < group.size(); ++col)
            add(group[col], col == 0);
        for (std::size_t col = 0; col < table.Columns.size(); ++col)
            add(col < cells.size() ? std::string_view(cells[col]) : std::string_view(),
                table.Columns[col].Text);
        out.append(text).append("\r\n");
    };
    std::vector<std::string_view> titles;
    for (const TGroupedColumn& col : table.Columns)
        titles.push_back(col.Title);
    line(table.GroupColumns, titles, true);
    for (const TGroup& group : table.Groups) {
        std::vector<std::string_view> head{group.Name, group.Bib};
        head.resize(table.GroupColumns.size());
        for (const TGroupedRow& row : group.Rows)
            line(head, row.Cells, false);
    }
    return out;
}
