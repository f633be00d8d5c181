/*
 * Fits a label's text to its width by shrinking the pixel size one step at a time down to
 * MinPixels, then eliding each line that is still too wide. TFitLabel recomputes that fit from its
 * current contents rect on every paint and tooltip, so it follows resizes without stored state.
 * When the fit leaves the text and font unchanged, QLabel paints as usual.
 */
#include "ui/fit_label.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {

int WidestLine(const QStringList& lines, const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    // Each line is measured alone, and the widest one decides.
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace

TFittedText FitText(const QString& text, const QFont& font, int width, int minPixels) {
    TFittedText fit{font, text.split(u'\n'), false};
    if (WidestLine(fit.Lines, fit.Font) <= width) return fit;
    // Tries each smaller whole pixel size, for example 12 down to 9, and stops at the first size
    // where every line fits.
    for (int pixels = font.pixelSize() - 1; pixels >= minPixels; --pixels) {
        fit.Font.setPixelSize(pixels);
        if (WidestLine(fit.Lines, fit.Font) <= width) return fit;
    }
    // If the loop ran, fit.Font is left at minPixels, so elision uses the smallest font.
    const QFontMetrics metrics(fit.Font);
    for (QString& line : fit.Lines) {
        const QString elided = metrics.elidedText(line, Qt::ElideRight, width);
        // Elided stays true once any line has been shortened.
        fit.Elided = fit.Elided || elided != line;
        line = elided;
    }
    return fit;
}

TFitLabel::TFitLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QRect TFitLabel::TextArea() const {
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

TFittedText TFitLabel::Shown() const {
    // A 100 px area fits text at most 96 px wide, keeping Clearance free on both sides.
    return FitText(text(), font(), TextArea().width() - 2 * Clearance, MinPixels);
}

void TFitLabel::paintEvent(QPaintEvent* event) {
    const TFittedText fit = Shown();
    if (!fit.Elided && fit.Font == font()) {
        QLabel::paintEvent(event);
        return;
    }
    // QFrame draws only the frame, skipping QLabel's own text, which is drawn next.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(fit.Font);
    style()->drawItemText(&painter, TextArea(), static_cast<int>(alignment()), palette(),
                          isEnabled(), fit.Lines.join(u'\n'), foregroundRole());
}

bool TFitLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && Shown().Elided) {
        const QString hint = toolTip().isEmpty() ? text() : toolTip() + u'\n' + text();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, this);
        // Returning true keeps QLabel from showing its own tooltip over this one.
        return true;
    }
    return QLabel::event(event);
}

// Its size is fixed by the window; a long text never asks for more room.
QSize TFitLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_fit_label.cpp"
