// A list of the order page: its busy flag, and no "choice" when focus merely enters it.
#pragma once

#include <QListWidget>

class TListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit TListBox(QWidget* parent = nullptr);

    // Set while the list's selection handler is at work, to stop re-entry.
    int Tag = 0;

    // The current line as a choice of the user or the program: -1 while focus entering the
    // list moves the current line to the first one without selecting it.
    [[nodiscard]] int ChosenRow(int row) const { return InFocusIn ? -1 : row; }

  signals:
    // The pointer moved over the list, in viewport coordinates.
    void MouseMoved(const QPoint& pos);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    bool InFocusIn = false;
};
