// A list of the order page: its busy flag; a current line only where one was chosen; a click
// that changes the selection on the current line chooses it again.
#pragma once

#include <QListWidget>

#include <vector>

class TListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit TListBox(QWidget* parent = nullptr);

    // Set while the list's selection handler is at work, to stop re-entry.
    int Tag = 0;

  signals:
    // The pointer moved over the list, in viewport coordinates.
    void MouseMoved(const QPoint& pos);
    // A click on the current line changed the selection (a passage among a rider's highlighted
    // passages): the line is chosen although the current line did not change.
    void ChosenAgain(int row);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    [[nodiscard]] std::vector<int> SelectedRows() const;

    // The current line and the selection when the button went down.
    int PressRow = -1;
    std::vector<int> PressSelection;
};
