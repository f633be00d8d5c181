#include "startlist/startlist_pdf.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double MarginMm = 15.0;
const QColor Ink(0, 0, 0);
const QColor Grey(90, 90, 90);
const QColor ShortGapInk(140, 0, 0);
const QColor HeaderFill(221, 221, 221);
const QColor StripeFill(243, 243, 243);
const QColor BreakFill(228, 232, 240);
const QColor HeadingFill(232, 232, 232);
const QColor RuleColour(170, 170, 170);

QFont Font(double points, bool bold = false, bool italic = false) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A column of a printed table: sized to its widest text, or sharing what those leave by its
// weight.
struct TColumn {
    QString Title;
    bool Number = false;
    double Weight = 0;
};

// One line of a printed table.
struct TLine {
    enum class TKind { Cells, Break, Heading };
    TKind Kind = TKind::Cells;
    std::vector<QString> Cells; // Cells: one per column
    std::vector<bool> Flagged;  // Cells: written bold and dark red
    QString Text;               // Break: across the columns after TimeAt; Heading: across all
    std::size_t TimeAt = 0;     // Break: the column of its time
    bool Stripe = false;
    // Lines of one group stay on one page when they fit on one.
    int Group = 0;
};

// A whole document: what its pages show at the top, and its table.
struct TPaper {
    QString Heading;
    QString Subtitle;
    QString Details;
    std::vector<QString> Small; // grey lines under the details
    std::vector<TColumn> Columns;
    std::vector<TLine> Lines;
    double CellPoints = 9;
    // A heavier rule between two groups (the riders of a timetable).
    bool GroupRules = false;
};

// A text broken into the lines that fit a width, and the font and ink it is written in.
struct TWrapped {
    std::vector<QString> Lines;
    QFont Font;
    QColor Ink;
};

// One line of the block over the table, with the room it takes and leaves under it.
struct TTopLine {
    QString Text;
    QFont Font;
    QColor Ink;
    double Height = 0;
    double After = 0;
};

// A line of the table laid out: each cell's lines (one cell for a heading; the time and the
// text for a break), and the height of the row.
struct TPlacedLine {
    std::vector<TWrapped> Cells;
    double Height = 0;
};

// What one page shows: lines of the block over the table, then lines From to To of the table
// under its header row (none when Table is false: the page holds the top of a long heading).
struct TPage {
    std::vector<TTopLine> Top;
    bool Table = true;
    std::size_t From = 0;
    std::size_t To = 0;
};

struct TLayout {
    QFont Title = Font(14, true);
    QFont Subtitle = Font(12, true);
    QFont Details = Font(11);
    QFont Small = Font(9);
    QFont Head = Font(8, true);
    QFont Cell;
    QFont CellBold;
    QFont BreakFont;
    QFont Foot = Font(8);
    double Width = 0;
    double Height = 0;
    double Mm = 0;      // device pixels per millimetre
    double Pad = 0;     // inside a cell, left and right
    double LineH = 0;   // one line of text in a cell
    double HeadH = 0;   // the table's header row
    double Bottom = 0;  // where the table must end
    double FootTop = 0; // where "page n / N" begins
    std::vector<double> X;
    std::vector<TPlacedLine> Placed; // one per line of the table
};

// Lines of text no wider than width: broken at spaces and after hyphens, inside a word only when
// the word alone is wider, so that nothing is ever cut. An empty text has no line.
std::vector<QString> WrapLines(const QString& text, const QFont& font, const QPaintDevice& device,
                               double width) {
    std::vector<QString> lines;
    if (text.isEmpty()) return lines;
    QTextLayout layout(text, font, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        QString piece = text.mid(line.textStart(), line.textLength());
        // The blank a line is broken at stays at its end, where it would shift a right edge.
        while (!piece.isEmpty() && piece.back().isSpace())
            piece.chop(1);
        lines.push_back(piece);
    }
    layout.endLayout();
    return lines;
}

// The widest word of a column title, which the header breaks onto two lines.
double TitleWidth(const QFontMetricsF& fm, const QString& title) {
    double widest = 0;
    for (const QString& word : title.split(QLatin1Char(' ')))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

// Each column's left edge, and the right edge of the last: measured columns as wide as their
// widest text, weighted ones sharing the rest.
std::vector<double> ColumnEdges(const TPaper& paper, const TLayout& l, const QPaintDevice& device) {
    const std::size_t n = paper.Columns.size();
    const QFontMetricsF cell(l.Cell, &device);
    const QFontMetricsF bold(l.CellBold, &device);
    const QFontMetricsF head(l.Head, &device);
    std::vector<double> widths(n, 0);
    double fixed = 0;
    double weights = 0;
    for (std::size_t col = 0; col < n; ++col) {
        if (paper.Columns[col].Weight > 0) {
            weights += paper.Columns[col].Weight;
            continue;
        }
        double w = TitleWidth(head, paper.Columns[col].Title);
        for (const TLine& line : paper.Lines) {
            if (line.Kind == TLine::TKind::Cells)
                w = std::max(w,
                             (line.Flagged[col] ? bold : cell).horizontalAdvance(line.Cells[col]));
            else if (line.Kind == TLine::TKind::Break && line.TimeAt == col)
                w = std::max(w, cell.horizontalAdvance(line.Cells[col]));
        }
        widths[col] = w + 2 * l.Pad + 0.5 * l.Mm;
        fixed += widths[col];
    }
    const double rest = std::max(0.0, l.Width - fixed);
    for (std::size_t col = 0; col < n; ++col)
        if (paper.Columns[col].Weight > 0) widths[col] = rest * paper.Columns[col].Weight / weights;
    std::vector<double> x(n + 1, 0);
    for (std::size_t col = 0; col < n; ++col)
        x[col + 1] = x[col] + widths[col];
    // Measured columns wider than the page (numbers of thousands of digits cannot happen, but a
    // page must stay a page): squeezed to fit, their texts wrapped.
    if (x[n] > l.Width)
        for (double& edge : x)
            edge *= l.Width / x[n];
    return x;
}

// Each line of the table with its cells wrapped to their columns, and its height: as many text
// lines as its tallest cell, and half a line of room.
std::vector<TPlacedLine> PlaceLines(const TPaper& paper, const TLayout& l,
                                    const QPaintDevice& device) {
    std::vector<TPlacedLine> placed;
    placed.reserve(paper.Lines.size());
    const auto inside = [&](std::size_t from, std::size_t to) {
        return l.X[to] - l.X[from] - 2 * l.Pad;
    };
    for (const TLine& line : paper.Lines) {
        TPlacedLine p;
        switch (line.Kind) {
        case TLine::TKind::Cells:
            for (std::size_t col = 0; col < paper.Columns.size(); ++col) {
                const QFont& font = line.Flagged[col] ? l.CellBold : l.Cell;
                p.Cells.push_back({WrapLines(line.Cells[col], font, device, inside(col, col + 1)),
                                   font, line.Flagged[col] ? ShortGapInk : Ink});
            }
            break;
        case TLine::TKind::Break: {
            const std::size_t t = line.TimeAt;
            p.Cells.push_back(
                {WrapLines(line.Cells[t], l.Cell, device, inside(t, t + 1)), l.Cell, Ink});
            p.Cells.push_back(
                {WrapLines(line.Text, l.BreakFont, device, inside(t + 1, l.X.size() - 1)),
                 l.BreakFont, Ink});
            break;
        }
        case TLine::TKind::Heading:
            p.Cells.push_back({WrapLines(line.Text, l.CellBold, device, inside(0, l.X.size() - 1)),
                               l.CellBold, Ink});
            break;
        }
        std::size_t lines = 1;
        for (const TWrapped& cell : p.Cells)
            lines = std::max(lines, cell.Lines.size());
        p.Height = (static_cast<double>(lines) + 0.5) * l.LineH;
        placed.push_back(std::move(p));
    }
    return placed;
}

// The block over the table, whole: the heading and the details wrapped onto as many lines as
// they need, the subtitle and the small grey lines likewise.
std::vector<TTopLine> WholeTop(const TPaper& paper, const TLayout& l, const QPaintDevice& device) {
    std::vector<TTopLine> top;
    const auto add = [&](const QString& text, const QFont& font, const QColor& ink, double after) {
        const double h = QFontMetricsF(font, &device).height();
        for (const QString& line : WrapLines(text, font, device, l.Width))
            top.push_back({line, font, ink, h, 0});
        if (!top.empty()) top.back().After += after;
    };
    add(paper.Heading, l.Title, Ink, l.Mm);
    add(paper.Subtitle, l.Subtitle, Ink, 0.5 * l.Mm);
    add(paper.Details, l.Details, Ink, 0.5 * l.Mm);
    for (const QString& line : paper.Small)
        add(line, l.Small, Grey, 0);
    if (!top.empty()) top.back().After += 3 * l.Mm;
    return top;
}

// The same block with each of its parts on one line, for the pages after a long heading, which
// the first page shows whole.
std::vector<TTopLine> ShortTop(const TPaper& paper, const TLayout& l, const QPaintDevice& device) {
    std::vector<TTopLine> top;
    const auto add = [&](const QString& text, const QFont& font, const QColor& ink, double after) {
        if (text.isEmpty()) return;
        const QFontMetricsF fm(font, &device);
        top.push_back(
            {fm.elidedText(text, Qt::ElideRight, l.Width), font, ink, fm.height(), after});
    };
    add(paper.Heading, l.Title, Ink, l.Mm);
    add(paper.Subtitle, l.Subtitle, Ink, 0.5 * l.Mm);
    add(paper.Details, l.Details, Ink, 0.5 * l.Mm);
    for (const QString& line : paper.Small)
        add(line, l.Small, Grey, 0);
    if (!top.empty()) top.back().After += 3 * l.Mm;
    return top;
}

double TopHeight(const std::vector<TTopLine>& top) {
    double h = 0;
    for (const TTopLine& line : top)
        h += line.Height + line.After;
    return h;
}

TLayout Measure(const TPaper& paper, const QPaintDevice& device) {
    TLayout l;
    l.Cell = Font(paper.CellPoints);
    l.CellBold = Font(paper.CellPoints, true);
    l.BreakFont = Font(paper.CellPoints, false, true);
    l.Width = device.width();
    l.Height = device.height();
    l.Mm = device.logicalDpiY() / 25.4;
    l.Pad = 1.2 * l.Mm;
    const auto height = [&](const QFont& f) { return QFontMetricsF(f, &device).height(); };
    l.LineH = std::max({height(l.Cell), height(l.CellBold), height(l.BreakFont)});
    l.HeadH = 2 * height(l.Head) + 2 * l.Mm;
    l.FootTop = l.Height - height(l.Foot);
    l.Bottom = l.FootTop - 3 * l.Mm;
    l.X = ColumnEdges(paper, l, device);
    l.Placed = PlaceLines(paper, l, device);
    return l;
}

// The pages: the block over the table on each, whole when it takes at most a quarter of the
// page, else whole on the first pages only (as many as it needs) and on one line after them;
// then as many lines of the table as fit, at least one per page. A group that would be split
// moves to the next page whole, when it fits on a page of its own.
std::vector<TPage> Paginate(const TPaper& paper, const TLayout& l, const QPaintDevice& device) {
    std::vector<TPage> pages;
    std::vector<TTopLine> whole = WholeTop(paper, l, device);
    std::vector<TTopLine> repeated = whole;
    double topH = TopHeight(whole);
    if (topH > l.Bottom / 4) {
        repeated = ShortTop(paper, l, device);
        // The long block flows from page to page until its end.
        TPage page;
        page.Table = false;
        double y = 0;
        for (TTopLine& line : whole) {
            if (!page.Top.empty() && y + line.Height > l.Bottom) {
                pages.push_back(std::move(page));
                page = {};
                page.Table = false;
                y = 0;
            }
            y += line.Height + line.After;
            page.Top.push_back(std::move(line));
        }
        // The table starts under its end when its header and first line fit there.
        const double first = l.Placed.empty() ? 0 : l.Placed.front().Height;
        page.Table = y + l.HeadH + first <= l.Bottom;
        topH = y;
        pages.push_back(std::move(page));
        if (!pages.back().Table) topH = TopHeight(repeated);
    } else {
        pages.push_back({whole, true, 0, 0});
    }
    if (!pages.back().Table) pages.push_back({repeated, true, 0, 0});
    const std::size_t n = paper.Lines.size();
    const double fresh = l.Bottom - TopHeight(repeated) - l.HeadH;
    std::size_t at = 0;
    for (;;) {
        TPage& page = pages.back();
        page.From = at;
        double y = topH + l.HeadH;
        std::size_t end = at;
        while (end < n && (end == at || y + l.Placed[end].Height <= l.Bottom))
            y += l.Placed[end++].Height;
        if (end < n && paper.Lines[end].Group == paper.Lines[end - 1].Group) {
            std::size_t groupStart = end - 1;
            while (groupStart > at && paper.Lines[groupStart - 1].Group == paper.Lines[end].Group)
                --groupStart;
            double group = 0;
            for (std::size_t i = groupStart;
                 i < n && paper.Lines[i].Group == paper.Lines[end].Group; ++i)
                group += l.Placed[i].Height;
            if (groupStart > at && group <= fresh) end = groupStart;
        }
        page.To = end;
        if (end >= n) break;
        at = end;
        topH = TopHeight(repeated);
        pages.push_back({repeated, true, 0, 0});
    }
    return pages;
}

// The lines of a cell from the top of rect less pad on each side.
void DrawWrapped(QPainter& p, const QRectF& rect, double pad, double lineH, const TWrapped& cell,
                 Qt::Alignment align) {
    p.setFont(cell.Font);
    p.setPen(cell.Ink);
    double y = rect.top() + 0.25 * lineH;
    for (const QString& line : cell.Lines) {
        p.drawText(
            QRectF(rect.left() + pad, y, rect.width() - 2 * pad, lineH),
            static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip),
            line);
        y += lineH;
    }
}

void DrawTop(QPainter& p, const TLayout& l, const std::vector<TTopLine>& top) {
    double y = 0;
    for (const TTopLine& line : top) {
        p.setFont(line.Font);
        p.setPen(line.Ink);
        p.drawText(QRectF(0, y, l.Width, line.Height),
                   static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
                                    Qt::TextDontClip),
                   line.Text);
        y += line.Height + line.After;
    }
}

Qt::Alignment Align(bool number) {
    return number ? Qt::AlignRight : Qt::AlignLeft;
}

void DrawHeader(QPainter& p, const TLayout& l, const TPaper& paper, double y) {
    p.fillRect(QRectF(0, y, l.Width, l.HeadH), HeaderFill);
    p.setPen(Ink);
    p.setFont(l.Head);
    for (std::size_t col = 0; col < paper.Columns.size(); ++col) {
        const QRectF rect(l.X[col] + l.Pad, y, l.X[col + 1] - l.X[col] - 2 * l.Pad, l.HeadH - l.Mm);
        p.drawText(
            rect,
            static_cast<int>(Align(paper.Columns[col].Number) | Qt::AlignBottom | Qt::TextWordWrap),
            paper.Columns[col].Title);
    }
}

void DrawRule(QPainter& p, const TLayout& l, double y, double width = 0.2) {
    p.setPen(QPen(RuleColour, width * l.Mm));
    p.drawLine(QPointF(0, y), QPointF(l.Width, y));
}

void DrawLine(QPainter& p, const TLayout& l, const TPaper& paper, std::size_t i, double y) {
    const TLine& line = paper.Lines[i];
    const TPlacedLine& placed = l.Placed[i];
    const QRectF row(0, y, l.Width, placed.Height);
    const auto column = [&](std::size_t from, std::size_t to) {
        return QRectF(l.X[from], y, l.X[to] - l.X[from], placed.Height);
    };
    switch (line.Kind) {
    case TLine::TKind::Cells:
        if (line.Stripe) p.fillRect(row, StripeFill);
        for (std::size_t col = 0; col < paper.Columns.size(); ++col)
            DrawWrapped(p, column(col, col + 1), l.Pad, l.LineH, placed.Cells[col],
                        Align(paper.Columns[col].Number));
        break;
    case TLine::TKind::Break:
        p.fillRect(row, BreakFill);
        DrawWrapped(p, column(line.TimeAt, line.TimeAt + 1), l.Pad, l.LineH, placed.Cells[0],
                    Qt::AlignLeft);
        DrawWrapped(p, column(line.TimeAt + 1, l.X.size() - 1), l.Pad, l.LineH, placed.Cells[1],
                    Qt::AlignLeft);
        break;
    case TLine::TKind::Heading:
        p.fillRect(row, HeadingFill);
        DrawWrapped(p, row, l.Pad, l.LineH, placed.Cells[0], Qt::AlignLeft);
        break;
    }
}

void DrawFoot(QPainter& p, const TLayout& l, int page, int pages) {
    p.setPen(Grey);
    p.setFont(l.Foot);
    p.drawText(QRectF(0, l.FootTop, l.Width, l.Height - l.FootTop),
               static_cast<int>(Qt::AlignHCenter | Qt::AlignVCenter),
               QStringLiteral("page %1 / %2").arg(page).arg(pages));
}

int PaintPaper(QPainter& painter, QPagedPaintDevice& device, const TPaper& paper) {
    const TLayout l = Measure(paper, device);
    const std::vector<TPage> pages = Paginate(paper, l, device);
    const int count = static_cast<int>(pages.size());
    for (int n = 0; n < count; ++n) {
        const TPage& page = pages[static_cast<std::size_t>(n)];
        if (n > 0) device.newPage();
        DrawTop(painter, l, page.Top);
        if (page.Table) {
            const double top = TopHeight(page.Top);
            DrawHeader(painter, l, paper, top);
            double y = top + l.HeadH;
            for (std::size_t i = page.From; i < page.To; ++i) {
                DrawLine(painter, l, paper, i, y);
                y += l.Placed[i].Height;
            }
            // The rules over every fill, so that a striped row does not hide half of one.
            y = top + l.HeadH;
            for (std::size_t i = page.From; i < page.To; ++i) {
                y += l.Placed[i].Height;
                const bool groupEnds = paper.GroupRules && i + 1 < page.To &&
                                       paper.Lines[i + 1].Group != paper.Lines[i].Group;
                DrawRule(painter, l, y, groupEnds ? 0.4 : 0.2);
            }
        }
        DrawFoot(painter, l, n + 1, count);
    }
    return count;
}

TPaper StartListPaper(const TStartList& list, const TDocumentOptions& doc) {
    TPaper paper;
    paper.Heading = Text(StartListHeading(list));
    paper.Details = Text(OneLine(list.Settings.Details));
    // The details have a line of their own, in a larger type; the other lines are small.
    if (!doc.Date.empty()) paper.Small.push_back(Text(OneLine(doc.Date)));
    if (doc.Version == TStartListVersion::Stewards) {
        paper.Small.push_back(Text(GapThresholdsText(list)));
        for (const std::string& note : doc.StewardsNotes)
            if (!note.empty()) paper.Small.push_back(Text(OneLine(note)));
        if (!list.Rows.empty()) paper.Small.push_back(Text(StartSummaryText(list)));
    }
    const bool posted = doc.Version == TStartListVersion::Posted;
    paper.CellPoints = posted ? 10.5 : 9;
    const std::size_t n = VersionColumnCount(doc.Version);
    for (std::size_t col = 0; col < n; ++col) {
        const bool name = col == BreakTextColumn || col == BreakTextColumn + 2;
        paper.Columns.push_back(
            {Text(StartListColumns[col]), StartListNumberColumns[col], name ? 1.0 : 0.0});
    }
    paper.Lines.reserve(list.Rows.size() + list.Settings.Breaks.size());
    for (const TStartRow& row : list.Rows) {
        TLine line;
        const TStartCells cells = StartRowCells(list, row, TCellForm::Full, '.');
        for (std::size_t col = 0; col < n; ++col) {
            line.Cells.push_back(Text(cells[col]));
            line.Flagged.push_back((col == RiderGapColumn && row.JkBelow) ||
                                   (col == HorseGapColumn && row.CvBelow));
        }
        line.Stripe = row.Line % 2 == 0;
        line.Group = row.Line;
        paper.Lines.push_back(std::move(line));
        if (row.BreakAfter > 0) {
            TLine brk;
            brk.Kind = TLine::TKind::Break;
            const TStartCells breakCells = StartBreakCells(list, row, TCellForm::Full);
            for (std::size_t col = 0; col < n; ++col)
                brk.Cells.push_back(Text(breakCells[col]));
            brk.Flagged.assign(n, false);
            brk.Text = Text(breakCells[BreakTextColumn]);
            brk.TimeAt = TimeColumn;
            brk.Group = -row.Line;
            paper.Lines.push_back(std::move(brk));
        }
    }
    return paper;
}

TPaper GroupedPaper(const TGroupedTable& table) {
    TPaper paper;
    paper.Heading = Text(table.Heading);
    paper.Subtitle = Text(table.Subtitle);
    paper.Details = Text(table.Details);
    if (!table.Doc.Date.empty()) paper.Small.push_back(Text(OneLine(table.Doc.Date)));
    for (const std::string& note : table.Doc.StewardsNotes)
        if (!note.empty()) paper.Small.push_back(Text(OneLine(note)));
    paper.CellPoints = table.CellPoints;
    paper.GroupRules = true;
    for (const TGroupedColumn& col : table.Columns)
        paper.Columns.push_back({Text(col.Title), col.Number, col.Wide ? 1.0 : 0.0});
    const std::size_t n = paper.Columns.size();
    int group = 0;
    for (const TGroup& g : table.Groups) {
        ++group;
        TLine heading;
        heading.Kind = TLine::TKind::Heading;
        heading.Text = Text(g.Bib.empty() ? g.Name : g.Name + " (" + g.Bib + ")");
        heading.Group = group;
        paper.Lines.push_back(std::move(heading));
        for (const TGroupedRow& row : g.Rows) {
            TLine line;
            for (std::size_t col = 0; col < n; ++col) {
                line.Cells.push_back(col < row.Cells.size() ? Text(row.Cells[col]) : QString());
                line.Flagged.push_back(col < row.Flagged.size() && row.Flagged[col]);
            }
            line.Group = group;
            paper.Lines.push_back(std::move(line));
        }
    }
    return paper;
}

std::string PdfBytes(const QString& title,
                     const std::function<void(QPainter&, QPdfWriter&)>& paint) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                              QPageLayout::Millimeter);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Concours"));
        QPainter painter(&writer);
        paint(painter, writer);
    }
    return bytes.toStdString();
}

} // namespace

QString StartListDateText(QDate date) {
    return QLocale(QLocale::French, QLocale::France)
        .toString(date, QStringLiteral("dddd d MMMM yyyy"));
}

int PaintStartList(QPainter& painter, QPagedPaintDevice& device, const TStartList& list,
                   const TDocumentOptions& doc) {
    return PaintPaper(painter, device, StartListPaper(list, doc));
}

int PaintRiderTimes(QPainter& painter, QPagedPaintDevice& device, const TStartList& list,
                    const TDocumentOptions& doc) {
    return PaintPaper(painter, device, GroupedPaper(RiderTimesGroups(list, doc, TCellForm::Full)));
}

std::string StartListPdf(const TStartList& list, const TDocumentOptions& doc) {
    return PdfBytes(Text(StartListHeading(list)), [&](QPainter& painter, QPdfWriter& writer) {
        PaintStartList(painter, writer, list, doc);
    });
}

std::string RiderTimesPdf(const TStartList& list, const TDocumentOptions& doc) {
    return GroupedTablePdf(RiderTimesGroups(list, doc, TCellForm::Full));
}

std::string GroupedTablePdf(const TGroupedTable& table) {
    QString title = Text(table.Heading);
    if (!table.Subtitle.empty()) title += QStringLiteral(" – ") + Text(table.Subtitle);
    return PdfBytes(title, [&](QPainter& painter, QPdfWriter& writer) {
        PaintPaper(painter, writer, GroupedPaper(table));
    });
}
