#include "list_box.h"

#include <QMouseEvent>

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
}

void TListBox::focusInEvent(QFocusEvent* event) {
    InFocusIn = true;
    QListWidget::focusInEvent(event);
    InFocusIn = false;
}

bool TListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseMove)
        emit MouseMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QListWidget::viewportEvent(event);
}
