/*
 * Turns a press on the current line of a single-selection list into a drag that ends in
 * MoveRequested. A press arms the drag through DragFrom. Moving past the platform's drag distance
 * starts it. While the pointer stays near an edge, a timer scrolls the list. Painting draws the
 * drop mark from DragFrom and Pointer, and the release emits the move and then clears all of this
 * through EndDrag.
 */
#include "ui/pass_list_box.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

// Interval between scroll steps, so about sixteen lines a second while the pointer stays near an
// edge.
constexpr int ScrollMs = 60;

} // namespace

TPassListBox::TPassListBox(QWidget* parent) : TListBox(parent) {
    ScrollTimer = new QTimer(this);
    ScrollTimer->setInterval(ScrollMs);
    connect(ScrollTimer, &QTimer::timeout, this, &TPassListBox::ScrollStep);
}

void TPassListBox::mousePressEvent(QMouseEvent* event) {
    // The press chooses its line as before; a drag may then start from it.
    TListBox::mousePressEvent(event);
    Arm(event);
}

void TPassListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    TListBox::mouseDoubleClickEvent(event);
    Arm(event);
}

void TPassListBox::Arm(const QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int row = indexAt(pos).row();
    // Armed only by a left press, in single selection, on a line that is current once the list has
    // handled the press; any other press disarms.
    const bool armed = event->button() == Qt::LeftButton &&
                       selectionMode() == QAbstractItemView::SingleSelection && row >= 0 &&
                       row == currentRow();
    DragFrom = armed ? row : -1;
    PressPos = pos;
    Pointer = pos;
}

void TPassListBox::mouseMoveEvent(QMouseEvent* event) {
    if (DragFrom < 0 || !(event->buttons() & Qt::LeftButton)) {
        TListBox::mouseMoveEvent(event);
        return;
    }
    // Not passed on: the list's own handling would move the chosen line under the pointer.
    Pointer = event->position().toPoint();
    if (!Dragging && (Pointer - PressPos).manhattanLength() >= QApplication::startDragDistance()) {
        Dragging = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    if (!Dragging) return;
    // The edge band is one line high, taken from row 0's size hint: with 20-pixel lines the list
    // scrolls while the pointer is within 20 pixels of the top or the bottom.
    const int edge = sizeHintForRow(0);
    const bool nearEdge = Pointer.y() < edge || Pointer.y() > viewport()->height() - edge;
    if (nearEdge && !ScrollTimer->isActive()) ScrollTimer->start();
    if (!nearEdge) ScrollTimer->stop();
    viewport()->update();
}

void TPassListBox::mouseReleaseEvent(QMouseEvent* event) {
    // The source line is read before EndDrag clears DragFrom, and the target is read before the
    // list's own release handling.
    const int from = DragFrom;
    const bool dropped = Dragging && event->button() == Qt::LeftButton;
    const int to = dropped ? RowAt(event->position().toPoint()) : -1;
    if (event->button() == Qt::LeftButton) EndDrag();
    TListBox::mouseReleaseEvent(event);
    if (dropped && to >= 0 && to != from) emit MoveRequested(from, to);
}

void TPassListBox::paintEvent(QPaintEvent* event) {
    TListBox::paintEvent(event);
    const int to = DropRow();
    if (to < 0 || to == DragFrom) return;
    // The passage goes above the line it is dropped on when it comes from below, else under it.
    const QRect line = visualItemRect(item(to));
    const int y = to < DragFrom ? line.top() : line.bottom();
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawLine(line.left(), y, line.right(), y);
}

int TPassListBox::RowAt(QPoint pos) const {
    const int row = indexAt(pos).row();
    if (row >= 0 || count() == 0) return row;
    // In an empty list the earlier return gives indexAt's -1, so item(count() - 1) is never asked
    // for a negative row.
    return pos.y() > visualItemRect(item(count() - 1)).bottom() ? count() - 1 : -1;
}

void TPassListBox::ScrollStep() {
    if (!Dragging) {
        ScrollTimer->stop();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // The direction follows the half of the viewport the pointer is in, so near the top edge the
    // list scrolls up and near the bottom it scrolls down.
    bar->triggerAction(Pointer.y() < viewport()->height() / 2
                           ? QAbstractSlider::SliderSingleStepSub
                           : QAbstractSlider::SliderSingleStepAdd);
    viewport()->update();
}

void TPassListBox::EndDrag() {
    DragFrom = -1;
    if (Dragging) viewport()->unsetCursor();
    Dragging = false;
    ScrollTimer->stop();
    viewport()->update();
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_pass_list_box.cpp"
