#include "startlist/startlist_pdf.h"

#include "startlist/startlist_cells.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double MarginMm = 15.0;
// Shares of the width: the names get the room, the numbers what their header needs on two lines.
constexpr std::array<double, StartListColumnCount> ColumnShares = {0.06, 0.10, 0.09, 0.24,
                                                                   0.09, 0.24, 0.09, 0.09};
const QColor Ink(0, 0, 0);
const QColor Grey(90, 90, 90);
const QColor ShortGapInk(140, 0, 0);
const QColor HeaderFill(221, 221, 221);
const QColor StripeFill(243, 243, 243);
const QColor BreakFill(228, 232, 240);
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

// One line of the table: a passage, or the break after it.
struct TItem {
    const TStartRow* Row;
    bool Break;
};

struct TLayout {
    QFont Title = Font(14, true);
    QFont Small = Font(9);
    QFont Head = Font(8, true);
    QFont Cell = Font(9);
    QFont CellBold = Font(9, true);
    QFont BreakFont = Font(9, false, true);
    QFont Foot = Font(8);
    double Width = 0;
    double Height = 0;
    double Mm = 0;      // device pixels per millimetre
    double Pad = 0;     // inside a cell, left and right
    double Top = 0;     // height of the title, date and summary block
    double HeadH = 0;   // the table's header row
    double RowH = 0;    // one passage or break
    double FootTop = 0; // where "page n / N" begins
    std::array<double, StartListColumnCount + 1> X{};
    int RowsPerPage = 1;
};

TLayout Measure(const QPaintDevice& device) {
    TLayout l;
    l.Width = device.width();
    l.Height = device.height();
    l.Mm = device.logicalDpiY() / 25.4;
    l.Pad = 1.2 * l.Mm;
    const auto height = [&](const QFont& f) { return QFontMetricsF(f, &device).height(); };
    l.Top = height(l.Title) + 2 * height(l.Small) + 4 * l.Mm;
    l.HeadH = 2 * height(l.Head) + 2 * l.Mm;
    l.RowH = height(l.Cell) * 1.5;
    l.FootTop = l.Height - height(l.Foot);
    double x = 0;
    for (std::size_t col = 0; col < StartListColumnCount; ++col) {
        l.X[col] = x;
        x += ColumnShares[col] * l.Width;
    }
    l.X[StartListColumnCount] = l.Width;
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

void DrawTop(QPainter& p, const TLayout& l, const TStartList& list, const QString& date) {
    const QString title = Text(StartListHeading(list));
    p.setPen(Ink);
    p.setFont(l.Title);
    const double titleH = QFontMetricsF(l.Title, p.device()).height();
    DrawCell(p, QRectF(0, 0, l.Width, titleH), 0, title, Qt::AlignLeft);
    p.setFont(l.Small);
    p.setPen(Grey);
    const double smallH = QFontMetricsF(l.Small, p.device()).height();
    const double y = titleH + l.Mm;
    DrawCell(p, QRectF(0, y, l.Width, smallH), 0, date, Qt::AlignLeft);
    DrawCell(p, QRectF(0, y + smallH, l.Width, smallH), 0, Text(StartSummaryText(list)),
             Qt::AlignLeft);
}

void DrawHeader(QPainter& p, const TLayout& l) {
    const double y = l.Top;
    p.fillRect(QRectF(0, y, l.Width, l.HeadH), HeaderFill);
    p.setPen(Ink);
    p.setFont(l.Head);
    for (std::size_t col = 0; col < StartListColumnCount; ++col) {
        const QRectF rect(l.X[col] + l.Pad, y, l.X[col + 1] - l.X[col] - 2 * l.Pad, l.HeadH - l.Mm);
        const Qt::Alignment align = StartListNumberColumns[col] ? Qt::AlignRight : Qt::AlignLeft;
        p.drawText(rect, static_cast<int>(align | Qt::AlignBottom | Qt::TextWordWrap),
                   Text(StartListColumns[col]));
    }
}

void DrawRule(QPainter& p, const TLayout& l, double y) {
    p.setPen(QPen(RuleColour, 0.2 * l.Mm));
    p.drawLine(QPointF(0, y), QPointF(l.Width, y));
}

void DrawPassage(QPainter& p, const TLayout& l, const TStartList& list, const TStartRow& row,
                 double y, char decimal) {
    if (row.Line % 2 == 0) p.fillRect(QRectF(0, y, l.Width, l.RowH), StripeFill);
    const TStartCells cells = StartRowCells(list, row, TCellForm::Display, decimal);
    for (std::size_t col = 0; col < StartListColumnCount; ++col) {
        const bool flagged =
            (col == RiderGapColumn && row.JkBelow) || (col == HorseGapColumn && row.CvBelow);
        p.setFont(flagged ? l.CellBold : l.Cell);
        p.setPen(flagged ? ShortGapInk : Ink);
        DrawCell(p, QRectF(l.X[col], y, l.X[col + 1] - l.X[col], l.RowH), l.Pad, Text(cells[col]),
                 StartListNumberColumns[col] ? Qt::AlignRight : Qt::AlignLeft);
    }
}

void DrawBreak(QPainter& p, const TLayout& l, const TStartList& list, const TStartRow& row,
               double y) {
    p.fillRect(QRectF(0, y, l.Width, l.RowH), BreakFill);
    const TStartCells cells = StartBreakCells(list, row, TCellForm::Display);
    p.setPen(Ink);
    p.setFont(l.Cell);
    DrawCell(p, QRectF(l.X[TimeColumn], y, l.X[TimeColumn + 1] - l.X[TimeColumn], l.RowH), l.Pad,
             Text(cells[TimeColumn]), Qt::AlignLeft);
    p.setFont(l.BreakFont);
    // Across every column after the time.
    DrawCell(p, QRectF(l.X[TimeColumn + 1], y, l.Width - l.X[TimeColumn + 1], l.RowH), l.Pad,
             Text(cells[BreakTextColumn]), Qt::AlignLeft);
}

void DrawFoot(QPainter& p, const TLayout& l, int page, int pages) {
    p.setPen(Grey);
    p.setFont(l.Foot);
    p.drawText(QRectF(0, l.FootTop, l.Width, l.Height - l.FootTop),
               static_cast<int>(Qt::AlignHCenter | Qt::AlignVCenter),
               QStringLiteral("page %1 / %2").arg(page).arg(pages));
}

} // namespace

QString StartListDateText(QDate date) {
    return QLocale(QLocale::French, QLocale::France)
        .toString(date, QStringLiteral("dddd d MMMM yyyy"));
}

int PaintStartList(QPainter& painter, QPagedPaintDevice& device, const TStartList& list,
                   const QString& date, char decimal) {
    std::vector<TItem> items;
    items.reserve(list.Rows.size() + list.Breaks.size());
    for (const TStartRow& row : list.Rows) {
        items.push_back({&row, false});
        if (row.BreakAfter > 0) items.push_back({&row, true});
    }
    const TLayout l = Measure(device);
    const int count = static_cast<int>(items.size());
    const int pages = std::max(1, (count + l.RowsPerPage - 1) / l.RowsPerPage);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        DrawTop(painter, l, list, date);
        DrawHeader(painter, l);
        double y = l.Top + l.HeadH;
        const int end = std::min(count, (page + 1) * l.RowsPerPage);
        for (int i = page * l.RowsPerPage; i < end; ++i) {
            const TItem& item = items[static_cast<std::size_t>(i)];
            if (item.Break)
                DrawBreak(painter, l, list, *item.Row, y);
            else
                DrawPassage(painter, l, list, *item.Row, y, decimal);
            y += l.RowH;
            DrawRule(painter, l, y);
        }
        DrawFoot(painter, l, page + 1, pages);
    }
    return pages;
}

std::string StartListPdf(const TStartList& list, const QString& date, char decimal) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                              QPageLayout::Millimeter);
        writer.setTitle(Text(StartListHeading(list)));
        writer.setCreator(QStringLiteral("Concours"));
        QPainter painter(&writer);
        PaintStartList(painter, writer, list, date, decimal);
    }
    return bytes.toStdString();
}

TFileResult WriteStartListPdf(const std::string& path, const TStartList& list, const QString& date,
                              char decimal) {
    return SaveDocument(path, StartListPdf(list, date, decimal));
}
