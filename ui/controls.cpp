/*
 * Builds spin boxes in the window's look, and pads labels whose glyphs rise above the font's
 * ascent.
 */
#include "ui/controls.h"

#include "ui/style.h"

#include <QFontMetrics>
#include <QLabel>

QSpinBox* MakeSpin(QWidget* parent, const char* name, int lo, int hi, int value, bool bold) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(lo, hi);
    spin->setValue(value);
    spin->setFrame(false);
    spin->setAlignment(Qt::AlignCenter);
    spin->setFont(Style::EditFont(bold));
    return spin;
}

void KeepAccentsWhole(QLabel* label) {
    const QFontMetrics fm(label->font());
    // A tight top of -14 with an ascent of 12 gives over = 2, so the top margin grows by 3, with
    // one pixel to spare.
    const int over = -fm.tightBoundingRect(label->text()).top() - fm.ascent();
    if (over > 0) {
        const QMargins m = label->contentsMargins();
        label->setContentsMargins(m.left(), m.top() + over + 1, m.right(), m.bottom());
    }
}
