#include "ui/controls.h"

#include "ui/style.h"

QSpinBox* MakeSpin(QWidget* parent, const char* name, int lo, int hi, int value, bool bold) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(lo, hi);
    spin->setValue(value);
    spin->setFrame(false);
    spin->setAlignment(Qt::AlignCenter);
    spin->setFont(Style::EditFont(bold));
    return spin;
}
