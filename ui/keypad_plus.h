// Ctrl + keypad plus and Shift + Ctrl + keypad plus, the two generate shortcuts of the window.
#pragma once

#include <QObject>

class QAction;
class QWidget;

// Qt's shortcut map never matches a keypad sequence on X11 (it offers only "Ctrl++" as a
// candidate), so the window reads the key itself: the keypad's plus with Ctrl triggers `plain`,
// with Shift and Ctrl `shifted`; the main keyboard's plus triggers neither. It watches the key
// presses of the application and takes only those aimed at a widget of `window`.
class TKeypadPlus : public QObject {
    Q_OBJECT
  public:
    TKeypadPlus(QWidget* window, QAction* plain, QAction* shifted);
    ~TKeypadPlus() override;
    TKeypadPlus(const TKeypadPlus&) = delete;
    TKeypadPlus& operator=(const TKeypadPlus&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* Window;
    QAction* Plain;
    QAction* Shifted;
};
