// Time and date boxes as a user expects them on a form:
// - a click chooses the section under it (the hours, the minutes, the day...) whole, so that
//   digits typed next replace it (Qt leaves the caret where the click fell, and digits typed
//   before a section's digits make no time and are dropped);
// - a value is typed as it is written, "12/04/2025", "1.4.2025", "12-04-2025", "10:30" or
//   "10h30": a separator ends the section being typed, however many digits it had, and goes on to
//   the next; past the last section it does nothing (Qt's own box took it for a move to the next
//   control once a section was full, and the rest of the date went into the next box);
// - digits go into numbers only: into the day, never into the day's name shown before it;
// - Tab leaves the box rather than going from section to section (the arrows and a click choose
//   a section).
#pragma once

#include <QDateEdit>
#include <QTimeEdit>

class QDateTimeEdit;

// The clicks and the typing above on `edit`, for the life of the box.
void TypeBySections(QDateTimeEdit* edit);

class TTimeBox : public QTimeEdit {
  public:
    explicit TTimeBox(QWidget* parent);

  protected:
    bool focusNextPrevChild(bool next) override;
};

class TDateBox : public QDateEdit {
  public:
    explicit TDateBox(QWidget* parent);

  protected:
    bool focusNextPrevChild(bool next) override;
};
