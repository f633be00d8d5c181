// The journal found beside a day file the window opens, put to the user through the seams: the
// file's own journal, with edits the file does not hold, is offered for recovery; one that does
// not belong to the file (another file's, the file changed since, not a journal) is never
// applied: it is set aside, and the user is told where.
#pragma once

#include "csv/day_journal.h"

#include <QString>

class QWidget;
struct TMainFormSeams;

// True when the day to show is opening.Recovered (the user said yes); false when it is the
// file's. A journal declined is set aside too, so that a later edit does not replace it.
bool TakeJournal(QWidget* parent, const TMainFormSeams& seams, const QString& title,
                 const TDayOpening& opening);
