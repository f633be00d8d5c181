// The passage list: in single selection, a line pressed and dragged with the mouse onto another
// line asks to move its passage there; a line marks where it would go meanwhile.
#pragma once

#include "ui/list_box.h"

class QTimer;

class TPassListBox : public TListBox {
    Q_OBJECT
  public:
    explicit TPassListBox(QWidget* parent = nullptr);

    // The line a drag under way would drop on; -1 when none is under way.
    [[nodiscard]] int DropRow() const { return Dragging ? RowAt(Pointer) : -1; }

  signals:
    // The passage on line `from` was dropped on line `to`: it asks to go there.
    void MoveRequested(int from, int to);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A press soon after a click on the same line comes as a double click: a drag may start
    // from it as from any press.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // After a press handled by the list: a drag may start from the chosen line pressed.
    void Arm(const QMouseEvent* event);
    // The line at a viewport point; below the last line, the last one; -1 elsewhere.
    [[nodiscard]] int RowAt(QPoint pos) const;
    // Near the top or bottom edge, the list scrolls one line at a time while the drag lasts.
    void ScrollStep();
    void EndDrag();

    int DragFrom = -1; // the line pressed, while the left button is down on it
    QPoint PressPos;
    QPoint Pointer;
    bool Dragging = false;
    QTimer* ScrollTimer = nullptr;
};
