#include "startlist/startlist_pdf.h"

#include "engine/schedule/rider_times.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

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
    double Top = 0;     // height of the block over the table
    double HeadH = 0;   // the table's header row
    double RowH = 0;    // one line of the table
    double FootTop = 0; // where "page n / N" begins
    std::vector<double> X;
    int RowsPerPage = 1;
};

constexpr int WrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

double WrappedHeight(const QFont& font, const QPaintDevice& device, double width,
                     const QString& text) {
    if (text.isEmpty()) return 0;
    return QFontMetricsF(font, &device)
        .boundingRect(QRectF(0, 0, width, 1e6), WrapFlags, text)
        .height();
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
    // page must stay a page): squeezed to fit, their texts elided.
    if (x[n] > l.Width)
        for (double& edge : x)
            edge *= l.Width / x[n];
    return x;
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
    l.Top = WrappedHeight(l.Title, device, l.Width, paper.Heading) + l.Mm;
    if (!paper.Subtitle.isEmpty()) l.Top += height(l.Subtitle) + 0.5 * l.Mm;
    if (!paper.Details.isEmpty())
        l.Top += WrappedHeight(l.Details, device, l.Width, paper.Details) + 0.5 * l.Mm;
    l.Top += static_cast<double>(paper.Small.size()) * height(l.Small) + 3 * l.Mm;
    l.HeadH = 2 * height(l.Head) + 2 * l.Mm;
    l.RowH = height(l.Cell) * 1.5;
    l.FootTop = l.Height - height(l.Foot);
    l.X = ColumnEdges(paper, l, device);
    const double room = l.FootTop - 3 * l.Mm - l.Top - l.HeadH;
    l.RowsPerPage = std::max(1, static_cast<int>(std::floor(room / l.RowH)));
    return l;
}

// One line of text in rect less pad on each side, cut with an ellipsis when too long.
void DrawCell(QPainter& p, const QRectF& rect, double pad, const QString& text,
              Qt::Alignment align) {
    const QRectF inner = rect.adjusted(pad, 0, -pad, 0);
    const QString shown =
        QFontMetricsF(p.font(), p.device()).elidedText(text, Qt::ElideRight, inner.width());
    p.drawText(inner, static_cast<int>(align | Qt::AlignVCenter), shown);
}

// Text wrapped onto as many lines as it needs; returns the height it took.
double DrawWrapped(QPainter& p, double y, double width, const QString& text) {
    if (text.isEmpty()) return 0;
    const QRectF box(0, y, width, 1e6);
    QRectF used;
    p.drawText(box, WrapFlags, text, &used);
    return used.height();
}

void DrawTop(QPainter& p, const TLayout& l, const TPaper& paper) {
    p.setPen(Ink);
    p.setFont(l.Title);
    double y = DrawWrapped(p, 0, l.Width, paper.Heading) + l.Mm;
    if (!paper.Subtitle.isEmpty()) {
        p.setFont(l.Subtitle);
        const double h = QFontMetricsF(l.Subtitle, p.device()).height();
        DrawCell(p, QRectF(0, y, l.Width, h), 0, paper.Subtitle, Qt::AlignLeft);
        y += h + 0.5 * l.Mm;
    }
    if (!paper.Details.isEmpty()) {
        p.setFont(l.Details);
        y += DrawWrapped(p, y, l.Width, paper.Details) + 0.5 * l.Mm;
    }
    p.setFont(l.Small);
    p.setPen(Grey);
    const double smallH = QFontMetricsF(l.Small, p.device()).height();
    for (const QString& line : paper.Small) {
        DrawCell(p, QRectF(0, y, l.Width, smallH), 0, line, Qt::AlignLeft);
        y += smallH;
    }
}

Qt::Alignment Align(bool number) {
    return number ? Qt::AlignRight : Qt::AlignLeft;
}

void DrawHeader(QPainter& p, const TLayout& l, const TPaper& paper) {
    const double y = l.Top;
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

void DrawLine(QPainter& p, const TLayout& l, const TPaper& paper, const TLine& line, double y) {
    const QRectF row(0, y, l.Width, l.RowH);
    switch (line.Kind) {
    case TLine::TKind::Cells:
        if (line.Stripe) p.fillRect(row, StripeFill);
        for (std::size_t col = 0; col < paper.Columns.size(); ++col) {
            p.setFont(line.Flagged[col] ? l.CellBold : l.Cell);
            p.setPen(line.Flagged[col] ? ShortGapInk : Ink);
            DrawCell(p, QRectF(l.X[col], y, l.X[col + 1] - l.X[col], l.RowH), l.Pad,
                     line.Cells[col], Align(paper.Columns[col].Number));
        }
        break;
    case TLine::TKind::Break: {
        p.fillRect(row, BreakFill);
        p.setPen(Ink);
        p.setFont(l.Cell);
        const std::size_t t = line.TimeAt;
        DrawCell(p, QRectF(l.X[t], y, l.X[t + 1] - l.X[t], l.RowH), l.Pad, line.Cells[t],
                 Qt::AlignLeft);
        p.setFont(l.BreakFont);
        DrawCell(p, QRectF(l.X[t + 1], y, l.Width - l.X[t + 1], l.RowH), l.Pad, line.Text,
                 Qt::AlignLeft);
        break;
    }
    case TLine::TKind::Heading:
        p.fillRect(row, HeadingFill);
        p.setPen(Ink);
        p.setFont(l.CellBold);
        DrawCell(p, row, l.Pad, line.Text, Qt::AlignLeft);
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

// The first line of each page: a group that would be split moves to the next page whole, when
// it fits on a page of its own.
std::vector<std::size_t> PageStarts(const TPaper& paper, int rowsPerPage) {
    const auto perPage = static_cast<std::size_t>(rowsPerPage);
    std::vector<std::size_t> starts{0};
    const std::size_t n = paper.Lines.size();
    for (;;) {
        std::size_t end = std::min(n, starts.back() + perPage);
        if (end < n && paper.Lines[end].Group == paper.Lines[end - 1].Group) {
            std::size_t groupStart = end - 1;
            while (groupStart > starts.back() &&
                   paper.Lines[groupStart - 1].Group == paper.Lines[end].Group)
                --groupStart;
            if (groupStart > starts.back()) end = groupStart;
        }
        if (end >= n) break;
        starts.push_back(end);
    }
    return starts;
}

int PaintPaper(QPainter& painter, QPagedPaintDevice& device, const TPaper& paper) {
    const TLayout l = Measure(paper, device);
    const std::vector<std::size_t> starts = PageStarts(paper, l.RowsPerPage);
    const int pages = static_cast<int>(starts.size());
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        DrawTop(painter, l, paper);
        DrawHeader(painter, l, paper);
        double y = l.Top + l.HeadH;
        const std::size_t from = starts[static_cast<std::size_t>(page)];
        const std::size_t to =
            page + 1 < pages ? starts[static_cast<std::size_t>(page) + 1] : paper.Lines.size();
        for (std::size_t i = from; i < to; ++i) {
            DrawLine(painter, l, paper, paper.Lines[i], y);
            y += l.RowH;
        }
        // The rules over every fill, so that a striped row does not hide half of one.
        y = l.Top + l.HeadH;
        for (std::size_t i = from; i < to; ++i) {
            y += l.RowH;
            const bool groupEnds =
                paper.GroupRules && i + 1 < to && paper.Lines[i + 1].Group != paper.Lines[i].Group;
            DrawRule(painter, l, y, groupEnds ? 0.4 : 0.2);
        }
        DrawFoot(painter, l, page + 1, pages);
    }
    return pages;
}

TPaper StartListPaper(const TStartList& list, const TDocumentOptions& doc) {
    TPaper paper;
    paper.Heading = Text(StartListHeading(list));
    paper.Details = Text(OneLine(list.Details));
    // The details have a line of their own, in a larger type; the other lines are small.
    if (!doc.Date.empty()) paper.Small.push_back(Text(OneLine(doc.Date)));
    if (doc.Version == TStartListVersion::Stewards) {
        paper.Small.push_back(Text(GapThresholdsText(list)));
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
    paper.Lines.reserve(list.Rows.size() + list.Breaks.size());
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

TPaper RiderTimesPaper(const TStartList& list, const TDocumentOptions& doc) {
    TPaper paper;
    paper.Heading = Text(StartListHeading(list));
    paper.Subtitle = Text(RiderTimesTitle);
    paper.Details = Text(OneLine(list.Details));
    if (!doc.Date.empty()) paper.Small.push_back(Text(OneLine(doc.Date)));
    paper.CellPoints = 10;
    paper.GroupRules = true;
    for (std::size_t col = RiderFirstStartColumn; col < RiderTimesColumns.size(); ++col)
        paper.Columns.push_back({Text(RiderTimesColumns[col]), RiderTimesNumberColumns[col],
                                 col + 1 == RiderTimesColumns.size() ? 1.0 : 0.0});
    const std::size_t n = paper.Columns.size();
    int group = 0;
    for (const TRiderTimes& rider : RiderTimetable(list)) {
        ++group;
        TLine heading;
        heading.Kind = TLine::TKind::Heading;
        heading.Text = Text(RiderHeadingText(list.Rows[static_cast<std::size_t>(rider.Rows[0])]));
        heading.Group = group;
        paper.Lines.push_back(std::move(heading));
        for (const int32_t r : rider.Rows) {
            const TRiderTimesCells cells =
                RiderStartCells(list, list.Rows[static_cast<std::size_t>(r)], TCellForm::Full);
            TLine line;
            for (std::size_t col = RiderFirstStartColumn; col < cells.size(); ++col)
                line.Cells.push_back(Text(cells[col]));
            line.Flagged.assign(n, false);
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
    return PaintPaper(painter, device, RiderTimesPaper(list, doc));
}

std::string StartListPdf(const TStartList& list, const TDocumentOptions& doc) {
    return PdfBytes(Text(StartListHeading(list)), [&](QPainter& painter, QPdfWriter& writer) {
        PaintStartList(painter, writer, list, doc);
    });
}

std::string RiderTimesPdf(const TStartList& list, const TDocumentOptions& doc) {
    const QString title =
        Text(StartListHeading(list)) + QStringLiteral(" – ") + Text(RiderTimesTitle);
    return PdfBytes(title, [&](QPainter& painter, QPdfWriter& writer) {
        PaintRiderTimes(painter, writer, list, doc);
    });
}

TFileResult WriteStartListPdf(const std::string& path, const TStartList& list,
                              const TDocumentOptions& doc) {
    return SaveDocument(path, StartListPdf(list, doc));
}
