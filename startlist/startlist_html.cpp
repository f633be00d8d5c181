/*
 * Renders the start list, and grouped tables such as the riders' timetable, as self-contained HTML
 * pages built by appending strings. A page is PageTop (head, inline Style, links, heading, lines,
 * a hidden search box), then a table written by StartListHtml or GroupedTableHtml, then PageEnd,
 * which closes the table and adds Script when there is a search. Every text taken from the list
 * passes through Escape. The script finds what to filter through the data-bibs attributes and the
 * cells of class name written here, and it hides rows of class break, so those markers must stay
 * in step with it.
 */
#include "startlist/startlist_html.h"

#include "startlist/grouped_table.h"

#include <span>
#include <utility>
#include <vector>

namespace {

// Inline, so the page needs no other file. Under 40rem each row becomes a wrapping flex line and
// the column titles are hidden. In print, rows and groups are kept whole, and the search box and
// links are left out.
constexpr std::string_view Style = R"(
:root { color-scheme: light; }
body { font-family: system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif;
       margin: 1rem; color: #1a1a1a; background: #fff; line-height: 1.35; }
[hidden] { display: none !important; }
h1 { font-size: 1.4rem; margin: 0 0 .25rem; }
h2 { font-size: 1.1rem; margin: 0 0 .25rem; }
p { margin: .15rem 0; color: #444; }
p.details { font-size: 1.05rem; color: #1a1a1a; }
p.search { margin: .75rem 0 0; }
p.search input { font: inherit; width: 100%; max-width: 24rem; box-sizing: border-box;
                 padding: .35rem .5rem; border: 1px solid #999; border-radius: .3rem; }
table { border-collapse: collapse; width: 100%; margin-top: .75rem; font-size: .95rem; }
th, td { padding: .3rem .5rem; border-bottom: 1px solid #ddd; text-align: left; }
/* A name of one long word breaks rather than widen the page past the screen; numbers and
   times never break. */
h1, h2, p, .name, tr.break td { overflow-wrap: anywhere; }
p.nomatch { margin: .75rem 0 0; color: #1a1a1a; font-style: italic; }
thead th { background: #eee; vertical-align: bottom; }
th.num, td.num { text-align: right; font-variant-numeric: tabular-nums; }
td.short { font-weight: bold; color: #a00000; background: #fde8e8; }
tr.break td { background: #eef2f8; font-style: italic; }
tr.rider th, tr.group th { background: #f4f4f4; border-top: 2px solid #bbb; }
tr.rider .bib, tr.group .bib { font-weight: normal; color: #555; }
p.nav { margin: 0 0 .5rem; }
p.nav a { margin-right: 1rem; }
@media (max-width: 40rem) {
  body { margin: .5rem; }
  table { margin-top: .5rem; }
  thead { display: none; }
  table, tbody { display: block; }
  tr { display: flex; flex-wrap: wrap; align-items: baseline; column-gap: .45rem;
       padding: .25rem .15rem; border-bottom: 1px solid #ddd; }
  td, th { display: block; border: none; padding: 0; }
  td:empty { display: none; }
  td.line { min-width: 1.7rem; text-align: right; color: #666; font-size: .85em; }
  td.time { font-weight: bold; font-variant-numeric: tabular-nums; }
  /* The line and the time in a gutter of their own: what wraps stays under the names. */
  table.starts tr { position: relative; padding-left: 7.5rem; }
  table.starts.minutes tr { padding-left: 5.9rem; }
  table.starts td.line { position: absolute; left: 0; top: .3rem; width: 1.7rem; min-width: 0; }
  table.starts td.time { position: absolute; left: 2.2rem; top: .25rem; }
  td.bib { color: #666; font-size: .85em; }
  td.bib.horse::before { content: "/ "; }
  td.gap { font-size: .85em; color: #444; }
  td.gap::before { content: attr(data-short) " "; color: #666; }
  tr.break td { background: none; }
  tr.break { background: #eef2f8; }
  /* The programme's cells say on a phone what their column title says on a desktop. */
  table.day td.count::after { content: " départs"; }
  table.day td.time + td.time::before { content: "– "; font-weight: normal; }
  table.day td.breaks::before { content: "Pauses "; color: #666; }
  tr.rider, tr.group { border-top: 2px solid #bbb; border-bottom: none; background: #f4f4f4; }
  tr.rider th, tr.group th { background: none; border: none; }
}
@media print {
  tr { break-inside: avoid; } tbody.rider, tbody.group { break-inside: avoid; }
  p.search, p.nav { display: none; }
}
)";

// Shows the search box and filters as the user types: a row, or a rider's group, stays when
// each word typed is in one of its names or is one of its bibs. Words are read with accents,
// case, ligatures (œ, æ) and the marks between the parts of a name (hyphens, apostrophes,
// dots) aside: "coeur" finds "Cœur de Lion", "anne sophie" "Anne-Sophie". Breaks go while a
// search is under way; a search that keeps nothing says so.
constexpr std::string_view Script = R"js(
(function () {
  var box = document.getElementById('search');
  var none = document.getElementById('nomatch');
  if (!box || !none || !box.addEventListener || !''.normalize) return;
  var letters = { 'œ': 'oe', 'æ': 'ae', 'ß': 'ss', 'ø': 'o', 'đ': 'd', 'ð': 'd', 'ł': 'l',
                  'þ': 'th', 'ı': 'i' };
  var fold = function (s) {
    return s.normalize('NFKD').replace(/[\u0300-\u036f]/g, '').toLowerCase()
      .replace(/[œæßøđðłþı]/g, function (c) { return letters[c]; })
      .replace(/[\s\-\u2010-\u2015'\u2018-\u201f`\u00b4.,;:\/_()"\u00ab\u00bb\u2039\u203a]+/g, ' ')
      .trim();
  };
  var items = Array.prototype.slice.call(document.querySelectorAll('[data-bibs]'));
  var keys = items.map(function (item) {
    var names = Array.prototype.map.call(item.querySelectorAll('.name'), function (cell) {
      return cell.textContent;
    });
    return { names: fold(names.join(' ')), bibs: item.getAttribute('data-bibs').split(' ') };
  });
  var breaks = Array.prototype.slice.call(document.querySelectorAll('tr.break'));
  // A word typed is a bib as typed ("-5" too), or a piece of a name once folded.
  var matches = function (k, token) {
    if (k.bibs.indexOf(token) >= 0) return true;
    var words = fold(token);
    return words === '' || words.split(' ').every(function (w) {
      return k.names.indexOf(w) >= 0 || k.bibs.indexOf(w) >= 0;
    });
  };
  var filter = function () {
    var typed = box.value.trim();
    var tokens = typed === '' ? [] : typed.split(/\s+/);
    var shown = 0;
    items.forEach(function (item, i) {
      item.hidden = !tokens.every(function (t) { return matches(keys[i], t); });
      if (!item.hidden) ++shown;
    });
    breaks.forEach(function (row) { row.hidden = typed !== ''; });
    none.textContent = 'Aucun nom ni dossard ne correspond à « ' + typed + ' ».';
    none.hidden = typed === '' || shown > 0;
  };
  box.addEventListener('input', filter);
  box.parentNode.hidden = false;
  filter();
})();
)js";

// Replaces the five characters that are special in HTML, one byte at a time; every other byte is
// copied, so UTF-8 sequences pass through untouched. The result can go in text or in a
// double-quoted attribute: "O'Neil & fils" becomes "O&#39;Neil &amp; fils".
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

// The short labels of the gaps on a phone, where the column titles are hidden.
constexpr std::string_view RiderGapShort = "cav.";
constexpr std::string_view HorseGapShort = "ch.";

// The class of a start list's cell, by column: what it holds, for the phone's layout.
std::string CellClass(std::size_t col) {
    // One entry per start-list column, so col must be below StartListColumnCount. These classes
    // are the ones the phone CSS selects (td.line, td.time, td.bib.horse, td.gap).
    static constexpr std::array<std::string_view, StartListColumnCount> Kinds = {
        "line", "time", "bib rider", "name rider", "bib horse", "name horse", "gap", "gap"};
    // For example, column 2 gives "bib rider", or "num bib rider" when StartListNumberColumns
    // marks it as a number column.
    std::string cls = StartListNumberColumns[col] ? "num " : "";
    return cls.append(Kinds[col]);
}

// Writes one start-list cell. Its classes come from CellClass, plus "short" when the gap is below
// its threshold, which the CSS shows bold on red.
void AppendCell(std::string& out, std::size_t col, const std::string& text, bool shortGap) {
    std::string cls = CellClass(col);
    if (shortGap) cls += " short";
    out.append("<td class=\"").append(cls).append("\" data-label=\"");
    out.append(Escape(StartListColumns[col])).append("\"");
    // Only the gap columns carry data-short. The phone CSS writes it before the value through
    // attr(data-short), so a gap reads "cav. 8 min 45" where the column titles are hidden.
    if (col == RiderGapColumn || col == HorseGapColumn)
        out.append(" data-short=\"")
            .append(col == RiderGapColumn ? RiderGapShort : HorseGapShort)
            .append("\"");
    out.append(">").append(Escape(text)).append("</td>");
}

// Space-separated, which matches the script's split(' '). A negative bib is written with its sign,
// and the script matches that word as typed.
std::string Bibs(std::initializer_list<int32_t> bibs) {
    std::string out;
    for (const int32_t bib : bibs) {
        if (!out.empty()) out += ' ';
        out += std::to_string(bib);
    }
    return out;
}

void AppendRow(std::string& out, const TStartList& list, const TStartRow& row,
               std::size_t columns) {
    // The full form with '.' as decimal separator. Only the first `columns` cells are written, so
    // a version with fewer columns leaves out the gap cells.
    const TStartCells cells = StartRowCells(list, row, TCellForm::Full, '.');
    // The row itself has no class. The script filters it by these bibs and by its "name rider" and
    // "name horse" cells.
    out.append("<tr data-bibs=\"").append(Bibs({row.JkNum, row.CvNum})).append("\">");
    for (std::size_t col = 0; col < columns; ++col)
        AppendCell(out, col, cells[col],
                   (col == RiderGapColumn && row.JkBelow) ||
                       (col == HorseGapColumn && row.CvBelow));
    out += "</tr>\n";
}

// Writes the break that follows a row: an empty line cell, the break's start time, and one cell
// spanning all the remaining columns. With 8 columns the span is 6. This relies on columns being
// at least 2, since the subtraction is unsigned.
void AppendBreak(std::string& out, const TStartList& list, const TStartRow& row,
                 std::size_t columns) {
    const TStartCells cells = StartBreakCells(list, row, TCellForm::Full);
    // Its class "break" and its lack of data-bibs keep it out of the filter; the script hides
    // every such row while a search is typed.
    out.append("<tr class=\"break\"><td></td><td class=\"time\">")
        .append(Escape(cells[TimeColumn]));
    out.append("</td><td colspan=\"").append(std::to_string(columns - 2));
    out.append("\">").append(Escape(cells[BreakTextColumn])).append("</td></tr>\n");
}

// What a page shows over its table.
struct TPageTop {
    // Written into both <title> and <h1>, escaped once.
    std::string_view Heading;
    std::string_view Subtitle;
    // Each line under the heading with its class; left out when empty.
    std::vector<std::pair<std::string_view, std::string>> Lines;
    std::span<const TPageLink> Links;
    // When false, the page has no search box and PageEnd adds no script.
    bool Search = true;
};

// The page up to the table: the links, the heading, the lines under it and the search box.
std::string PageTop(const TPageTop& top) {
    const std::string title = Escape(top.Heading);
    std::string out = "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out.append("<title>").append(title);
    // The tab title joins heading and subtitle with a dash, e.g. "Heading – Subtitle".
    if (!top.Subtitle.empty()) out.append(" – ").append(Escape(top.Subtitle));
    out.append("</title>\n<style>").append(Style).append("</style>\n</head>\n<body>\n");
    if (!top.Links.empty()) {
        out += "<p class=\"nav\">";
        for (const TPageLink& link : top.Links)
            out.append("<a href=\"")
                .append(Escape(link.Href))
                .append("\">")
                .append(Escape(OneLine(link.Text)))
                .append("</a>");
        out += "</p>\n";
    }
    out.append("<h1>").append(title).append("</h1>\n");
    if (!top.Subtitle.empty()) out.append("<h2>").append(Escape(top.Subtitle)).append("</h2>\n");
    for (const auto& [cls, text] : top.Lines) {
        // An empty text writes no paragraph: an empty date or note leaves no blank line.
        if (text.empty()) continue;
        out.append("<p class=\"").append(cls).append("\">").append(Escape(OneLine(text)));
        out.append("</p>\n");
    }
    if (!top.Search) return out;
    // Written hidden. Only the script shows it, by un-hiding its parent, so a page without script
    // shows no box.
    out.append("<p class=\"search\" hidden><input type=\"search\" id=\"search\" ");
    out.append("placeholder=\"Nom ou dossard\" aria-label=\"Chercher un nom ou un dossard\" ");
    out.append("autocomplete=\"off\"></p>\n");
    // role="status" makes it a live region, so screen readers announce the "no match" text that
    // the script sets.
    out.append("<p class=\"nomatch\" id=\"nomatch\" role=\"status\" hidden></p>\n");
    return out;
}

// The top of a start list's page: the details, the date, and for the stewards the two minimums,
// the notes and the summary.
std::string ListTop(const TStartList& list, const TDocumentOptions& doc) {
    const std::string heading = StartListHeading(list);
    // Details and date come first. PageTop skips either one when it is empty.
    TPageTop top{heading, {}, {{"details", list.Settings.Details}, {"date", doc.Date}}, doc.Links};
    if (doc.Version == TStartListVersion::Stewards) {
        top.Lines.emplace_back("minimums", GapThresholdsText(list));
        for (const std::string& note : doc.StewardsNotes)
            top.Lines.emplace_back("note", note);
        // The summary is added only when there are rows to sum up.
        if (!list.Rows.empty()) top.Lines.emplace_back("summary", StartSummaryText(list));
    }
    return PageTop(top);
}

// Closes the <table> that the caller opened.
std::string PageEnd(bool search) {
    std::string out = "</table>\n";
    // The script goes at the end of the body, so the search box and rows it looks up already exist
    // when it runs.
    if (search) out.append("<script>").append(Script).append("</script>\n");
    return out.append("</body>\n</html>\n");
}

// The header row of the columns of a table.
void AppendHeader(std::string& out, std::span<const std::string_view> titles,
                  std::span<const bool> numbers) {
    out += "<thead><tr>";
    for (std::size_t col = 0; col < titles.size(); ++col) {
        // The spans must be the same length. A number column's title is right-aligned like its
        // cells.
        out += numbers[col] ? "<th class=\"num\">" : "<th>";
        out.append(Escape(titles[col])).append("</th>");
    }
    out += "</tr></thead>\n";
}

} // namespace

std::string StartListHtml(const TStartList& list, const TDocumentOptions& doc) {
    // The version decides how many leading columns are shown; the header and every row use this
    // same prefix.
    const std::size_t columns = VersionColumnCount(doc.Version);
    std::string out = ListTop(list, doc);
    // The "minutes" class gives the time a narrower gutter on a phone (5.9rem instead of 7.5rem).
    out += list.WholeMinutes ? "<table class=\"starts minutes\">\n" : "<table class=\"starts\">\n";
    AppendHeader(out, std::span(StartListColumns).first(columns),
                 std::span(StartListNumberColumns).first(columns));
    out += "<tbody>\n";
    for (const TStartRow& row : list.Rows) {
        AppendRow(out, list, row, columns);
        // A break is written directly after the row whose BreakAfter is positive.
        if (row.BreakAfter > 0) AppendBreak(out, list, row, columns);
    }
    out += "</tbody>\n";
    return out + PageEnd(true);
}

std::string RiderTimesHtml(const TStartList& list, const TDocumentOptions& doc) {
    // Built from the same grouped table as any other GroupedTable page, using the cells' full
    // form.
    return GroupedTableHtml(RiderTimesGroups(list, doc, TCellForm::Full));
}

std::string GroupedTableHtml(const TGroupedTable& table) {
    // Only details, date and notes sit over a grouped table; there are no minimums or summary
    // here.
    TPageTop top{table.Heading,
                 table.Subtitle,
                 {{"details", table.Details}, {"date", table.Doc.Date}},
                 table.Doc.Links,
                 table.Search};
    for (const std::string& note : table.Doc.StewardsNotes)
        top.Lines.emplace_back("note", note);
    std::string out = PageTop(top);
    out.append("<table class=\"").append(table.TableClass).append("\">\n");
    out += "<thead><tr>";
    for (const TGroupedColumn& col : table.Columns) {
        out += col.Number ? "<th class=\"num\">" : "<th>";
        out.append(Escape(col.Title)).append("</th>");
    }
    out += "</tr></thead>\n";
    const std::string span = std::to_string(table.Columns.size());
    for (const TGroup& group : table.Groups) {
        out.append("<tbody class=\"").append(table.GroupClass).append("\"");
        // With data-bibs the whole tbody is what the script filters, so a rider's rows stay or go
        // together. A group without bibs is never hidden.
        if (!group.Bibs.empty())
            out.append(" data-bibs=\"").append(Escape(group.Bibs)).append("\"");
        // The group's heading row spans every column. Its name span has class "name" so that the
        // script searches it.
        out.append(">\n<tr class=\"").append(table.GroupClass).append("\"><th colspan=\"");
        out.append(span).append("\"><span class=\"name\">").append(Escape(group.Name));
        out += "</span>";
        if (!group.Bib.empty())
            out.append(" <span class=\"bib\">(").append(Escape(group.Bib)).append(")</span>");
        out += "</th></tr>\n";
        for (const TGroupedRow& row : group.Rows) {
            out += "<tr>";
            for (std::size_t col = 0; col < table.Columns.size(); ++col) {
                const TGroupedColumn& column = table.Columns[col];
                out.append("<td class=\"");
                if (column.Number) out += "num ";
                out.append(column.Kind);
                // Flags and cells may be shorter than the columns: a missing flag counts as not
                // flagged, and a missing cell is written empty.
                if (col < row.Flagged.size() && row.Flagged[col]) out += " short";
                out.append("\" data-label=\"").append(Escape(column.Title)).append("\"");
                if (!column.Label.empty())
                    out.append(" data-short=\"").append(Escape(column.Label)).append("\"");
                out += ">";
                const std::string text = col < row.Cells.size() ? Escape(row.Cells[col]) : "";
                // A row's link wraps only its first cell's text.
                if (col == 0 && !row.Link.empty())
                    out.append("<a href=\"")
                        .append(Escape(row.Link))
                        .append("\">")
                        .append(text)
                        .append("</a>");
                else
                    out += text;
                out += "</td>";
            }
            out += "</tr>\n";
        }
        out += "</tbody>\n";
    }
    return out + PageEnd(table.Search);
}
