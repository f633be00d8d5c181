#include "ui/list_box.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
}

void TListBox::focusInEvent(QFocusEvent* event) {
    if (currentIndex().isValid()) {
        QListWidget::focusInEvent(event);
        return;
    }
    // Focus arriving by the keyboard or from a closing dialog makes Qt put the current line on
    // the first one. Here "current" means "chosen", so a list without a choice keeps none, and a
    // later click on that line, or the program setting it, still raises the selection event.
    const QSignalBlocker quiet(selectionModel());
    QListWidget::focusInEvent(event);
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void TListBox::mousePressEvent(QMouseEvent* event) {
    PressRow = currentRow();
    PressSelection = SelectedRows();
    QListWidget::mousePressEvent(event);
}

void TListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    // In multiple selection a click on the current line changes only the selection, which
    // raises no current-line event; the list then says so itself.
    if (event->button() == Qt::LeftButton && PressRow >= 0 && currentRow() == PressRow &&
        indexAt(event->position().toPoint()).row() == PressRow && SelectedRows() != PressSelection)
        emit ChosenAgain(PressRow);
    PressRow = -1;
}

bool TListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseMove)
        emit MouseMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QListWidget::viewportEvent(event);
}

std::vector<int> TListBox::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_list_box.cpp"
