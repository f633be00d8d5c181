#include "startlist/startlist_html.h"

#include "startlist/startlist_cells.h"

namespace {

constexpr std::string_view Style = R"(
:root { color-scheme: light; }
body { font-family: system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif;
       margin: 1rem; color: #1a1a1a; background: #fff; line-height: 1.35; }
h1 { font-size: 1.4rem; margin: 0 0 .25rem; }
p { margin: .15rem 0; color: #444; }
table { border-collapse: collapse; width: 100%; margin-top: .75rem; font-size: .95rem; }
th, td { padding: .3rem .5rem; border-bottom: 1px solid #ddd; text-align: left; }
th { background: #eee; vertical-align: bottom; }
th.num, td.num { text-align: right; font-variant-numeric: tabular-nums; }
td.short { font-weight: bold; color: #a00000; background: #fde8e8; }
tr.break td { background: #eef2f8; font-style: italic; }
@media (max-width: 40rem) {
  body { margin: .5rem; }
  thead { display: none; }
  table, tbody, tr, td { display: block; width: auto; }
  tr { border: 1px solid #ccc; border-radius: .4rem; margin: .5rem 0; padding: .3rem .6rem; }
  td, td.num { border: none; padding: .1rem 0; text-align: left; }
  td:empty { display: none; }
  td[data-label]::before { content: attr(data-label) " : "; color: #666; font-weight: normal; }
}
@media print { tr { break-inside: avoid; } }
)";

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

void AppendCell(std::string& out, std::size_t col, const std::string& text, bool shortGap) {
    std::string cls = StartListNumberColumns[col] ? "num" : "";
    if (col == RiderGapColumn || col == HorseGapColumn) cls += shortGap ? " gap short" : " gap";
    out += "<td";
    if (!cls.empty()) out.append(" class=\"").append(cls).append("\"");
    out.append(" data-label=\"").append(Escape(StartListColumns[col])).append("\">");
    out.append(Escape(text)).append("</td>");
}

void AppendRow(std::string& out, const TStartList& list, const TStartRow& row, char decimal) {
    const TStartCells cells = StartRowCells(list, row, TCellForm::Display, decimal);
    out += "<tr>";
    for (std::size_t col = 0; col < StartListColumnCount; ++col)
        AppendCell(out, col, cells[col],
                   (col == RiderGapColumn && row.JkBelow) ||
                       (col == HorseGapColumn && row.CvBelow));
    out += "</tr>\n";
}

void AppendBreak(std::string& out, const TStartList& list, const TStartRow& row) {
    const TStartCells cells = StartBreakCells(list, row, TCellForm::Display);
    out.append("<tr class=\"break\"><td></td><td>").append(Escape(cells[TimeColumn]));
    out.append("</td><td colspan=\"").append(std::to_string(StartListColumnCount - 2));
    out.append("\">").append(Escape(cells[BreakTextColumn])).append("</td></tr>\n");
}

} // namespace

std::string StartListHtml(const TStartList& list, std::string_view date, char decimal) {
    const std::string title = Escape(StartListHeading(list));
    std::string out = "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out.append("<title>").append(title).append("</title>\n<style>");
    out.append(Style).append("</style>\n</head>\n<body>\n");
    out.append("<h1>").append(title).append("</h1>\n");
    if (!date.empty())
        out.append("<p class=\"date\">").append(Escape(OneLine(date))).append("</p>\n");
    if (!list.Rows.empty())
        out.append("<p class=\"summary\">").append(Escape(StartSummaryText(list))).append("</p>\n");
    out += "<table>\n<thead><tr>";
    for (std::size_t col = 0; col < StartListColumnCount; ++col) {
        out += StartListNumberColumns[col] ? "<th class=\"num\">" : "<th>";
        out.append(Escape(StartListColumns[col])).append("</th>");
    }
    out += "</tr></thead>\n<tbody>\n";
    for (const TStartRow& row : list.Rows) {
        AppendRow(out, list, row, decimal);
        if (row.BreakAfter > 0) AppendBreak(out, list, row);
    }
    out += "</tbody>\n</table>\n</body>\n</html>\n";
    return out;
}
