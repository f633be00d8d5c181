// Time and date boxes as a user expects them on a form: a click chooses the section under it
// (the hours, the minutes, the day...) whole, so that digits typed next replace it (Qt leaves
// the caret where the click fell, and digits typed before a section's digits make no time and
// are dropped); Tab leaves the box rather than going from section to section (the arrows and a
// click choose a section).
#pragma once

#include <QDateEdit>
#include <QTimeEdit>

class QDateTimeEdit;

// The click's behaviour above on `edit`, for the life of the box.
void SelectSectionOnClick(QDateTimeEdit* edit);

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
