// Small builders of the window's controls, shared by its pages: every control carries its name,
// which the tests find it by.
#pragma once

#include <QSpinBox>
#include <QString>

class QLabel;

template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A spin edit in the window's look: no border, its text centred, the edit font.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int lo, int hi, int value, bool bold);

// Room above a label's text for what rises over the font's ascent (the accent of "É" in the
// window's fonts): without it the label cuts the accent to a dot.
void KeepAccentsWhole(QLabel* label);
