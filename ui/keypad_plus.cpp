/*
 * Filters every key press of the application and keeps only those aimed at widgets of one window.
 * A keypad plus with Ctrl is turned into a direct trigger of one of two actions.
 */
#include "ui/keypad_plus.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

TKeypadPlus::TKeypadPlus(QWidget* window, QAction* plain, QAction* shifted)
    : QObject(window), Window(window), Plain(plain), Shifted(shifted) {
    QCoreApplication::instance()->installEventFilter(this);
}

TKeypadPlus::~TKeypadPlus() {
    // The filter is on the application object, so it must be removed when this object goes.
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TKeypadPlus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != Window)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    // Alt or Meta lets the press through, and Shift picks the second action.
    if (key->key() != Qt::Key_Plus || !mods.testFlag(Qt::KeypadModifier) ||
        !mods.testFlag(Qt::ControlModifier) ||
        mods.testAnyFlags(Qt::AltModifier | Qt::MetaModifier))
        return false;
    (mods.testFlag(Qt::ShiftModifier) ? Shifted : Plain)->trigger();
    return true;
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_keypad_plus.cpp"
